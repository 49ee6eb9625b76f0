// The stage 9 scene file on its own: it parses, holds what its controller names, its pictures
// are there, and its layout lets the drive and the buttons' entries be seen and keeps the
// waiting buttons in view on every screen shape. (The stage played through is in
// stage9_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/contacts.hpp"
#include "engine/pointer.hpp"
#include "engine/scene.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

// The screen shapes a child may hold the game in: 4:3, 16:9, 20:9 and 21:9.
constexpr Vec2 kShapes[] = {{1024, 768}, {1280, 720}, {2400, 1080}, {2520, 1080}};

// An upright box in world units.
struct Box {
  float x0, y0, x1, y1;
  bool Inside(const Box& o) const { return x0 >= o.x0 && x1 <= o.x1 && y0 >= o.y0 && y1 <= o.y1; }
  bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

struct Stage9Scene : GameWorld {
  Stage9Scene() { EXPECT_TRUE(world.LoadSceneNow(10)); }
  Vec3 CameraAt() { return Get("StageCamera").Position(); }
  // What the current screen shows, and the 16:9 design area that every shape shows whole.
  Box View() {
    const Vec3 c = CameraAt();
    const float hw = world.ViewHalfWidth(), hh = world.ViewHalfHeight();
    return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
  }
  Box DesignArea() {
    const Vec3 c = CameraAt();
    const float hh = Get("StageCamera").camera->halfHeight, hw = hh * World::kDesignAspect;
    return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
  }
  // The object's picture as it is drawn this frame: what answers a touch breathes 4% larger.
  // The end buttons are round, so however they turn they stay within their unturned square.
  Box Drawn(const char* name, bool round = false) {
    GameObject& o = Get(name);
    const float breath = TouchLookOf(o) == TouchLook::Live ? 1.04f : 1;
    BoxCollider box;
    box.size = o.sprite->size * breath;
    const Quad q = WorldQuad(o, box);
    if (!round) return {MinX(q), MinY(q), MaxX(q), MaxY(q)};
    const Vec2 d1 = q.p[1] - q.p[0], d2 = q.p[2] - q.p[1];
    const float half = std::max(std::hypot(d1.x, d1.y), std::hypot(d2.x, d2.y)) / 2;
    const Vec2 c = (q.p[0] + q.p[2]) * 0.5f;
    return {c.x - half, c.y - half, c.x + half, c.y + half};
  }
  // Backdrops are wider than the design area and reach past it on purpose.
  bool IsBackdrop(const GameObject& o) {
    const Box d = DesignArea();
    const Box b = Drawn(o.name().c_str());
    return b.x1 - b.x0 > d.x1 - d.x0;
  }
};

constexpr const char* kEndButtons[] = {"replay", "home", "rateUs"};

// The drive and the entries start out of sight on the widest screen, and the truck's wheels,
// which turn on their own, ride with it.
TEST(Stage9Scene, TheTruckAndTheButtonsStartBeyondTheWidestScreen) {
  Stage9Scene t;
  EXPECT_LT(MaxX(t.PictureOf("truck")), -7);
  for (const char* tyre : {"tyre1", "tyre2", "tyre3"}) {
    EXPECT_EQ(t.Get(tyre).parent(), &t.Get("truck")) << tyre;
    EXPECT_LT(MaxX(t.PictureOf(tyre)), -7) << tyre;
  }
  for (const char* b : {"replay", "home", "rateUs"}) EXPECT_GT(MinX(t.PictureOf(b)), 7) << b;
}

// Where they come to rest, at their fullest pulse, the three buttons stand apart from each
// other and from the stopped truck, and their colliders lie on screen even on a 4:3 tablet.
TEST(Stage9Scene, TheButtonsAtRestAreApartAndOnScreen) {
  Stage9Scene t;
  t.Get("truck").SetPosition({-1.05f, -1.92f, 0});
  const struct {
    const char* name;
    float y;
  } rest[] = {{"replay", -2.36f}, {"home", -0.73f}, {"rateUs", 0.9f}};
  for (auto& r : rest) {
    t.Get(r.name).SetPosition({3, r.y, 0});
    t.Get(r.name).localScale = {1.1f, 1.1f, 1};
  }
  for (auto& r : rest) {
    const Quad box = t.BoxOf(r.name);
    EXPECT_LT(MaxX(box), 4) << r.name;
    EXPECT_GT(MinY(box), -3.05f) << r.name;
    EXPECT_LT(MaxY(box), 3) << r.name;
    EXPECT_FALSE(Overlaps(box, t.PictureOf("truck"))) << r.name;
    for (auto& other : rest) {
      if (&other == &r) continue;
      EXPECT_FALSE(Overlaps(box, t.BoxOf(other.name))) << r.name << other.name;
    }
  }
}

// At the start, on every shape: the truck and the end buttons, which wait to come in, lie
// beyond the view, wider or taller; every other picture but the backdrops lies in the design
// area.
TEST(Stage9Scene, WhatWaitsIsOutOfSightAndTheRestInTheDesignAreaOnEveryShape) {
  Stage9Scene t;
  const std::set<std::string> waiting = {"truck", "replay", "home", "rateUs"};
  int pictures = 0;
  for (const auto& owned : t.world.objects()) {
    const GameObject& o = *owned;
    if (!o.sprite || t.IsBackdrop(o)) continue;
    ++pictures;
    bool waits = false;
    for (const GameObject* a = &o; a; a = a->parent()) waits = waits || waiting.count(a->name());
    const Box drawn = t.Drawn(o.name().c_str());
    for (const Vec2 shape : kShapes) {
      t.world.screenSize = shape;
      if (waits)
        EXPECT_FALSE(drawn.Overlaps(t.View()))
            << o.name() << " shows at " << shape.x << "x" << shape.y;
      else
        EXPECT_TRUE(drawn.Inside(t.DesignArea())) << o.name() << " leaves the design area";
    }
  }
  EXPECT_GE(pictures, 15);
}

// While the stage waits for a button, each of the three, pulsing to its largest, turning and
// breathing, lies within the design area (so on every shape within the view) and clear of the
// barn and of the children, who bob.
TEST(Stage9Scene, TheEndButtonsPulseWithinTheViewClearOfTheBarnAndTheChildren) {
  Stage9Scene t;
  t.Frames(1);
  ASSERT_TRUE(t.Until([&] { return t.Get("rateUs").tapButton->enabled; }, 12));
  float largest = 0;
  for (int frame = 0; frame < 120; ++frame, t.Frames(1)) {
    for (const char* b : kEndButtons) {
      largest = std::max(largest, t.Get(b).localScale.x);
      const Box drawn = t.Drawn(b, /*round=*/true);
      EXPECT_TRUE(drawn.Inside(t.DesignArea())) << b << " at frame " << frame;
      for (const Vec2 shape : kShapes) {
        t.world.screenSize = shape;
        EXPECT_TRUE(drawn.Inside(t.View())) << b << " at " << shape.x << "x" << shape.y;
      }
      for (const char* other : {"barn", "kid1", "kid2", "kid3"})
        EXPECT_FALSE(drawn.Overlaps(t.Drawn(other))) << b << " over " << other;
    }
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(largest, 1.13f) << "the elastic pulse overshoots 1.1; its top was not seen";
}

}  // namespace
}  // namespace spud
