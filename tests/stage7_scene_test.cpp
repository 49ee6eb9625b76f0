// The stage 7 scene file on its own: it parses, holds what its controller and zone name, its
// pictures are there, and its layout fits the places the steps and the zone use. (The stage
// played through is in stage7_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/contacts.hpp"
#include "engine/scene.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

struct Stage7Scene : GameWorld {
  Stage7Scene() { EXPECT_TRUE(world.LoadSceneNow(8)); }
  bool Inside(const char* picture, Vec2 p) { return Contains(PictureOf(picture), p); }
  // Stands the colander where its catch zone's centre is at `p`.
  void ZoneAt(Vec3 p) {
    GameObject& c = Get("colander");
    c.SetPosition(c.Position() + (p - Get("ColanderCollider").Position()));
  }
};

// The catch zone meets the oil and the funnel's mouth where a child drops it on them, and
// neither at the colander's resting place nor on its way in from above.
TEST(Stage7Scene, TheCatchZoneMeetsTheOilAndTheFunnelOnlyWhereItShould) {
  Stage7Scene t;
  const Quad oil = t.BoxOf("oil"), funnel = t.BoxOf("FunelCollider");
  for (float y = t.Get("colander").Position().y; y >= -1.87f; y -= 0.05f) {
    t.Get("colander").SetPosition({-1.48f, y, 0});
    EXPECT_FALSE(Overlaps(t.BoxOf("ColanderCollider"), oil)) << y;
    EXPECT_FALSE(Overlaps(t.BoxOf("ColanderCollider"), funnel)) << y;
  }
  t.ZoneAt(t.Get("oil").Position());
  EXPECT_TRUE(Overlaps(t.BoxOf("ColanderCollider"), oil));
  t.ZoneAt(t.Get("FunelCollider").Position());
  EXPECT_TRUE(Overlaps(t.BoxOf("ColanderCollider"), funnel));
  // The pointing arrow's two places stand above the oil and above the funnel's mouth.
  EXPECT_TRUE(t.Inside("fryer_back", {-5.87f, -0.3f}));
  EXPECT_TRUE(t.Inside("funnel_back", {-0.165f, 0.1f}));
}

// The places the steps and the zone compute fall inside the pictures they belong to: the
// scooped chips in the basket, the basket over the funnel after the pour, the poured chips
// inside the funnel, the falling portions from the nozzle into the packet's mouth.
TEST(Stage7Scene, TheComputedPlacesFallWhereThePicturesAre) {
  Stage7Scene t;
  GameObject& colander = t.Get("colander");
  colander.SetPosition({-1.48f, -1.87f, 0});
  const Vec3 basket = colander.WorldMatrix().TransformPoint({-0.8799f, -0.096f, 0});
  EXPECT_TRUE(t.Inside("colander", {basket.x, basket.y}));
  EXPECT_LT(basket.x, colander.Position().x - 0.5f) << "the basket is left of the grip";
  colander.localPosition = {0.757f, 1.4f, 0};
  const Vec3 over = colander.WorldMatrix().TransformPoint({-0.8799f, -0.096f, 0});
  const Quad mouth = t.BoxOf("FunelCollider");
  EXPECT_GT(over.x, std::min({mouth.p[0].x, mouth.p[1].x, mouth.p[2].x, mouth.p[3].x}));
  EXPECT_LT(over.x, std::max({mouth.p[0].x, mouth.p[1].x, mouth.p[2].x, mouth.p[3].x}));
  EXPECT_GT(over.y, t.Get("FunelCollider").Position().y + 0.5f);
  EXPECT_TRUE(t.Inside("funnel_front", {-0.1143f, -0.5299f}));
  EXPECT_GT(t.Get("funnel_front").sprite->sortingOrder, t.Get("chip1").sprite->sortingOrder);
  for (int n = 1; n <= 4; ++n) {
    const std::string packet = Numbered("open", n), portion = Numbered("ss", n);
    EXPECT_TRUE(t.Inside(packet.c_str(), {4.1145f, -1.117f})) << n;
    EXPECT_EQ(t.Get(portion.c_str()).parent(), nullptr) << "its local place is its start";
    const Vec3 start = t.Get(portion.c_str()).Position();
    EXPECT_TRUE(t.Inside("hopper", {start.x, start.y + 0.2f})) << "hangs under the nozzle";
    EXPECT_TRUE(t.Inside("hopper", {t.Get(Numbered("ch", n).c_str()).Position().x,
                                    t.Get(Numbered("ch", n).c_str()).Position().y}))
        << n;
  }
}

// What the steps only ever show starts hidden; what they only ever hide starts shown; the
// Next button waits below the tallest screen (4:3, 4 units above and below the camera) and the
// colander above it.
TEST(Stage7Scene, StartingLooks) {
  Stage7Scene t;
  auto alpha = [&](const std::string& name) { return t.Get(name.c_str()).sprite->color.a; };
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(alpha(Numbered("cpt", n)), 1) << n;
    for (const char* stem : {"chip", "ss", "open"}) EXPECT_EQ(alpha(Numbered(stem, n)), 0) << n;
  }
  for (const char* name : {"Arrow", "Arrow1", "Arrow2", "Arrow3", "Down"})
    EXPECT_EQ(alpha(name), 0);
  EXPECT_EQ(alpha("Up"), 1);
  EXPECT_TRUE(t.Get("ColanderCollider").collider->trigger);
  EXPECT_EQ(t.Get("ColanderCollider").parent(), &t.Get("colander"));
  EXPECT_LT(t.Get("next").Position().y + 0.65f, -4);
  EXPECT_GT(t.Get("colander").Position().y - 0.65f, 4);
}

}  // namespace
}  // namespace spud
