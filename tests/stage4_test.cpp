// Stage 4, played headless on the real scene by a scripted pointer, as a child would: the
// bruised potatoes are picked off the moving bars and dropped into the bucket.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "interaction/drag_handlers.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

const int kDamaged[] = {3, 5, 6, 8, 10, 11, 13, 15, 16, 18, 20};
const int kSound[] = {1, 2, 4, 7, 9, 12, 14, 17, 19};
const char* const kBars[] = {"bar", "bar2", "bar3", "bar4"};

struct Stage4 : GameWorld {
  Stage4() {
    EXPECT_TRUE(world.LoadSceneNow(5));
    log.Clear();
    start = world.clock().gameTime;
  }
  double start = 0;
  // Seconds of game time since the scene was loaded.
  double Now() const { return world.clock().gameTime - start; }
  GameObject& Potato(int n) { return Get(Numbered("p", n)); }
  bool Draggable(int n) { return Potato(n).GetByClass("s4_Drag1") != nullptr; }
  // Waits until potato n rides within the child's easy reach, in the middle of the screen.
  bool WaitInReach(int n, double seconds = 25) {
    return Until([&] { return std::fabs(Centre(Numbered("p", n).c_str()).x) < 4; }, seconds);
  }
  // Presses potato n and carries it towards the bucket's mouth, one frame at a time; returns
  // the number of frames after the press at which the zone took it (-1 if it never did), and
  // checks `onTaken` in that very frame. The pointer is released at the end either way.
  template <class F>
  int CarryToBucket(int n, F onTaken) {
    const Vec3 from = Centre(Numbered("p", n).c_str());
    const Vec3 to = Centre("BaltiCollider");
    world.pointer().Press(world.WorldToScreen(from));
    Frames(1);
    int takenAt = -1;
    for (int i = 1; i <= 30; ++i) {
      world.pointer().MoveTo(world.WorldToScreen(from + (to - from) * (i / 30.0f)));
      Frames(1);
      if (takenAt < 0 && !Draggable(n)) {
        takenAt = i;
        onTaken();
      }
    }
    world.pointer().Release();
    Frames(1);
    return takenAt;
  }
  // Plays the sorting to its end: each damaged potato, in the order the belt brings them
  // within reach, goes into the bucket. Returns the potatoes in the order they were taken and
  // their rest positions (local, on their bars) at the moment they were pressed; `onTaken`
  // is checked in the frame the zone takes each one, with how many were taken before it.
  template <class F>
  std::vector<std::pair<int, Vec3>> SortAll(F onTaken) {
    EXPECT_TRUE(Until([&] { return Draggable(1); }, 6));
    std::vector<std::pair<int, Vec3>> taken;
    for (int round = 0; round < 200 && taken.size() < 11; ++round) {
      int pick = 0;
      for (int n : kDamaged)
        if (Draggable(n) && std::fabs(Centre(Numbered("p", n).c_str()).x) < 4) pick = n;
      if (!pick) {
        Frames(15);
        continue;
      }
      const Vec3 rest = Potato(pick).localPosition;
      const int before = static_cast<int>(taken.size());
      EXPECT_GT(CarryToBucket(pick, [&] { onTaken(before); }), 0) << "p" << pick;
      taken.emplace_back(pick, rest);
    }
    EXPECT_EQ(taken.size(), 11u);
    return taken;
  }
  std::vector<std::pair<int, Vec3>> SortAll() {
    return SortAll([](int) {});
  }
};

TEST(Stage4, AChildSortsTheElevenDamagedPotatoesIntoTheBucketToTheNextButton) {
  Stage4 t;
  const auto taken = t.SortAll();
  std::vector<std::string> expected;
  for (auto& [n, rest] : taken) {
    expected.push_back(" Down Pos " + VectorText(rest));
    expected.push_back(" Damage  And Balti  Collision  ");
  }
  expected.push_back(StageTableRow(4).endLog);
  EXPECT_EQ(t.Said(), expected);
  t.ExpectNoErrors();
  EXPECT_EQ(gm().LeftCount, 0);
  ASSERT_TRUE(t.Until([&] { return t.Get("next").Position().y > 0.32f; }, 5));
  EXPECT_NEAR(t.Get("next").Position().x, 2.38f, 1e-4);
  t.Frames(30);
  t.Tap("next");
  EXPECT_EQ(gm().sceneNumber, 6);
}

// The zone counts the eleventh potato and enters Step20 within the same contact, so the end
// line and the cleared tally are there in the frame the potato is taken.
TEST(Stage4, TheEleventhPotatoEndsTheStageInTheFrameItIsTaken) {
  Stage4 t;
  t.SortAll([&](int before) {
    if (before == 10) {
      EXPECT_EQ(t.Said().back(), StageTableRow(4).endLog);
      EXPECT_EQ(gm().LeftCount, 0);
    } else {
      EXPECT_EQ(t.Said().back(), " Damage  And Balti  Collision  ");
      EXPECT_EQ(gm().LeftCount, before + 1);
    }
  });
}

TEST(Stage4, EachDamagedPotatoTumblesToARandomSpotInTheBucket) {
  Stage4 t;
  t.SortAll();
  t.Seconds(1.2);  // the last fall
  const Vec3 bucket = t.Get("balti").localPosition;
  std::vector<float> xs;
  for (int n : kDamaged) {
    GameObject& p = t.Potato(n);
    SCOPED_TRACE("p" + std::to_string(n));
    EXPECT_EQ(p.parent(), nullptr);  // off its bar
    EXPECT_EQ(p.tag, "Untagged");
    EXPECT_FALSE(p.collider->enabled);
    EXPECT_EQ(p.sprite->sortingOrder, 100);
    EXPECT_GE(p.Position().x, 2.65f);
    EXPECT_LE(p.Position().x, 3.3f);
    EXPECT_NEAR(p.Position().y, bucket.y - 0.45f, 1e-4);
    EXPECT_NEAR(p.localScale.x, 0.8f, 1e-4);
    xs.push_back(p.Position().x);
  }
  std::sort(xs.begin(), xs.end());
  EXPECT_GT(xs.back() - xs.front(), 0.1f) << "the landing spots are not drawn at random";
}

TEST(Stage4, AfterTheEndNoPotatoCanBePickedUpAndTheBeltStands) {
  Stage4 t;
  t.SortAll();
  for (int n = 1; n <= 20; ++n) EXPECT_FALSE(t.Draggable(n)) << "p" << n;
  EXPECT_TRUE(t.Get("belt").sprite->playingClip.empty());
  t.Seconds(1.5);
  std::vector<Vec3> bars;
  for (const char* b : kBars) bars.push_back(t.Get(b).Position());
  // A sound potato that is still on the screen stays where it is when the child tries it.
  int tryN = 0;
  for (int n : kSound)
    if (std::fabs(t.Centre(Numbered("p", n).c_str()).x) < 4) tryN = n;
  ASSERT_NE(tryN, 0);
  const Vec3 before = t.Potato(tryN).Position();
  t.log.Clear();
  t.Drag(t.Centre(Numbered("p", tryN).c_str()), t.Centre("BaltiCollider"));
  EXPECT_EQ(t.Potato(tryN).Position(), before);
  EXPECT_TRUE(t.Said().empty());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t.Get(kBars[i]).Position(), bars[i]) << kBars[i];
}

// Edge cases of the sorting: a bruised potato let go short of the bucket rides on from its
// place and can be taken later; a sound potato held over the bucket is refused, keeps
// DragNum as it was, and goes back onto its bar wherever the bar has got to.
TEST(Stage4, TheBucketRefusesSoundPotatoesAndMissedOnesRideOn) {
  Stage4 t;
  ASSERT_TRUE(t.Until([&] { return t.Draggable(3); }, 6));
  t.Seconds(0.5);  // the bars are running
  const Vec3 rest3 = t.Potato(3).localPosition;
  t.Drag(t.Centre("p3"), t.Centre("p3") + Vec3{0, -1, 0});  // dropped on the stand
  EXPECT_EQ(t.Potato(3).localPosition, rest3);
  EXPECT_EQ(t.Potato(3).parent(), &t.Get("bar2"));
  EXPECT_EQ(gm().DragNum, 3);

  const Vec3 rest2 = t.Potato(2).localPosition;
  const float bar2x = t.Get("bar2").Position().x;
  t.log.Clear();
  t.Drag(t.Centre("p2"), t.Centre("BaltiCollider"), 1.0);
  GameObject& p2 = t.Potato(2);
  EXPECT_TRUE(t.Draggable(2));
  EXPECT_EQ(p2.localPosition, rest2);
  EXPECT_EQ(p2.parent(), &t.Get("bar2"));
  EXPECT_GT(t.Get("bar2").Position().x, bar2x + 1.5f) << "the bar moved on meanwhile";
  EXPECT_TRUE(p2.collider->enabled);
  EXPECT_EQ(p2.sprite->sortingOrder, 60);
  EXPECT_EQ(gm().DragNum, 3);
  EXPECT_EQ(gm().LeftCount, 0);
  EXPECT_EQ(t.Said(), (std::vector<std::string>{" Down Pos " + VectorText(rest2),
                                                " Up Pos " + VectorText(rest2)}));
  EXPECT_EQ(t.Get("Arrow").sprite->color.a, 0);

  ASSERT_TRUE(t.WaitInReach(3));
  EXPECT_GT(t.CarryToBucket(3, [] {}), 0);
  EXPECT_EQ(gm().LeftCount, 1);
  t.ExpectNoErrors();
}

// A sound potato let go over the bucket is gently refused: it goes back onto its bar at once,
// as a missed potato does, and there shakes its head (a short turn out and back about its
// resting angle) with a soft bump. Let go anywhere else, even after passing over the bucket, it
// just goes back; a bruised potato is taken, never refused.
TEST(Stage4, TheBucketGentlyRefusesASoundPotatoLetGoOverIt) {
  enum Route { IntoBucket, OntoStand, OverBucketAndAway };
  const struct Case {
    const char* what;
    int potato;
    Route route;
    bool refused, taken;
  } cases[] = {
      {"a sound potato let go over the bucket", 2, IntoBucket, true, false},
      {"a sound potato let go on the stand", 2, OntoStand, false, false},
      {"a sound potato carried over the bucket and let go beyond it", 2, OverBucketAndAway, false,
       false},
      {"a bruised potato let go over the bucket", 3, IntoBucket, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stage4 t;
    SoundLog sounds;
    t.world.SetPresenter(&sounds);
    ASSERT_TRUE(t.Until([&] { return t.Draggable(c.potato); }, 6));
    t.Seconds(0.5);  // the bars are running
    const std::string name = Numbered("p", c.potato);
    GameObject& potato = t.Potato(c.potato);
    GameObject* bar = potato.parent();
    const Vec3 rest = potato.localPosition;
    const float angle = potato.Euler().z;
    const Vec3 from = t.Centre(name.c_str()), bucket = t.Centre("BaltiCollider");
    std::vector<Vec3> route = {from};
    if (c.route == OntoStand) route.push_back(from + Vec3{0, -1, 0});
    if (c.route != OntoStand) route.push_back(bucket);
    if (c.route == OverBucketAndAway) route.push_back(bucket + Vec3{-3, 0, 0});
    t.world.pointer().Press(t.world.WorldToScreen(from));
    t.Frames(1);
    for (std::size_t leg = 1; leg < route.size(); ++leg)
      for (int i = 1; i <= 20; ++i) {
        const Vec3 at = route[leg - 1] + (route[leg] - route[leg - 1]) * (i / 20.0f);
        t.world.pointer().MoveTo(t.world.WorldToScreen(at));
        t.Frames(1);
      }
    t.world.pointer().Release();
    t.Frames(1);
    EXPECT_EQ(sounds.plays["refusesound"], c.refused ? 1 : 0);
    EXPECT_EQ(gm().LeftCount, c.taken ? 1 : 0);
    EXPECT_EQ(t.Draggable(c.potato), !c.taken);
    if (!c.taken) {
      EXPECT_EQ(potato.parent(), bar);
      EXPECT_EQ(potato.localPosition, rest) << "back on its bar at once";
      EXPECT_EQ(potato.sprite->sortingOrder, 60);
      float widest = 0;
      for (int frame = 0; frame < 60; ++frame) {
        const float off = std::fabs(std::remainder(potato.Euler().z - angle, 360.0f));
        widest = std::max(widest, off);
        EXPECT_EQ(potato.localPosition, rest);
        t.Frames(1);
      }
      if (c.refused) {
        EXPECT_GT(widest, 8) << "a wobble the child can see";
        EXPECT_LT(widest, 20) << "a gentle one";
      } else {
        EXPECT_EQ(widest, 0);
      }
      EXPECT_NEAR(std::remainder(potato.Euler().z - angle, 360.0f), 0, 1e-3) << "settled";
    }
    t.ExpectNoErrors();
    t.world.SetPresenter(nullptr);
  }
}

// The opening: the caption grows and shrinks away, the potatoes answer the pointer from
// 4.5 s, when the belt's clip is started, and the bars start at 4.6 s at two units a second.
TEST(Stage4, TheOpeningRunsToItsTimes) {
  Stage4 t;
  GameObject& text = t.Get("text");
  EXPECT_EQ(text.localScale.x, 0);
  t.Seconds(1.05);
  EXPECT_NEAR(text.localScale.x, 1, 1e-4);
  t.Seconds(2.0);  // 3.05 s: the child tries a potato before the belt runs
  const Vec3 before = t.Potato(3).Position();
  t.Drag(t.Centre("p3"), t.Centre("BaltiCollider"), 0.3);
  EXPECT_EQ(t.Potato(3).Position(), before);
  EXPECT_EQ(gm().LeftCount, 0);
  EXPECT_TRUE(t.Said().empty());
  t.Until([&] { return t.Now() >= 4.4; }, 2);
  EXPECT_NEAR(text.localScale.x, 0, 1e-4);
  EXPECT_FALSE(t.Draggable(1));
  t.Until([&] { return t.Now() >= 4.55; }, 1);
  for (int n = 1; n <= 20; ++n) EXPECT_TRUE(t.Draggable(n)) << "p" << n;
  EXPECT_EQ(t.Get("belt").sprite->playingClip, "run");
  EXPECT_LT(t.Get("belt").sprite->clipTime, 0.1f) << "AddDrag starts the belt's clip afresh";
  EXPECT_EQ(t.Get("bar2").Position().x, 0);
  t.Until([&] { return t.Now() >= 5.6; }, 2);
  EXPECT_NEAR(t.Get("bar2").Position().x, 2, 0.05);
}

TEST(Stage4, TheDriverPlaysItFromAScript) {
  const std::string log = ::testing::TempDir() + std::to_string(::getpid()) + "_stage4.log";
  RunResult r = RunSpudworks(std::string("--headless --scene 5 --log '") + log + "' --script '" +
                             SPUD_TEST_DIR + "/scripts/stage4_play.txt'");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(
      r.out.find(
          R"("name":"next","scene":"stage4","active":true,"tag":"Untagged","position":[2.38,0.33,0.0])"),
      std::string::npos)
      << r.out;
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find(" log  Next Button Comes in the Scene 4 "), std::string::npos)
      << text.str();
}

TEST(Stage4, PassesItsSceneCheck) {
  RunResult r = RunSpudworks("--check-scenes");
  EXPECT_NE(r.out.find("ok     5 stage4"), std::string::npos) << r.out << r.err;
}

}  // namespace
}  // namespace spud
