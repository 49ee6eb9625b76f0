// The stage 1 scene file on its own: it parses, holds every object its controller and zones
// name, every picture it names is there, and its layout fits the places that the steps and the
// zones compute from the holes. (The stage played through is in stage1_test.cpp.)
#include <gtest/gtest.h>

#include <cmath>

#include "engine/contacts.hpp"
#include "engine/scene.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

const float kPi = 3.14159265f;

// The scene loaded at its build index, before its first frame.
struct Stage1Scene : GameWorld {
  Stage1Scene() { EXPECT_TRUE(world.LoadSceneNow(2)); }
  Vec3 Hole(int n) { return Get(Numbered("dig", n).c_str()).localPosition; }
  Quad Outline(const char* name) {
    GameObject& o = Get(name);
    if (o.collider) return WorldQuad(o, *o.collider);
    BoxCollider box;
    box.size = o.sprite ? o.sprite->size : Vec2{0, 0};
    return WorldQuad(o, box);
  }
  Quad SpriteOutline(const char* name) {
    GameObject& o = Get(name);
    BoxCollider box;
    box.size = o.sprite->size;
    return WorldQuad(o, box);
  }
};

// The steps aim at a hole's local position as a world position, and fly mud and seeds under
// "scene1" keeping their world place: both hold only while the holes' parent and the controller
// stand at the origin, unturned and unscaled.
TEST(Stage1Scene, HolesAndControllerHaveLocalPlacesThatAreWorldPlaces) {
  Stage1Scene t;
  std::vector<const char*> names = {"scene1"};
  std::vector<std::string> holes;
  for (int n = 1; n <= 5; ++n) holes.push_back(Numbered("dig", n));
  for (auto& h : holes) names.push_back(h.c_str());
  for (const char* name : names) {
    GameObject& o = t.Get(name);
    const Mat4 m = o.WorldMatrix();
    const Vec3 p = o.Position(), x = m.TransformVector({1, 0, 0}), y = m.TransformVector({0, 1, 0});
    EXPECT_NEAR(Length(p - o.localPosition), 0, 1e-5) << name;
    EXPECT_NEAR(Length(x - Vec3{1, 0, 0}), 0, 1e-5) << name;
    EXPECT_NEAR(Length(y - Vec3{0, 1, 0}), 0, 1e-5) << name;
  }
  for (auto& h : holes) {
    GameObject& o = t.Get(h.c_str());
    EXPECT_EQ(o.tag, "dig") << h;
    ASSERT_TRUE(o.collider) << h;
    EXPECT_FALSE(o.collider->trigger) << h << ": the zones' triggers are the tools'";
  }
  for (const char* zone : {"ShowelCollider", "WaterCollider"})
    EXPECT_TRUE(t.Get(zone).collider->trigger);
}

// What the steps reveal starts hidden, and the tools, the farmer and the Next button start out
// of sight even on a 20:9 phone, so nothing shows before its step brings it in.
TEST(Stage1Scene, StartsWithWhatTheStepsRevealHiddenOrOutOfSight) {
  Stage1Scene t;
  std::vector<std::string> hidden = {"man2", "arm", "Arrow", "Arrow1", "Arrow2", "Arrow6"};
  for (const char* stem : {"dig", "mud", "seed"})
    for (int n = 1; n <= 5; ++n) hidden.push_back(Numbered(stem, n));
  for (auto& name : hidden) EXPECT_EQ(t.Get(name.c_str()).sprite->color.a, 0) << name;
  for (int n = 1; n <= 5; ++n) {
    GameObject& plant = t.Get(Numbered("plant", n).c_str());
    EXPECT_LE(plant.localScale.x, 0.01f);
    EXPECT_EQ(plant.sprite->color.a, 1) << "plants show by growing, not by colour";
  }
  const float halfWidth = 3.0f * 20 / 9, halfHeight = 3;
  for (const char* name : {"showel", "water", "man", "next"}) {
    const Quad q = t.SpriteOutline(name);
    float minX = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const Vec2& c : q.p) {
      minX = std::min(minX, c.x);
      maxX = std::max(maxX, c.x);
      maxY = std::max(maxY, c.y);
    }
    EXPECT_TRUE(maxX < -halfWidth || minX > halfWidth || maxY < -halfHeight) << name;
  }
}

// Placed at each hole as the zone `ShowelCollider` places it and turned to z -20 as
// `ShowelRotate` turns it, the shovel's blade is in the hole: its trigger meets the hole and the
// dirt of "spiral2" flies from inside it.
TEST(Stage1Scene, TheShovelPlacedAtAHoleHasItsBladeInIt) {
  Stage1Scene t;
  GameObject& shovel = t.Get("showel");
  for (int n = 1; n <= 5; ++n) {
    const Vec3 d = t.Hole(n);
    shovel.localPosition = {d.x + 1.05f, d.y + 1.65f, 0};
    shovel.localEuler = {0, 0, -20};
    const Quad hole = t.Outline(Numbered("dig", n).c_str());
    EXPECT_TRUE(Overlaps(t.Outline("ShowelCollider"), hole)) << "hole " << n;
    const Vec3 tip = t.Get("spiral2").Position();
    EXPECT_TRUE(Contains(hole, {tip.x, tip.y})) << "hole " << n;
  }
}

// Placed as the zone `WaterCollider` places it (mirrored to the right of holes 3 and 4) and
// tilted as `WaterRotate` tilts it, the can pours from above the hole towards it, and the
// sparkles of "Hit1" burst at the hole.
TEST(Stage1Scene, TheCanTiltedBesideAHolePoursIntoIt) {
  Stage1Scene t;
  GameObject& can = t.Get("water");
  GameObject& stream = t.Get("waterP");
  for (int n = 1; n <= 5; ++n) {
    const Vec3 d = t.Hole(n);
    const bool right = n == 3 || n == 4;
    can.localPosition = {d.x + (right ? 2.0f : -2.0f), d.y + 1.5f, 0};
    can.localScale = {right ? -0.45f : 0.45f, 0.45f, 1};
    can.localEuler = {0, 0, right ? 55.0f : -45.0f};
    const Vec3 rose = stream.Position();
    EXPECT_NEAR(rose.x, d.x, 0.8f) << "hole " << n;
    EXPECT_GT(rose.y - d.y, 0.3f) << "hole " << n;
    EXPECT_LT(rose.y - d.y, 1.3f) << "hole " << n;
    const float a = stream.particles->direction * kPi / 180;
    const Vec3 spray = stream.WorldMatrix().TransformVector({std::cos(a), std::sin(a), 0});
    EXPECT_LT(spray.y, 0) << "hole " << n << ": water falls";
    EXPECT_GT(spray.x * (d.x - rose.x), 0) << "hole " << n << ": towards the hole";
    EXPECT_NEAR(Length(t.Get("Hit1").Position() - d), 0, 0.35f) << "hole " << n;
  }
}

}  // namespace
}  // namespace spud
