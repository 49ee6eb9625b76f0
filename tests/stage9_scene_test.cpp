// The stage 9 scene file on its own: it parses, holds what its controller names, its pictures
// are there, and its layout lets the drive and the buttons' entries be seen. (The stage played
// through is in stage9_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/contacts.hpp"
#include "engine/scene.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

struct Stage9Scene : GameWorld {
  Stage9Scene() { EXPECT_TRUE(world.LoadSceneNow(10)); }
};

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

}  // namespace
}  // namespace spud
