// The stage 3 scene file on its own: it parses, holds every object its controller names, every
// picture it names is there, and its layout fits the places the steps move things to. (The
// stage played through is in stage3_test.cpp.)
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

// The world rectangle a sprite covers (none of these is turned).
struct Box {
  float minX, minY, maxX, maxY;
};
bool Inside(const Box& in, const Box& out) {
  return in.minX >= out.minX && in.maxX <= out.maxX && in.minY >= out.minY && in.maxY <= out.maxY;
}
// What a 4:3 tablet, the narrowest screen, shows with the camera at x.
Box Tablet(float x) {
  return {x - 4, -3, x + 4, 3};
}

// The scene loaded at its build index, before its first frame.
struct Stage3Scene : GameWorld {
  Stage3Scene() { EXPECT_TRUE(world.LoadSceneNow(4)); }
  Box SpriteBox(const char* name) {
    GameObject& o = Get(name);
    const Vec3 p = o.Position();
    const float w = o.sprite->size.x * std::abs(o.localScale.x) / 2;
    const float h = o.sprite->size.y * std::abs(o.localScale.y) / 2;
    return {p.x - w, p.y - h, p.x + w, p.y + h};
  }
};

// The wash loops each tank potato back to its place: those places lie inside the range its
// random points are drawn from, so the potatoes never leave the water. They start hidden, and
// the belt potatoes wait behind the hopper and end behind the crate.
TEST(Stage3Scene, PotatoesWaitHiddenAndTumbleInsideTheWater) {
  Stage3Scene t;
  const Box wash{-3.75f, -2.25f, -1.95f, -0.65f};
  const Box water = t.SpriteBox("tank_back");
  for (int k = 1; k <= 6; ++k) {
    const std::string a = Numbered("p", k, "a");
    GameObject& o = t.Get(a.c_str());
    EXPECT_EQ(o.sprite->color.a, 0) << a;
    const Vec3 p = o.Position();
    EXPECT_TRUE(Inside({p.x, p.y, p.x, p.y}, wash)) << a;
    const Box atCorner = {wash.minX - o.sprite->size.x / 2, wash.minY - o.sprite->size.y / 2,
                          wash.maxX + o.sprite->size.x / 2, wash.maxY + o.sprite->size.y / 2};
    EXPECT_TRUE(Inside(atCorner, water)) << "the tank holds every point of the wash";
    const std::string b = Numbered("p", k);
    EXPECT_TRUE(Inside(t.SpriteBox(b.c_str()), t.SpriteBox("hopper"))) << b;
    EXPECT_LT(t.Get(b.c_str()).sprite->sortingOrder, t.Get("hopper").sprite->sortingOrder);
    GameObject& potato = t.Get(b.c_str());
    potato.SetPosition({10.8f, -2.223f, 0});
    EXPECT_TRUE(Inside(t.SpriteBox(b.c_str()), t.SpriteBox("crate"))) << b;
    EXPECT_LT(potato.sprite->sortingOrder, t.Get("crate").sprite->sortingOrder);
  }
}

// Each button is on screen, with its arrow above it, where the camera stands when it lights
// up; Down shares Up's socket and starts hidden; the Next button starts out of sight.
TEST(Stage3Scene, ButtonsAndArrowsAreInViewWhenTheyLightUp) {
  Stage3Scene t;
  struct Case {
    const char* button;
    const char* arrow;
    float cameraX;
  } cases[] = {{"button1", "Arrow1", 0},
               {"Up", "Arrow2", 0},
               {"Down", "Arrow3", 0},
               {"button2", "Arrow4", 4.8f}};
  for (const Case& c : cases) {
    EXPECT_TRUE(Inside(t.SpriteBox(c.button), Tablet(c.cameraX))) << c.button;
    EXPECT_TRUE(Inside(t.SpriteBox(c.arrow), Tablet(c.cameraX))) << c.arrow;
    EXPECT_EQ(t.Get(c.arrow).sprite->color.a, 0) << c.arrow;
    const Box b = t.SpriteBox(c.button), a = t.SpriteBox(c.arrow);
    EXPECT_NEAR((a.minX + a.maxX) / 2, (b.minX + b.maxX) / 2, 1e-4) << c.arrow;
    EXPECT_GT(a.minY, b.maxY - 0.1f) << c.arrow;
  }
  EXPECT_EQ(t.Get("Down").Position(), t.Get("Up").Position());
  EXPECT_EQ(t.Get("Down").sprite->color.a, 0);
  EXPECT_EQ(t.Get("Up").sprite->color.a, 1);
  const Box next = t.SpriteBox("next");
  EXPECT_LT(next.maxY, -3);
}

}  // namespace
}  // namespace spud
