// The stage 8 scene file on its own: it parses, holds what its controller and the drag handler
// name, its pictures are there, and its layout hides and places what the steps expect. (The
// stage played through is in stage8_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "engine/art.hpp"
#include "engine/contacts.hpp"
#include "engine/scene.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

struct Rect {
  float x0, y0, x1, y1;
  bool Within(const Rect& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
};

struct Stage8Scene : GameWorld {
  Stage8Scene() { EXPECT_TRUE(world.LoadSceneNow(9)); }
  // The world rectangle of an object's picture (none of the stage's pictures is turned).
  Rect Picture(const char* name) {
    GameObject& o = Get(name);
    BoxCollider box;
    box.size = o.sprite->size;
    const Quad q = WorldQuad(o, box);
    return {std::min({q.p[0].x, q.p[1].x, q.p[2].x, q.p[3].x}),
            std::min({q.p[0].y, q.p[1].y, q.p[2].y, q.p[3].y}),
            std::max({q.p[0].x, q.p[1].x, q.p[2].x, q.p[3].x}),
            std::max({q.p[0].y, q.p[1].y, q.p[2].y, q.p[3].y})};
  }
  int Order(const char* name) { return Get(name).sprite->sortingOrder; }
};

// The open cartons wait beyond the widest screen (21:9 at the camera's start), the closed ones
// unseen where the open ones stop, and the packets inside the machine, drawn behind it.
TEST(Stage8Scene, WhatWaitsIsOutOfSight) {
  Stage8Scene t;
  const float leftEdge = t.Get("StageCamera").Position().x - 3 * 21.0f / 9;
  EXPECT_EQ(t.Get("StageCamera").Position().x, -4.8f);
  const Rect machine = t.Picture("machine");
  for (int n = 1; n <= 4; ++n) {
    const std::string open = Numbered("open", n), close = Numbered("close", n);
    const std::string pack = Numbered("pack", n);
    EXPECT_LT(t.Picture(open.c_str()).x1, leftEdge) << open;
    EXPECT_EQ(t.Get(close.c_str()).Position(), Vec3(-6.719f, -1.6943f, 0)) << close;
    EXPECT_EQ(t.Get(close.c_str()).sprite->color.a, 0) << close;
    EXPECT_EQ(t.Get(close.c_str()).parent(), nullptr) << close;
    // CloseBtn puts the packets back by their local place: the machine's nozzle.
    EXPECT_EQ(t.Get(pack.c_str()).localPosition, Vec3(-6.925f, -0.132f, 0)) << pack;
    EXPECT_TRUE(t.Picture(pack.c_str()).Within(machine)) << pack;
    EXPECT_LT(t.Order(pack.c_str()), t.Order("machine")) << pack;
  }
  for (const char* hidden : {"Down", "Arrow", "Arrow2", "Arrow3", "Arrow4"})
    EXPECT_EQ(t.Get(hidden).sprite->color.a, 0) << hidden;
  EXPECT_LT(t.Picture("next").y1, -4) << "below the tallest screen (4:3)";
}

// The camera stands over the machine (x -4.8) or over the truck (x 3.25). At either place
// the backdrop fills the widest screen (21:9, 7 units either side), and the truck is out of
// it from the machine's place, as it is from the truck's once it has driven off to x 16.
TEST(Stage8Scene, BothCameraPlacesShowAWholeBackdropAndNoTruckThatIsNotThere) {
  Stage8Scene t;
  for (float camera : {-4.8f, 3.25f})
    for (const char* backdrop : {"sky", "grass"}) {
      EXPECT_LE(t.Picture(backdrop).x0, camera - 7) << backdrop << " at " << camera;
      EXPECT_GE(t.Picture(backdrop).x1, camera + 7) << backdrop << " at " << camera;
    }
  const char* truck[] = {"truck", "tyre1", "tyre2", "tyre3"};
  for (const char* part : truck) EXPECT_GT(t.Picture(part).x0, -4.8f + 7) << part;
  t.Get("truck").SetPosition({16, -0.64f, 0});
  for (const char* part : truck) EXPECT_GT(t.Picture(part).x0, 3.25f + 7) << part;
}

// What the child must see or touch at each wait lies inside the 16:9 design area (10.67 x 6
// units about the camera): at the machine the Up button and its hint arrow, the filled carton
// where it stops and the hint arrow at it; at the truck the closed carton at the belt's end,
// the hint arrow towards the truck, the pointing arrow over it and the place a carton is
// delivered to; and the Next button at the end of its bounce, pulsing.
TEST(Stage8Scene, WhatTheChildUsesLiesInTheDesignAreaAtBothCameraPlaces) {
  Stage8Scene t;
  auto inside = [&](float camera, const Rect& r, const std::string& what) {
    const Rect area{camera - 3 * 16.0f / 9, -3, camera + 3 * 16.0f / 9, 3};
    EXPECT_TRUE(r.Within(area)) << what << " from the camera at " << camera << ": " << r.x0 << ", "
                                << r.y0 << " to " << r.x1 << ", " << r.y1;
  };
  auto box = [&](const char* name) {
    const Quad q = t.BoxOf(name);
    return Rect{MinX(q), MinY(q), MaxX(q), MaxY(q)};
  };
  inside(-4.8f, box("Up"), "Up");
  t.Get("open1").SetPosition({-6.719f, -1.6943f, 0});
  inside(-4.8f, box("close1"), "close1 under the machine");
  for (const char* o : {"Up", "Arrow2", "Arrow3", "open1", "close1"})
    inside(-4.8f, t.Picture(o), o);
  t.Get("close1").SetPosition({0.35f, -1.6943f, 0});
  inside(3.25f, box("close1"), "close1 at the belt's end");
  for (const char* o : {"close1", "Arrow4", "Arrow"}) inside(3.25f, t.Picture(o), o);
  inside(3.25f, {1.73f, -1.93f, 4.56f, 2.3f}, "the truck's delivery box");
  GameObject& next = t.Get("next");
  next.SetPosition({StageTableRow(8).nextTarget.x, StageTableRow(8).nextTarget.y, 0});
  next.localScale = {1.1f, 1.1f, 1};
  inside(3.25f, t.Picture("next"), "next");
}

// The truck's pictures as it fills are switched to by the code, not named in the scene: each
// must be in the stage's collection, its file there.
TEST(Stage8Scene, EveryLoadOfTheTruckHasItsPicture) {
  CollectionStore store(SPUD_ASSET_DIR);
  for (int cartons = 0; cartons <= 4; ++cartons) {
    std::string error;
    const std::string file = store.FindArt("stage8", Numbered("truck_", cartons), error);
    EXPECT_FALSE(file.empty()) << error;
    EXPECT_TRUE(std::ifstream(file).good()) << file;
  }
}

// A delivered carton is set at its slot, a world place since it stands at the top level, with
// its foot on the dock; it then slides to x 5, inside the truck's cargo box and drawn behind it.
TEST(Stage8Scene, ADeliveredCartonStandsOnTheDockThenInsideTheTruck) {
  Stage8Scene t;
  GameObject& carton = t.Get("close1");
  const Rect dock = t.Picture("dock");
  carton.localPosition = {1.1373f, -0.136f, 0};
  // The carton's picture has 0.06 units of shadow below its foot; the dock's 0.06 above its
  // rollers.
  const Rect slot = t.Picture("close1");
  EXPECT_NEAR(slot.y0 + 0.06f, dock.y1 - 0.06f, 0.02f);
  EXPECT_GT(slot.x1, dock.x0 + 0.9f);
  carton.SetPosition({5, -0.1362f, 0});
  EXPECT_TRUE(t.Picture("close1").Within(t.Picture("truck")));
  EXPECT_LT(t.Order("close1"), t.Order("truck"));
  // The pointing arrow's place is over the truck's back, and the truck stands where it leaves
  // from, on the height it drives away at.
  EXPECT_NEAR(t.Get("truck").Position().y, -0.64f, 1e-6);
  EXPECT_LT(t.Picture("truck").x0, 2.95f);
  EXPECT_GT(t.Picture("truck").x0, 2.95f - 0.6f);
}

}  // namespace
}  // namespace spud
