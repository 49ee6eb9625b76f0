// Stage 7, played headless on the real scene by a scripted pointer, as a child would.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/animation.hpp"
#include "stage_view_support.hpp"
#include "stages/scene7.hpp"

namespace spud {
namespace {

constexpr Vec3 kColanderRest{-1.48f, -1.87f, 0};

struct Stage7 : StageWorld {
  Stage7() : StageWorld(7) {
    EXPECT_TRUE(world.LoadSceneNow(8));
    log.Clear();
  }
  scene7& Controller() { return *world.FindBehaviour<scene7>(); }
  bool Draggable() { return Get("colander").GetByClass("s7_Drag1") != nullptr; }
  bool Armed(const char* name) {
    GameObject& o = Get(name);
    return o.tapButton->enabled && o.collider->enabled;
  }
  bool Runs(const char* belt) { return IsClipPlaying(*Get(belt).sprite); }
  bool Sounds(const char* name) { return Get(name).sound->playing; }
  // Frying done, the colander in and waiting to be carried.
  void WaitForColander() {
    ASSERT_TRUE(Until([&] { return Draggable(); }, 20));
  }
  // Carries the colander so that its basket's zone ends over `onto`, and lets go.
  void CarryTo(const char* onto) { DragPartOnto("colander", "ColanderCollider", onto); }
  // Carries the full colander towards the funnel and stops in the frame of the pour, the
  // finger still down.
  void PourHolding() {
    const Vec3 from = Centre("colander");
    const Vec3 to = from + (Centre("FunelCollider") - Centre("ColanderCollider"));
    world.pointer().Press(world.WorldToScreen(from));
    Frames(1);
    for (int i = 1; i <= 30 && Draggable(); ++i) {
      world.pointer().MoveTo(world.WorldToScreen(from + (to - from) * (i / 30.0f)));
      Frames(1);
    }
    ASSERT_FALSE(Draggable()) << "never reached the funnel";
  }
  void WaitAndTap(const char* name, double seconds = 10) {
    ASSERT_TRUE(Until([&] { return Armed(name); }, seconds)) << name << " never armed";
    Tap(name);
  }
};

const char* const kOilLine = " Colander  And Bowl  Collision  ";
const char* const kFunnelLine = " Colander  And Funel  Collision  ";

TEST(Stage7, AChildFriesScoopsPoursAndPacksToTheNextButton) {
  Stage7 t;
  EXPECT_FALSE(gm().p1);
  t.WaitForColander();
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(t.Alpha(Numbered("cpt", n).c_str()), 0) << n;
    EXPECT_EQ(t.Alpha(Numbered("chip", n).c_str()), 1) << n;
  }
  EXPECT_NEAR(t.Get("StageCamera").Position().x, -3.1f, 1e-4);

  t.CarryTo("oil");
  EXPECT_TRUE(gm().p1);
  EXPECT_FALSE(t.Sounds("frysound"));
  for (int n = 1; n <= 4; ++n)
    EXPECT_EQ(t.Get(Numbered("chip", n).c_str()).parent(), &t.Get("colander")) << n;
  EXPECT_EQ(t.Get("colander").Position(), kColanderRest) << "let go: back to rest, chips and all";

  t.CarryTo("FunelCollider");
  EXPECT_FALSE(t.Draggable());
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(t.Get(Numbered("chip", n).c_str()).parent(), nullptr) << n;

  for (int n = 1; n <= 4; ++n) {
    t.WaitAndTap("Up", n == 1 ? 12 : 5);
    const std::string packet = Numbered("open", n);
    EXPECT_EQ(t.Alpha(packet.c_str()), 1) << n;
    t.WaitAndTap(packet.c_str(), 3);
    EXPECT_EQ(t.Get(packet.c_str()).sprite->sprite, "pack") << n;
  }
  ASSERT_TRUE(t.Until([&] { return t.NextHasLanded(); }, 6));

  EXPECT_EQ(t.Said(), (std::vector<std::string>{kOilLine, kFunnelLine, StageTableRow(7).endLog}));
  t.ExpectNoErrors();
  EXPECT_TRUE(gm().p1);
  EXPECT_EQ(t.Controller().counter, 0);
  EXPECT_NEAR(t.Get("StageCamera").Position().x, 4.8f, 1e-4);
  EXPECT_NEAR(t.Get("colander").Position().y, -8.87f, 1e-4);
  EXPECT_FALSE(t.Runs("belt"));
  EXPECT_FALSE(t.Runs("belt2"));
  for (int n = 1; n <= 4; ++n) {
    GameObject& packet = t.Get(Numbered("open", n).c_str());
    EXPECT_NEAR(packet.Position().x, 9.05f, 1e-4) << n;
    EXPECT_NEAR(packet.Position().y, -1.636f, 1e-4) << n;
    GameObject& portion = t.Get(Numbered("ss", n).c_str());
    EXPECT_EQ(portion.parent(), &packet) << n;
    EXPECT_EQ(portion.sprite->color.a, 0) << n;
    EXPECT_EQ(t.Get(Numbered("ch", n).c_str()).localScale.x, 0) << n;
  }
  for (const char* arrow : {"Arrow", "Arrow1", "Arrow2", "Arrow3"}) EXPECT_EQ(t.Alpha(arrow), 0);
  t.Tap("next");
  EXPECT_EQ(gm().sceneNumber, 9);
}

// The colander tips over to x 180 above the funnel and turns the half turn back to upright
// over a second before it drops away (times from the frame of the pour).
TEST(Stage7, TheColanderTipsOverAndRightsItselfBeforeItDrops) {
  Stage7 t;
  t.WaitForColander();
  t.CarryTo("oil");
  t.PourHolding();
  t.world.pointer().Release();
  EXPECT_EQ(t.Get("colander").localPosition, (Vec3{0.757f, 1.4f, 0}));
  t.Seconds(0.5);
  EXPECT_NEAR(t.Get("colander").Euler().x, 180, 1e-3) << "tipped over";
  // The chips fall for 1.5 s; the colander then turns back over 1 s after 0.1 s.
  t.Seconds(2.0);
  const float halfway = t.Get("colander").Euler().x;
  EXPECT_GT(halfway, 60);
  EXPECT_LT(halfway, 120);
  t.Seconds(0.55);
  EXPECT_NEAR(t.Get("colander").Euler().x, 0, 1e-3) << "upright again";
  EXPECT_NEAR(t.Get("colander").Position().y, 1.4f, 1e-4) << "before it drops";
  t.Seconds(1.2);
  EXPECT_NEAR(t.Get("colander").Position().y, -8.87f, 1e-4);
  EXPECT_NEAR(t.Get("colander").Position().x, 0.757f, 1e-4);
  EXPECT_NEAR(t.Get("colander").Euler().x, 0, 1e-3);
  for (int n = 1; n <= 4; ++n) {
    GameObject& chip = t.Get(Numbered("chip", n).c_str());
    EXPECT_NEAR(chip.Position().x, -0.1143f, 1e-4) << n;
    EXPECT_NEAR(chip.Position().y, -0.5299f, 1e-4) << n;
    EXPECT_NEAR(chip.localScale.x, 0.4f, 1e-4) << n;
  }
}

// Before the scoop the funnel is shut: the colander cannot pour an empty load, and goes back.
// After the scoop the oil is shut: one scoop only; a new press points at the funnel.
TEST(Stage7, TheFunnelBeforeTheOilAndTheOilAfterItDoNothing) {
  Stage7 t;
  t.WaitForColander();
  t.CarryTo("FunelCollider");
  EXPECT_TRUE(t.Said().empty());
  EXPECT_FALSE(gm().p1);
  EXPECT_TRUE(t.Draggable());
  EXPECT_EQ(t.Get("colander").Position(), kColanderRest);
  EXPECT_FALSE(t.Get("FunelCollider").collider->enabled);
  EXPECT_EQ(t.Alpha("Arrow1"), 1) << "shown again on a release without delivery";

  // While held before the scoop, the pointing arrow stands over the oil.
  t.world.pointer().Press(t.world.WorldToScreen(t.Centre("colander")));
  t.Frames(1);
  EXPECT_NEAR(t.Get("Arrow").Position().x, -5.87f, 0.25f);
  EXPECT_EQ(t.Alpha("Arrow"), 1);
  t.world.pointer().Release();
  t.Frames(1);

  t.CarryTo("oil");
  t.CarryTo("oil");
  EXPECT_EQ(t.Said(), std::vector<std::string>{kOilLine});
  EXPECT_FALSE(t.Get("oil").collider->enabled);
  EXPECT_TRUE(t.Draggable());
  t.world.pointer().Press(t.world.WorldToScreen(t.Centre("colander")));
  t.Frames(1);
  EXPECT_NEAR(t.Get("Arrow").Position().x, -0.165f, 0.25f) << "now at the funnel";
  t.world.pointer().Release();
  t.Frames(1);
  t.ExpectNoErrors();
}

// The pour ends the dragging at once, though the finger is still down and moving.
TEST(Stage7, ThePourEndsTheDragWhileTheFingerIsStillDown) {
  Stage7 t;
  t.WaitForColander();
  t.CarryTo("oil");
  t.PourHolding();
  t.world.pointer().MoveTo(t.world.WorldToScreen({-4, -2, 0}));
  t.Frames(2);
  EXPECT_NEAR(t.Get("colander").Position().x, 0.757f, 1e-4);
  t.world.pointer().Release();
  t.Frames(1);
  EXPECT_NEAR(t.Get("colander").Position().x, 0.757f, 1e-4);
  EXPECT_EQ(t.Said(), (std::vector<std::string>{kOilLine, kFunnelLine}));
}

// The frying: the sizzle from the first batch until the scoop; the in-feed belt until the
// first packet is offered.
TEST(Stage7, TheSizzleAndTheInFeedBeltRunUntilTheirEnds) {
  Stage7 t;
  t.Seconds(1.05);
  EXPECT_TRUE(t.Sounds("frysound"));
  EXPECT_TRUE(t.Runs("belt2"));
  EXPECT_EQ(t.Controller().counter, 1);
  t.WaitForColander();
  EXPECT_EQ(t.Controller().counter, 0) << "the fifth entry ended the frying loop";
  EXPECT_TRUE(t.Sounds("frysound"));
  EXPECT_TRUE(t.Runs("belt2"));
  t.CarryTo("oil");
  EXPECT_FALSE(t.Sounds("frysound"));
  t.CarryTo("FunelCollider");
  ASSERT_TRUE(t.Until([&] { return t.Armed("Up"); }, 12));
  EXPECT_FALSE(t.Runs("belt2"));
  EXPECT_EQ(t.Controller().counter, 1);
}

// The packing: one tap button armed at a time, packet 1 first; taps that come early or twice
// do nothing; the packing belt starts afresh with the first packet sent off.
TEST(Stage7, PacketsAreArmedOneAtATimeAndStrayTapsDoNothing) {
  Stage7 t;
  t.WaitForColander();
  t.CarryTo("oil");
  t.CarryTo("FunelCollider");
  auto armedCount = [&] {
    int armed = t.Armed("Up") + t.Armed("Down");
    for (int n = 1; n <= 4; ++n) armed += t.Armed(Numbered("open", n).c_str());
    return armed;
  };
  ASSERT_TRUE(t.Until([&] { return t.Armed("Up"); }, 12));
  for (int n = 1; n <= 4; ++n) {
    const std::string packet = Numbered("open", n);
    EXPECT_EQ(armedCount(), 1);
    t.Tap(packet.c_str());  // the packet waits for its chips: nothing
    EXPECT_EQ(t.Get(packet.c_str()).sprite->sprite, "open");
    t.Tap("Up");
    EXPECT_EQ(t.Alpha("Down"), 1);
    t.Tap("Up");  // pressed already: nothing
    t.Seconds(0.3);
    EXPECT_EQ(t.Alpha("Down"), 1);
    ASSERT_TRUE(t.Until([&] { return t.Armed(packet.c_str()); }, 3)) << n;
    EXPECT_EQ(armedCount(), 1);
    EXPECT_EQ(t.Alpha("Up"), 1) << "looks ready again";
    t.Tap("Up");  // shown, but not armed
    EXPECT_EQ(t.Get(Numbered("ss", n).c_str()).parent(), &t.Get(packet.c_str()));
    t.Tap(packet.c_str());
    t.Tap(packet.c_str());  // sealed already: nothing
    EXPECT_EQ(armedCount(), 0);
    if (n == 1) {
      t.Seconds(0.85);
      EXPECT_TRUE(t.Runs("belt"));
      EXPECT_LT(t.Get("belt").sprite->clipTime, 0.5f) << "started afresh by the first PackedOut";
    }
    if (n < 4) {
      ASSERT_TRUE(t.Until([&] { return t.Armed("Up"); }, 4)) << n;
      EXPECT_EQ(t.Controller().counter, n + 1);
    }
  }
  ASSERT_TRUE(t.Until([&] { return t.Runs("belt") == false; }, 4));
  EXPECT_EQ(t.Said(), (std::vector<std::string>{kOilLine, kFunnelLine, StageTableRow(7).endLog}));
  t.ExpectNoErrors();
}

// At each moment the stage waits for the child, and at the start and the end, what the child
// must see or touch lies whole in the 16:9 design area round the camera, so on every screen;
// what waits off stage lies beyond the widest and the tallest screen; the kitchen fills the
// widest screen. The crate at the end of the packing belt stands whole in view after the last
// pan, in front of the packets that rode into it.
TEST(Stage7, AtEveryCameraPlaceWhatMattersIsInViewAndWhatWaitsIsOutOfSight) {
  Stage7 t;
  struct Moment {
    const char* name;
    std::function<void()> reach;
    std::vector<const char*> shown;    // what the child must see or touch
    std::vector<const char*> waiting;  // what waits off stage
  } moments[] = {
      {"frying", [&] { t.Frames(1); }, {"fryer_front", "cpt1"}, {"colander", "next"}},
      {"colander",
       [&] { t.WaitForColander(); },
       {"colander", "Arrow1", "fryer_back", "funnel_back"},
       {"next"}},
      {"release",
       [&] {
         t.CarryTo("oil");
         t.CarryTo("FunelCollider");
         ASSERT_TRUE(t.Until([&] { return t.Armed("Up"); }, 12));
       },
       {"Up", "Arrow2", "open1", "hopper", "crate"},
       {"next", "colander"}},
      {"packet",
       [&] {
         t.Tap("Up");
         ASSERT_TRUE(t.Until([&] { return t.Armed("open1"); }, 3));
       },
       {"open1", "Arrow3", "Up", "crate"},
       {"next", "colander"}},
      {"end",
       [&] {
         t.Tap("open1");
         for (int n = 2; n <= 4; ++n) {
           t.WaitAndTap("Up", 5);
           t.WaitAndTap(Numbered("open", n).c_str(), 3);
         }
         ASSERT_TRUE(t.Until([&] { return t.NextHasLanded(); }, 8));
       },
       {"next", "crate"},
       {"colander"}},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.name);
    m.reach();
    if (::testing::Test::HasFatalFailure()) return;
    for (const char* name : m.shown) {
      EXPECT_GT(t.Alpha(name), 0) << name;
      EXPECT_TRUE(Inside(t.Drawn(name), t.DesignArea())) << name;
    }
    for (const char* name : m.waiting) {
      if (t.Alpha(name) <= 0) continue;
      EXPECT_FALSE(Overlap(t.Drawn(name), t.Widest())) << name;
      EXPECT_FALSE(Overlap(t.Drawn(name), t.Tallest())) << name;
    }
    const Rect wide = t.Widest(), kitchen = RectOf(t.PictureOf("kitchen"));
    EXPECT_LE(kitchen.minX, wide.minX);
    EXPECT_GE(kitchen.maxX, wide.maxX);
  }
  const Rect crate = RectOf(t.PictureOf("crate"));
  EXPECT_FALSE(Overlap(t.Drawn("next"), crate));
  for (int n = 1; n <= 4; ++n) {
    const std::string packet = Numbered("open", n);
    EXPECT_TRUE(Inside(RectOf(t.PictureOf(packet.c_str())), crate)) << packet;
    EXPECT_GT(t.Get("crate").sprite->sortingOrder, t.Get(packet.c_str()).sprite->sortingOrder);
  }
}

// The release button looks dead from each packet on until it may be pressed again: shown again
// once the chips are in, but disarmed and so dimmed, while the child seals the packet, while the
// packet rides off, and after the last one; "Down", its pressed look, is never live.
TEST(Stage7, TheReleaseButtonLooksDeadAfterEachPacketUntilItMayBePressedAgain) {
  Stage7 t;
  t.WaitForColander();
  t.CarryTo("oil");
  t.CarryTo("FunelCollider");
  auto expectDead = [&](const std::string& when) {
    EXPECT_FALSE(t.Armed("Up")) << when;
    EXPECT_EQ(TouchLookOf(t.Get("Up")), TouchLook::Dead) << when;
    EXPECT_EQ(TouchLookOf(t.Get("Down")), TouchLook::Dead) << when;
  };
  for (int n = 1; n <= 4; ++n) {
    const std::string packet = Numbered("open", n);
    t.WaitAndTap("Up", n == 1 ? 12 : 5);
    ASSERT_TRUE(t.Until([&] { return t.Armed(packet.c_str()); }, 3)) << n;
    EXPECT_EQ(t.Alpha("Up"), 1) << n;
    expectDead("packet " + std::to_string(n) + " filled");
    t.Tap(packet.c_str());
    const bool last = n == 4;
    ASSERT_EQ(t.Until(
                  [&] {
                    if (t.Armed("Up")) return true;
                    expectDead("packet " + std::to_string(n) + " sealed");
                    return false;
                  },
                  last ? 5 : 4),
              !last)
        << n;
    if (!last) {
      EXPECT_EQ(TouchLookOf(t.Get("Up")), TouchLook::Live);
    }
  }
  EXPECT_EQ(t.Alpha("Up"), 1);
  expectDead("the end");
}

TEST(Stage7, TheDriverPlaysItFromAScript) {
  const std::string log = ::testing::TempDir() + std::to_string(::getpid()) + "_stage7.log";
  RunResult r = RunSpudworks(std::string("--headless --scene 8 --log '") + log + "' --script '" +
                             SPUD_TEST_DIR + "/scripts/stage7_play.txt'");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(
      r.out.find(
          R"("name":"next","scene":"stage7","active":true,"tag":"Untagged","position":[9.05,0.7,0.0])"),
      std::string::npos)
      << r.out;
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find(" log  Next Button Comes in the Scene 7 ... Frying "),
            std::string::npos)
      << text.str();
}

}  // namespace
}  // namespace spud
