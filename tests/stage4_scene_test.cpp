// The stage 4 scene file on its own: it parses, holds every object its controller and zone
// name, every picture is there, and its layout fits the belt's endless loop and the bucket.
// (The stage played through is in stage4_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/contacts.hpp"
#include "engine/scene.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

const char* const kBars[] = {"bar", "bar2", "bar3", "bar4"};
// Half the width of a 21:9 phone's view (half height 3), the widest screen the game meets.
const float kHalfView = 3 * 21.0f / 9;
// The screens the game meets, from the tallest to the widest.
struct Shape {
  const char* name;
  Vec2 size;
};
const Shape kShapes[] = {
    {"4:3", {1024, 768}}, {"16:9", {1280, 720}}, {"20:9", {2400, 1080}}, {"21:9", {2520, 1080}}};
// A world rectangle.
struct Box {
  float minX, minY, maxX, maxY;
};
bool Inside(const Box& in, const Box& out) {
  return in.minX >= out.minX && in.maxX <= out.maxX && in.minY >= out.minY && in.maxY <= out.maxY;
}
bool Apart(const Box& a, const Box& b) {
  return a.maxX < b.minX || b.maxX < a.minX || a.maxY < b.minY || b.maxY < a.minY;
}
// A picture of size `size` centred at `at`, grown by `scale`.
Box Around(Vec3 at, Vec2 size, float scale = 1) {
  return {at.x - size.x * scale / 2, at.y - size.y * scale / 2, at.x + size.x * scale / 2,
          at.y + size.y * scale / 2};
}
// The 16:9 design area every screen shows whole; the camera stays at the origin.
const Box kDesign = {-3 * World::kDesignAspect, -3, 3 * World::kDesignAspect, 3};

struct Stage4Scene : GameWorld {
  Stage4Scene() { EXPECT_TRUE(world.LoadSceneNow(5)); }
  GameObject& Potato(int n) { return Get(Numbered("p", n)); }
  Quad Outline(GameObject& o) { return WorldQuad(o, *o.collider); }
  static float Bottom(const Quad& q) {
    return std::min(std::min(q.p[0].y, q.p[1].y), std::min(q.p[2].y, q.p[3].y));
  }
  static float Top(const Quad& q) {
    return std::max(std::max(q.p[0].y, q.p[1].y), std::max(q.p[2].y, q.p[3].y));
  }
};

// The bar moves aim at world places and their resets set local ones, and the zone reads the
// bucket's local place as a world place: both hold only at the top level.
TEST(Stage4Scene, BarsAndBucketStandAtTheTopAndCarryTheTwentyPotatoes) {
  Stage4Scene t;
  for (const char* name : {"bar", "bar2", "bar3", "bar4", "balti"}) {
    EXPECT_EQ(t.Get(name).parent(), nullptr) << name;
    EXPECT_EQ(t.Get(name).Position().y, t.Get(name).localPosition.y) << name;
  }
  const std::set<int> damaged = {3, 5, 6, 8, 10, 11, 13, 15, 16, 18, 20};
  for (int n = 1; n <= 20; ++n) {
    GameObject& p = t.Potato(n);
    SCOPED_TRACE("p" + std::to_string(n));
    EXPECT_EQ(p.tag, damaged.count(n) ? "damage" : "Untagged");
    EXPECT_EQ(p.sprite->sprite, damaged.count(n) ? "potato_bad" : "potato");
    ASSERT_TRUE(p.parent());
    EXPECT_NE(std::find_if(std::begin(kBars), std::end(kBars),
                           [&](const char* b) { return p.parent()->name() == b; }),
              std::end(kBars));
    ASSERT_TRUE(p.collider);
    EXPECT_FALSE(p.collider->trigger);
  }
  EXPECT_TRUE(t.Get("BaltiCollider").collider->trigger);
}

// Over two whole loops of every bar: no potato is ever seen jumping back (each jump starts and ends
// off even the widest screen), none touches its neighbour, and none riding the belt reaches the
// bucket's drop zone, which would count it without the child's help.
TEST(Stage4Scene, TheBeltLoopsWithoutAVisibleJumpAndPassesAboveTheBucket) {
  Stage4Scene t;
  const float zoneTop = Stage4Scene::Top(t.Outline(t.Get("BaltiCollider")));
  std::vector<float> last(21);
  for (int n = 1; n <= 20; ++n) last[n] = t.Potato(n).Position().x;
  int jumps = 0;
  for (int frame = 0; frame < 60 * 50; ++frame) {
    t.Frames(1);
    std::vector<float> xs;
    for (int n = 1; n <= 20; ++n) {
      GameObject& p = t.Potato(n);
      const float x = p.Position().x;
      if (std::fabs(x - last[n]) > 1) {
        ++jumps;
        EXPECT_GT(std::fabs(last[n]), kHalfView + 0.5f) << "p" << n << " at frame " << frame;
        EXPECT_GT(std::fabs(x), kHalfView + 0.5f) << "p" << n << " at frame " << frame;
      }
      last[n] = x;
      xs.push_back(x);
      EXPECT_GT(Stage4Scene::Bottom(t.Outline(p)), zoneTop + 0.5f) << "p" << n;
    }
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 1; i < xs.size(); ++i)
      ASSERT_GT(xs[i] - xs[i - 1], 1.0f) << "frame " << frame;
  }
  EXPECT_GE(jumps, 40) << "each potato goes round at least twice";
}

// The zone drops a potato from above the bucket to a spot between x 2.65 and 3.3, 0.45 below
// the bucket's place: the bucket must be wide enough there and its drop zone under the arrow.
TEST(Stage4Scene, TheBucketHoldsEveryLandingSpotAndStartsWhatTheEndBringsInOutOfSight) {
  Stage4Scene t;
  GameObject& bucket = t.Get("baltiFront");
  const float half = bucket.sprite->size.x / 2;
  EXPECT_LT(bucket.Position().x - half, 2.65f - 0.5f);
  EXPECT_GT(bucket.Position().x + half, 3.3f + 0.5f);
  EXPECT_GT(t.Get("baltiFront").sprite->sortingOrder, 100) << "landed potatoes sit inside";
  EXPECT_LT(t.Get("balti").sprite->sortingOrder, 100);
  const Vec3 b = t.Get("balti").Position();
  EXPECT_TRUE(Contains(t.Outline(t.Get("BaltiCollider")), {b.x, b.y + 0.2f}));
  EXPECT_EQ(t.Get("text").localScale.x, 0);
  EXPECT_EQ(t.Get("Arrow").sprite->color.a, 0);
  EXPECT_LT(t.Get("next").Position().y + t.Get("next").sprite->size.y / 2, -3);
}

// On every screen the child sees whole what the sorting waits on: the bucket, the pointing
// arrow above it as it bobs, the caption grown to full size, and the Next button at its stop
// as it pulses; the Next button waits out of sight until it bounces in.
TEST(Stage4Scene, EveryScreenShowsTheBucketAndItsArrowAndNotTheWaitingNextButton) {
  Stage4Scene t;
  GameObject& arrow = t.Get("Arrow");
  const Vec3 aim = t.Get("balti").Position() + Vec3{0, 1.5f, 0};
  const Vec2 stop = StageTableRow(4).nextTarget;
  GameObject& next = t.Get("next");
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    t.world.screenSize = shape.size;
    const Box view = {-t.world.ViewHalfWidth(), -t.world.ViewHalfHeight(), t.world.ViewHalfWidth(),
                      t.world.ViewHalfHeight()};
    EXPECT_TRUE(Inside(kDesign, view));
    for (const char* part : {"balti", "baltiFront"})
      EXPECT_TRUE(Inside(Around(t.Get(part).Position(), t.Get(part).sprite->size), kDesign))
          << part;
    for (const float bob : {0.0f, -0.2f})
      EXPECT_TRUE(Inside(Around(aim + Vec3{0, bob, 0}, arrow.sprite->size), kDesign)) << bob;
    EXPECT_TRUE(Inside(Around(t.Get("text").Position(), t.Get("text").sprite->size), kDesign));
    EXPECT_TRUE(Inside(Around({stop.x, stop.y, 0}, next.sprite->size, 1.1f), kDesign));
    EXPECT_TRUE(Apart(Around(next.Position(), next.sprite->size), view));
  }
}

}  // namespace
}  // namespace spud
