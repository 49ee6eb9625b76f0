// The stage 2 scene file on its own: it parses, holds what its controller and zones name, its
// pictures are there, and its layout fits the places that the zones compute. (The stage played
// through is in stage2_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>

#include "engine/art.hpp"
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
// hidden; the truck starts beyond the widest screen (21:9, 7 units right of the camera) and the
// Next button below the tallest (4:3, 4 units below it).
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
  EXPECT_GT(MinX(t.PictureOf("truck")), 7);
  for (const char* tyre : {"tyre1", "tyre2", "tyre3"}) EXPECT_GT(MinX(t.PictureOf(tyre)), 7);
  EXPECT_LT(MaxY(t.PictureOf("next")), -4);
}

// What the child must see or touch at each wait lies inside the 16:9 design area (10.67 x 6
// units about the camera): the plants and the sack mouths they go into, the sacks, their hint
// arrows and the truck's bed with the truck stopped, the pointing arrow's places above each,
// and the Next button at the end of its bounce, pulsing.
TEST(Stage2Scene, WhatTheChildUsesLiesInTheDesignArea) {
  Stage2Scene t;
  const float halfWidth = 3 * 16.0f / 9, halfHeight = 3;
  auto inside = [&](const Quad& q, const std::string& what) {
    EXPECT_GE(MinX(q), -halfWidth) << what;
    EXPECT_LE(MaxX(q), halfWidth) << what;
    EXPECT_GE(MinY(q), -halfHeight) << what;
    EXPECT_LE(MaxY(q), halfHeight) << what;
  };
  t.Get("truck").SetPosition({2.05f, 0.11f, 0});
  for (int n = 1; n <= 10; ++n) inside(t.BoxOf(Numbered("plant", n).c_str()), Numbered("plant", n));
  for (const char* o : {"bori1", "bori2", "LeftCollider", "RightCollider", "TruckCollider"})
    inside(t.BoxOf(o), o);
  for (const char* o : {"bori1", "bori2", "Arrow1", "Arrow2"}) inside(t.PictureOf(o), o);
  GameObject& arrow = t.Get("Arrow");
  for (auto [over, offset] : {std::pair{"bori1", Vec3{0, 2, 0}}, std::pair{"bori2", Vec3{0, 2, 0}},
                              std::pair{"TruckCollider", Vec3{-1, 0.5f, 0}}}) {
    arrow.SetPosition(t.Get(over).Position() + offset);
    inside(t.PictureOf("Arrow"), std::string("Arrow over ") + over);
  }
  GameObject& next = t.Get("next");
  next.SetPosition({StageTableRow(2).nextTarget.x, StageTableRow(2).nextTarget.y, 0});
  next.localScale = {1.1f, 1.1f, 1};
  inside(t.PictureOf("next"), "next");
}

// The sacks' fill levels are pictures the code switches to, not named in the scene: each must
// be in the stage's collection, its file there.
TEST(Stage2Scene, EveryFillLevelOfTheSacksHasItsPictures) {
  CollectionStore store(SPUD_ASSET_DIR);
  for (int level = 0; level <= 6; ++level)
    for (const char* stem : {"sack_", "sack_front_"}) {
      std::string error;
      const std::string file = store.FindArt("stage2", Numbered(stem, level), error);
      EXPECT_FALSE(file.empty()) << error;
      EXPECT_TRUE(std::ifstream(file).good()) << file;
    }
}

}  // namespace
}  // namespace spud
