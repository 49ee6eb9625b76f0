// The stage 3 scene file on its own: it parses, holds every object its controller names, every
// picture it names is there, and its layout fits the places the steps move things to. (The
// stage played through is in stage3_test.cpp.)
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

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
bool Apart(const Box& a, const Box& b) {
  return a.maxX < b.minX || b.maxX < a.minX || a.maxY < b.minY || b.maxY < a.minY;
}
// The 16:9 design area that every screen shows whole, with the camera at x (y 0 throughout).
Box Design(float x) {
  return {x - 3 * World::kDesignAspect, -3, x + 3 * World::kDesignAspect, 3};
}
// What the screen shows with the camera at x.
Box View(const World& world, float x) {
  return {x - world.ViewHalfWidth(), -world.ViewHalfHeight(), x + world.ViewHalfWidth(),
          world.ViewHalfHeight()};
}
// The screens the game meets, from the tallest to the widest.
struct Shape {
  const char* name;
  Vec2 size;
};
const Shape kShapes[] = {
    {"4:3", {1024, 768}}, {"16:9", {1280, 720}}, {"20:9", {2400, 1080}}, {"21:9", {2520, 1080}}};
// The camera's two places: the washer, and the dryer it pans to.
const float kWasher = 0, kDryer = 4.8f;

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
// random points are drawn from, so the potatoes never leave the water. They start hidden, in
// front of the belt potatoes that came in; the belt potatoes wait in the hopper's mouth, drawn
// in front of it so that their ride is seen from the first step, and end behind the crate.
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
    EXPECT_GT(t.Get(b.c_str()).sprite->sortingOrder, t.Get("hopper").sprite->sortingOrder);
    EXPECT_GT(o.sprite->sortingOrder, t.Get(b.c_str()).sprite->sortingOrder) << a;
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

// On every screen: the machine the child watches the potatoes go into lies whole in the design
// area at the washer, the dryer and the Next button at its stop (pulsing) at the dryer; the
// Next button waits out of sight at both camera places until it bounces in.
TEST(Stage3Scene, EveryScreenShowsTheMachineWholeAndNotTheWaitingNextButton) {
  Stage3Scene t;
  const struct {
    float cameraX;
    std::vector<const char*> whole;
  } places[] = {
      {kWasher, {"hopper", "tank_back", "tank_front", "reservoir", "panel", "button1", "Up"}},
      {kDryer, {"dryer", "steambox", "button2"}},
  };
  const Box next = t.SpriteBox("next");
  const Vec2 stop = StageTableRow(3).nextTarget;
  const float pulsed = t.Get("next").sprite->size.x * 1.1f / 2;
  for (const Shape& shape : kShapes) {
    t.world.screenSize = shape.size;
    for (const auto& place : places) {
      SCOPED_TRACE(std::string(shape.name) + " at camera x " + std::to_string(place.cameraX));
      const Box view = View(t.world, place.cameraX);
      EXPECT_TRUE(Inside(Design(place.cameraX), view));
      for (const char* name : place.whole)
        EXPECT_TRUE(Inside(t.SpriteBox(name), Design(place.cameraX))) << name;
      EXPECT_TRUE(Apart(next, view)) << "the waiting Next button";
    }
    EXPECT_TRUE(Inside({stop.x - pulsed, stop.y - pulsed, stop.x + pulsed, stop.y + pulsed},
                       Design(kDryer)))
        << shape.name;
  }
}

}  // namespace
}  // namespace spud
