// The stage 9 scene file on its own: it parses, holds what its controller names, its pictures
// are there, and its layout lets the drive and the buttons' entries be seen. (The stage played
// through is in stage9_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/art.hpp"
#include "engine/contacts.hpp"
#include "engine/scene.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

const std::string kAssets = SPUD_ASSET_DIR;

TEST(Stage9Scene, ParsesAndPassesItsContractAndArtCheck) {
  GameWorld t;
  SceneData scene;
  std::vector<std::string> errors;
  ASSERT_TRUE(ParseSceneFile(kAssets + "/scenes/stage9.json", t.registry, scene, errors))
      << ::testing::PrintToString(errors);
  EXPECT_TRUE(CheckSceneContract(scene, t.registry, errors)) << ::testing::PrintToString(errors);
  EXPECT_TRUE(CheckSceneArt(scene, kAssets, errors)) << ::testing::PrintToString(errors);
  EXPECT_TRUE(t.world.LoadSceneNow(10));
  EXPECT_EQ(t.world.sceneName(), "stage9");
}

float MinX(const Quad& q) {
  return std::min({q.p[0].x, q.p[1].x, q.p[2].x, q.p[3].x});
}
float MaxX(const Quad& q) {
  return std::max({q.p[0].x, q.p[1].x, q.p[2].x, q.p[3].x});
}
float MinY(const Quad& q) {
  return std::min({q.p[0].y, q.p[1].y, q.p[2].y, q.p[3].y});
}
float MaxY(const Quad& q) {
  return std::max({q.p[0].y, q.p[1].y, q.p[2].y, q.p[3].y});
}

struct Stage9Scene : GameWorld {
  Stage9Scene() { EXPECT_TRUE(world.LoadSceneNow(10)); }
  Quad Picture(const char* name) {
    GameObject& o = Get(name);
    BoxCollider box;
    box.size = o.sprite->size;
    return WorldQuad(o, box);
  }
  Quad Box(const char* name) {
    GameObject& o = Get(name);
    return WorldQuad(o, *o.collider);
  }
};

// The drive and the entries start out of sight on the widest screen, and the truck's wheels,
// which turn on their own, ride with it.
TEST(Stage9Scene, TheTruckAndTheButtonsStartBeyondTheWidestScreen) {
  Stage9Scene t;
  EXPECT_LT(MaxX(t.Picture("truck")), -7);
  for (const char* tyre : {"tyre1", "tyre2", "tyre3"}) {
    EXPECT_EQ(t.Get(tyre).parent(), &t.Get("truck")) << tyre;
    EXPECT_LT(MaxX(t.Picture(tyre)), -7) << tyre;
  }
  for (const char* b : {"replay", "home", "rateUs"}) EXPECT_GT(MinX(t.Picture(b)), 7) << b;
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
    const Quad box = t.Box(r.name);
    EXPECT_LT(MaxX(box), 4) << r.name;
    EXPECT_GT(MinY(box), -3.05f) << r.name;
    EXPECT_LT(MaxY(box), 3) << r.name;
    EXPECT_FALSE(Overlaps(box, t.Picture("truck"))) << r.name;
    for (auto& other : rest) {
      if (&other == &r) continue;
      EXPECT_FALSE(Overlaps(box, t.Box(other.name))) << r.name << other.name;
    }
  }
}

}  // namespace
}  // namespace spud
