// The stage 2 scene file on its own: it parses, holds what its controller and zones name, its
// pictures are there, and its layout fits the places that the zones compute. (The stage played
// through is in stage2_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/contacts.hpp"
#include "engine/scene.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

struct Stage2Scene : GameWorld {
  Stage2Scene() { EXPECT_TRUE(world.LoadSceneNow(3)); }
};

// The sack zones set a plant's local position from its sack's local position and fly it to
// that place as a world position: plants and sacks must stand where local is world.
TEST(Stage2Scene, PlantsAndSacksHaveLocalPlacesThatAreWorldPlaces) {
  Stage2Scene t;
  for (const char* stem : {"plant", "bori"})
    for (int n = 1; n <= (stem[0] == 'p' ? 10 : 2); ++n) {
      GameObject& o = t.Get(Numbered(stem, n).c_str());
      EXPECT_EQ(o.localPosition, o.Position()) << o.name();
      EXPECT_EQ(o.Position().z, 0) << o.name();
    }
}

// The truck zone puts a sack at its own local position as a world place and slides it three
// units along: with the truck stopped, both places are on the bed (the truck picture's left
// 412 of 580 pixels), the sack's foot on the bed's top, and a sack dropped on the zone meets it.
TEST(Stage2Scene, ASackPlacedByTheTruckZoneStandsOnTheBed) {
  Stage2Scene t;
  t.Get("truck").SetPosition({2.05f, 0.11f, 0});
  const Quad truck = t.PictureOf("truck");
  const float bedLeft = MinX(truck),
              bedRight = MinX(truck) + (MaxX(truck) - MinX(truck)) * 412 / 580;
  const float bedTop = MaxY(truck) - (MaxY(truck) - MinY(truck)) * 118 / 220;
  const Vec3 zone = t.Get("TruckCollider").localPosition;
  GameObject& sack = t.Get("bori1");
  for (float dx : {0.0f, 3.0f}) {
    sack.localPosition = {zone.x + dx, zone.y, 0};
    const Quad s = t.PictureOf("bori1");
    EXPECT_GT(MaxX(s), bedLeft + 0.4f) << dx;  // the tailgate end may overhang a little
    EXPECT_LT(MaxX(s), bedRight + 0.05f) << dx;
    EXPECT_NEAR(MinY(s) + 0.03f * sack.sprite->size.y, bedTop, 0.05f) << dx;  // its shadow line
  }
  sack.SetPosition(t.Get("TruckCollider").Position());
  EXPECT_TRUE(Overlaps(t.BoxOf("bori1"), t.BoxOf("TruckCollider")));
}

// Nothing is taken before the player moves it: no plant rests in a sack's mouth, the truck zone
// passes above everything in the field, the sacks wait with their colliders off, the hint arrows
// hidden, and the truck starts beyond the widest background.
TEST(Stage2Scene, NothingMeetsAZoneAtRest) {
  Stage2Scene t;
  for (int n = 1; n <= 10; ++n) {
    const std::string plant = Numbered("plant", n);
    for (const char* zone : {"LeftCollider", "RightCollider"})
      EXPECT_FALSE(Overlaps(t.BoxOf(plant.c_str()), t.BoxOf(zone))) << plant << " " << zone;
    EXPECT_LT(MaxY(t.BoxOf(plant.c_str())), MinY(t.BoxOf("TruckCollider"))) << plant;
  }
  for (const char* sack : {"bori1", "bori2"}) {
    EXPECT_FALSE(t.Get(sack).collider->enabled) << sack;
    EXPECT_LT(MaxY(t.BoxOf(sack)), MinY(t.BoxOf("TruckCollider"))) << sack;
  }
  for (const char* arrow : {"Arrow", "Arrow1", "Arrow2"})
    EXPECT_EQ(t.Get(arrow).sprite->color.a, 0) << arrow;
  EXPECT_LT(MaxX(t.PictureOf("truck")), -7);
}

}  // namespace
}  // namespace spud
