// Stage 6, played headless on the real scene by a scripted pointer, as a child would: the
// flavour and spice buttons for each of the six batches, then the Next button.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "engine/animation.hpp"
#include "engine/art.hpp"
#include "stage_view_support.hpp"
#include "stages/scene6.hpp"

namespace spud {
namespace {

// Counts the sound cues by object name.
struct Stage6 : StageWorld {
  SoundLog sounds;
  Stage6() : StageWorld(6) {
    world.SetPresenter(&sounds);
    EXPECT_TRUE(world.LoadSceneNow(7));
    Frames(1);  // the stage starts
    log.Clear();
  }
  ~Stage6() { world.SetPresenter(nullptr); }
  GameObject& Numbered(const char* stem, int k) { return Get(spud::Numbered(stem, k).c_str()); }
  bool BeltRuns() { return IsClipPlaying(*Get("belt").sprite); }
  int Counter() { return world.FindBehaviour<scene6>()->counter; }
};

void ExpectAt(const GameObject& o, float x, float y) {
  EXPECT_NEAR(o.Position().x, x, 1e-3) << o.name();
  EXPECT_NEAR(o.Position().y, y, 1e-3) << o.name();
}

TEST(Stage6, AChildFlavoursAndSpicesSixBatchesToTheNextButton) {
  Stage6 t;
  for (int k = 1; k <= 6; ++k) {
    t.TapWhenLit("flavour");
    t.TapWhenLit("spice");
  }
  ASSERT_TRUE(t.Until([&] { return t.Get("next").Position().y > 0.24f; }, 60));
  EXPECT_EQ(t.Said(), std::vector<std::string>{StageTableRow(6).endLog});
  t.ExpectNoErrors();
  // Every batch rode into the crate with both its portions on it, each at full size.
  for (int k = 1; k <= 6; ++k) {
    GameObject& batch = t.Numbered("cpt", k);
    ExpectAt(batch, 10.3f, -2.1f);
    for (const char* stem : {"f", "s"}) {
      GameObject& portion = t.Numbered(stem, k);
      EXPECT_EQ(portion.parent(), &batch) << portion.name();
      EXPECT_NEAR(portion.localScale.x, 1, 1e-4) << portion.name();
      EXPECT_NEAR(portion.localScale.y, 1, 1e-4) << portion.name();
    }
    ExpectAt(t.Numbered("f", k), 2.13f + (10.3f - 2.4f), -1.994f);
    ExpectAt(t.Numbered("s", k), 7.27f + (10.3f - 7.2f), -1.953f);
  }
  EXPECT_EQ(t.Counter(), 0);
  EXPECT_FALSE(t.BeltRuns());
  EXPECT_EQ(t.Alpha("Arrow1"), 0);
  EXPECT_EQ(t.Alpha("Arrow2"), 0);
  EXPECT_FALSE(t.Lit("flavour"));
  EXPECT_FALSE(t.Lit("spice"));
  EXPECT_EQ(t.sounds.plays["tasksound2"], 6);
  EXPECT_EQ(t.sounds.plays["tasksound"], 6);
  EXPECT_EQ(t.sounds.plays["clapsound"], 1);
  EXPECT_TRUE(t.world.IsParticlesPlaying(t.Get("Line5")));

  t.Tap("next");
  EXPECT_EQ(gm().sceneNumber, 8);
  EXPECT_EQ(t.world.sceneName(), "loading");
}

// Neither button takes a tap before its step lights it, and at most one is lit at a time.
TEST(Stage6, ButtonsAreOffUntilTheirTurn) {
  Stage6 t;
  EXPECT_FALSE(t.Get("flavour").tapButton->enabled);
  EXPECT_FALSE(t.Get("flavour").collider->enabled);
  EXPECT_FALSE(t.Get("spice").tapButton->enabled);
  EXPECT_FALSE(t.Get("spice").collider->enabled);
  // The first batch is on its way: taps on both buttons drop nothing.
  t.Seconds(0.9);
  EXPECT_TRUE(t.BeltRuns());
  t.Tap("flavour");
  t.Tap("spice");
  const Vec3 f1 = t.Numbered("f", 1).Position(), s1 = t.Numbered("s", 1).Position();
  ASSERT_TRUE(t.Until([&] { return t.Lit("flavour"); }, 2));
  EXPECT_NEAR(t.world.clock().gameTime, 0.5 + 0.1 + 1.2, 0.05);
  EXPECT_FALSE(t.Lit("spice"));
  EXPECT_FALSE(t.BeltRuns());
  EXPECT_EQ(t.Alpha("Arrow1"), 1);
  EXPECT_EQ(t.Alpha("Arrow2"), 0);
  // Spice waits for its turn while the flavour button is lit.
  t.Tap("spice");
  t.Seconds(3);
  EXPECT_EQ(t.Numbered("f", 1).Position(), f1);
  EXPECT_EQ(t.Numbered("s", 1).Position(), s1);
  EXPECT_TRUE(t.Lit("flavour"));
  // There is no time limit on a tap.
  t.Seconds(30);
  EXPECT_TRUE(t.Lit("flavour"));
  t.Tap("flavour");
  t.Seconds(2.1);
  EXPECT_EQ(t.Numbered("f", 1).parent(), &t.Numbered("cpt", 1));
  EXPECT_EQ(t.Numbered("s", 1).Position(), s1);
  t.ExpectNoErrors();
}

// A button is put out by its own tap: a second tap while the portion waits or falls drops
// nothing more, and the next batch's portion stays in the dispenser.
TEST(Stage6, ASecondTapWhileAPortionFallsDoesNothing) {
  struct Case {
    const char* button;
    const char* arrow;
    const char* stem;
    const char* sound;
    float x, y;
  } cases[] = {{"flavour", "Arrow1", "f", "tasksound2", 2.13f, -1.994f},
               {"spice", "Arrow2", "s", "tasksound", 7.27f, -1.953f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Stage6 t;
    if (std::string(c.button) == "spice") t.TapWhenLit("flavour");
    t.TapWhenLit(c.button);
    EXPECT_FALSE(t.Lit(c.button));
    EXPECT_EQ(t.Alpha(c.arrow), 0);
    const Vec3 second = t.Numbered(c.stem, 2).Position();
    t.Seconds(0.4);
    t.Tap(c.button);  // while the portion waits in the nozzle
    t.Seconds(0.8);
    t.Tap(c.button);  // while it falls
    EXPECT_LT(t.Numbered(c.stem, 1).Position().y, second.y);
    t.Seconds(1);
    GameObject& portion = t.Numbered(c.stem, 1);
    EXPECT_EQ(portion.parent(), &t.Numbered("cpt", 1));
    EXPECT_NEAR(portion.Euler().z, 60, 0.5);  // -2100 folded once against 0: 1740 turned back
    EXPECT_EQ(t.Numbered(c.stem, 2).Position(), second);
    EXPECT_EQ(t.sounds.plays[c.sound], 1);
    EXPECT_FALSE(t.Lit(c.button));
    t.ExpectNoErrors();
  }
}

// The belt runs while a batch travels and stands while a button waits; the portions ride on
// with their batch; the end comes 1 s after the seventh entry of PotatoMove.
TEST(Stage6, TheBeltCarriesEachBatchWithItsPortionsAndTheStageEndsAfterTheSixth) {
  Stage6 t;
  for (int k = 1; k <= 6; ++k) {
    SCOPED_TRACE(k);
    t.TapWhenLit("flavour");
    ASSERT_TRUE(t.Until([&] { return t.BeltRuns(); }, 3));
    EXPECT_EQ(t.Counter(), k);
    // Flavour has landed: it now rides with the batch to the spice stop.
    GameObject& batch = t.Numbered("cpt", k);
    GameObject& flavour = t.Numbered("f", k);
    const Vec3 offset = flavour.Position() - batch.Position();
    EXPECT_NEAR(offset.x, 2.13f - 2.4f, 1e-3);
    ASSERT_TRUE(t.Until(
        [&] {
          EXPECT_LT(Length(flavour.Position() - batch.Position() - offset), 1e-3f);
          return t.Lit("spice");
        },
        3));
    EXPECT_FALSE(t.BeltRuns());
    ExpectAt(batch, 7.2f, -2.1f);
    EXPECT_EQ(t.Alpha("Arrow2"), 1);
    t.Tap("spice");
    ASSERT_TRUE(t.Until([&] { return t.BeltRuns(); }, 3));
    ASSERT_TRUE(t.Until([&] { return batch.Position().x > 10.3f - 1e-4f; }, 3));
    ExpectAt(t.Numbered("s", k), 7.27f + (10.3f - 7.2f), -1.953f);
  }
  // The sixth batch is in; its completion runs PotatoMove a seventh time.
  t.Frames(1);
  EXPECT_EQ(t.Counter(), 0);
  t.Seconds(0.95);
  EXPECT_TRUE(t.Said().empty());
  t.Seconds(0.1);
  EXPECT_EQ(t.Said(), std::vector<std::string>{StageTableRow(6).endLog});
  EXPECT_FALSE(t.BeltRuns());
  t.ExpectNoErrors();
}

// At each moment the stage waits for the child, what the child must see or touch lies whole in
// the 16:9 design area, so on every screen; what waits off stage lies beyond the widest and the
// tallest screen. At the end the pulsing Next button stands clear of the spice dispenser, and
// the confetti is in colour: a picture of several colours of the stage's own, not the white
// built-in strip.
TEST(Stage6, AtEachWaitWhatMattersIsInViewAndTheEndIsClearAndColoured) {
  Stage6 t;
  struct Moment {
    const char* name;
    std::function<void()> reach;
    std::vector<const char*> shown;    // what the child must see or touch
    std::vector<const char*> waiting;  // what waits off stage
  } moments[] = {
      {"flavour",
       [&] { ASSERT_TRUE(t.Until([&] { return t.Lit("flavour"); }, 5)); },
       {"flavour", "Arrow1", "flavourbox", "cpt1"},
       {"next", "cpt2", "cpt3", "cpt4", "cpt5", "cpt6"}},
      {"spice",
       [&] {
         t.Tap("flavour");
         ASSERT_TRUE(t.Until([&] { return t.Lit("spice"); }, 5));
       },
       {"spice", "Arrow2", "spicebox", "cpt1"},
       {"next", "cpt2", "cpt3", "cpt4", "cpt5", "cpt6"}},
      {"end",
       [&] {
         t.Tap("spice");
         for (int k = 2; k <= 6; ++k) {
           t.TapWhenLit("flavour");
           t.TapWhenLit("spice");
         }
         ASSERT_TRUE(t.Until([&] { return t.NextHasLanded(); }, 20));
       },
       {"next"},
       {}},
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
  }
  for (const char* machine : {"spicebox", "spice", "flavourbox", "flavour", "crate"})
    EXPECT_FALSE(Overlap(t.Drawn("next"), RectOf(t.PictureOf(machine)))) << machine;

  ASSERT_TRUE(t.world.IsParticlesPlaying(t.Get("Line5")));
  t.ExpectConfettiInItsOwnColours("Line5", "stage6");
}

TEST(Stage6, PassesItsSceneCheck) {
  RunResult r = RunSpudworks("--check-scenes");
  EXPECT_NE(r.out.find("ok     7 stage6"), std::string::npos) << r.out << r.err;
}

}  // namespace
}  // namespace spud

namespace spud {
namespace {

TEST(Stage6, TheDriverPlaysItFromAScript) {
  const std::string log = ::testing::TempDir() + std::to_string(::getpid()) + "_stage6.log";
  RunResult r = RunSpudworks(std::string("--headless --scene 7 --log '") + log + "' --script '" +
                             SPUD_TEST_DIR + "/scripts/stage6_play.txt'");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(
      r.out.find(
          R"("name":"next","scene":"stage6","active":true,"tag":"Untagged","position":[9.3,0.5,0.0])"),
      std::string::npos)
      << r.out;
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find(" log  Next Button Comes In the Scene 6 "), std::string::npos)
      << text.str();
  EXPECT_EQ(text.str().find(" error "), std::string::npos) << text.str();
}

}  // namespace
}  // namespace spud
