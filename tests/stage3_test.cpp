// Stage 3, played headless on the real scene by a scripted pointer, as a child would: the water
// button, the wash's start and stop, the steam button, then the Next button.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/animation.hpp"
#include "stages/scene3.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

struct Stage3 : GameWorld {
  SoundLog sounds;
  Stage3() {
    world.SetPresenter(&sounds);
    EXPECT_TRUE(world.LoadSceneNow(4));
    Frames(1);  // the stage starts
    log.Clear();
  }
  ~Stage3() { world.SetPresenter(nullptr); }
  std::string P(int k, const char* suffix = "") { return Numbered("p", k, suffix); }
  GameObject& Potato(int k, const char* suffix = "") { return Get(P(k, suffix).c_str()); }
  bool BeltRuns() { return IsClipPlaying(*Get("belt").sprite); }
  int Counter() { return world.FindBehaviour<scene3>()->counter; }
  void ExpectNoErrors() {
    for (auto& l : log.lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
  }
};

TEST(Stage3, AChildWashesAndDriesThePotatoesToTheNextButton) {
  Stage3 t;
  for (const char* button : {"button1", "Up", "Down", "button2"}) t.TapWhenLit(button);
  ASSERT_TRUE(t.Until([&] { return t.Get("next").Position().y > 1.03f; }, 60));
  EXPECT_EQ(t.Said(), std::vector<std::string>{StageTableRow(3).endLog});
  t.ExpectNoErrors();
  EXPECT_NEAR(t.Get("water").localScale.y, 1, 1e-4);
  EXPECT_NEAR(t.Get("StageCamera").Position().x, 4.8f, 1e-4);
  for (int k = 1; k <= 6; ++k) {
    EXPECT_NEAR(t.Potato(k).Position().x, 10.8f, 1e-4) << k;
    EXPECT_NEAR(t.Potato(k).Position().y, -2.223f, 1e-4) << k;
    EXPECT_EQ(t.Potato(k).sprite->sprite, "washed") << k;
    EXPECT_EQ(t.Potato(k).sprite->collection, "stage3") << k;
    EXPECT_EQ(t.Alpha(t.P(k, "a").c_str()), 0) << k;
  }
  EXPECT_EQ(t.Counter(), 0);
  EXPECT_FALSE(t.BeltRuns());
  for (const char* arrow : {"Arrow1", "Arrow2", "Arrow3", "Arrow4"}) EXPECT_EQ(t.Alpha(arrow), 0);
  for (const char* button : {"button1", "Up", "Down", "button2"}) EXPECT_FALSE(t.Lit(button));
  EXPECT_EQ(t.sounds.plays["machinesound1"], 1);
  EXPECT_EQ(t.sounds.plays["coolsound"], 1);
  EXPECT_EQ(t.sounds.plays["tasksound"], 2);  // the water button and the stop button
  EXPECT_EQ(t.sounds.stops["machinesound"], 0);

  t.Tap("next");
  EXPECT_EQ(gm().sceneNumber, 5);
  EXPECT_EQ(t.world.sceneName(), "loading");
  // Stopped by the Next tap itself, in the frame whose end brought in the loading scene; the
  // dryer's own hum was never stopped.
  EXPECT_EQ(t.sounds.stops["machinesound"], 1);
  EXPECT_EQ(t.sounds.stoppedIn["machinesound"], "stage3");
  EXPECT_EQ(t.sounds.stops.count("machinesound1"), 0u);
}

// At the start every button is off, whatever its look, and the belt and the water stand still;
// the first button lights after 1 s.
TEST(Stage3, ButtonsAreOffUntilTheirStepLightsThem) {
  Stage3 t;
  EXPECT_FALSE(t.BeltRuns());
  EXPECT_FALSE(IsClipPlaying(*t.Get("water").sprite));
  for (const char* button : {"button1", "Up", "Down", "button2"}) {
    EXPECT_FALSE(t.Get(button).tapButton->enabled) << button;
    EXPECT_FALSE(t.Get(button).collider->enabled) << button;
  }
  t.Seconds(0.7);
  for (const char* button : {"button1", "Up", "Down", "button2"}) t.Tap(button);
  EXPECT_EQ(t.sounds.plays.count("tasksound"), 0u);
  EXPECT_EQ(t.Alpha("Arrow1"), 0);
  t.Seconds(0.25);
  EXPECT_TRUE(t.Lit("button1"));
  EXPECT_EQ(t.Alpha("Arrow1"), 1);
  EXPECT_FALSE(t.Lit("Up"));
}

// A second tap while a step runs does nothing: the water fills once, in 8 s after 1.3 s.
TEST(Stage3, TheWaterButtonFillsTheTankOnce) {
  Stage3 t;
  t.TapWhenLit("button1");
  EXPECT_FALSE(t.Lit("button1"));
  EXPECT_TRUE(t.world.IsParticlesPlaying(t.Get("waterP")));
  const float start = t.Get("water").localScale.y;
  t.Seconds(1.2);
  EXPECT_EQ(t.Get("water").localScale.y, start);
  t.Tap("button1");
  t.Seconds(4.3);  // 5.5 s after the tap
  EXPECT_EQ(t.sounds.plays["tasksound"], 1);
  EXPECT_NEAR(t.Get("water").localScale.y, start + (1 - start) * (5.5f - 1.3f) / 8, 0.01f);
  t.Seconds(4.1);
  EXPECT_NEAR(t.Get("water").localScale.y, 1, 1e-4);
  EXPECT_FALSE(t.world.IsParticlesPlaying(t.Get("waterP")));
}

// Both belt passes: the potatoes ride strictly one after another, from p1, with the belt
// running; the seventh run of each pass moves nothing and hands on after 1 s.
TEST(Stage3, BeltPassesMoveOnePotatoAtATimeAndHandOnAfterTheSixth) {
  Stage3 t;
  struct Pass {
    const char* before;  // the button that starts the pass
    float toX;
    const char* after;  // the button lit by the step after the pass
    const char* arrow;  // its arrow, shown by that step
  } passes[] = {{"button1", -2.91f, "Up", "Arrow2"}, {"button2", 10.8f, nullptr, nullptr}};
  for (const Pass& pass : passes) {
    if (!pass.after) {
      t.TapWhenLit("Up");
      t.TapWhenLit("Down");
    }
    t.TapWhenLit(pass.before);
    std::vector<int> arrivals;
    std::vector<Vec3> last(7);
    for (int k = 1; k <= 6; ++k) last[k] = t.Potato(k).Position();
    ASSERT_TRUE(t.Until(
        [&] {
          int moving = 0;
          for (int k = 1; k <= 6; ++k) {
            const Vec3 p = t.Potato(k).Position();
            if (Length(p - last[k]) > 1e-6f) {
              ++moving;
              if (std::abs(p.x - pass.toX) < 1e-4f)
                arrivals.push_back(k);
              else
                EXPECT_TRUE(t.BeltRuns()) << "potato " << k;
            }
            last[k] = p;
          }
          EXPECT_LE(moving, 1);
          return arrivals.size() == 6;
        },
        60));
    EXPECT_EQ(arrivals, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // The sixth is in; its completion runs the pass's step a seventh time.
    t.Frames(2);
    EXPECT_EQ(t.Counter(), 0);
    EXPECT_FALSE(t.BeltRuns());
    if (pass.after) {
      t.Seconds(0.9);
      EXPECT_FALSE(t.Lit(pass.after));
      t.Seconds(0.15);
      EXPECT_TRUE(t.Lit(pass.after));
      EXPECT_EQ(t.Alpha(pass.arrow), 1);
    } else {
      t.Seconds(0.9);
      EXPECT_TRUE(t.Said().empty());
      t.Seconds(0.15);
      EXPECT_EQ(t.Said(), std::vector<std::string>{StageTableRow(3).endLog});
    }
  }
}

// Up and Down swap their looks at once, but Down takes taps only 4.3 s later; meanwhile the
// potatoes tumble, each back and forth between its place and a point of its own in the water,
// until Down stops and hides them where they are.
TEST(Stage3, TheWashRunsUntilDownWhichWaitsForItsTurn) {
  Stage3 t;
  t.TapWhenLit("button1");
  ASSERT_TRUE(t.Until([&] { return t.Lit("Up"); }, 40));
  std::vector<Vec3> places(7);
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(t.Alpha(t.P(k, "a").c_str()), 1) << k;
    places[k] = t.Potato(k, "a").Position();
  }
  t.Tap("Up");
  EXPECT_EQ(t.Alpha("Up"), 0);
  EXPECT_EQ(t.Alpha("Down"), 1);
  EXPECT_TRUE(IsClipPlaying(*t.Get("water").sprite));
  bool moved = false;
  const double upAt = t.world.clock().gameTime;
  for (int frame = 0; t.world.clock().gameTime - upAt < 4.15; ++frame) {
    if (frame % 20 == 0) t.Tap("Down");  // too early: nothing happens
    for (int k = 1; k <= 6; ++k) {
      const Vec3 p = t.Potato(k, "a").Position();
      EXPECT_GE(p.x, -3.75f - 1e-4f);
      EXPECT_LE(p.x, -1.95f + 1e-4f);
      EXPECT_GE(p.y, -2.25f - 1e-4f);
      EXPECT_LE(p.y, -0.65f + 1e-4f);
      moved = moved || Length(p - places[k]) > 0.05f;
    }
    t.Frames(1);
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(t.sounds.plays["tasksound"], 1);
  EXPECT_EQ(t.Alpha("Arrow3"), 0);
  EXPECT_EQ(t.Alpha("Down"), 1);
  ASSERT_TRUE(t.Until([&] { return t.Lit("Down"); }, 1));
  EXPECT_EQ(t.Alpha("Arrow3"), 1);
  t.Tap("Down");
  EXPECT_EQ(t.sounds.plays["tasksound"], 2);
  EXPECT_EQ(t.Alpha("Up"), 1);
  EXPECT_EQ(t.Alpha("Down"), 0);
  EXPECT_FALSE(IsClipPlaying(*t.Get("water").sprite));
  std::vector<Vec3> stopped(7);
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(t.Alpha(t.P(k, "a").c_str()), 0) << k;
    stopped[k] = t.Potato(k, "a").Position();
  }
  t.Seconds(1);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(t.Potato(k, "a").Position(), stopped[k]) << k;
  EXPECT_FALSE(t.Lit("Up"));
  EXPECT_FALSE(t.Lit("Down"));
}

// After the wash the camera pans right, and only once it stands still does the steam button
// light up; the steam then runs and every potato on the belt looks washed at once.
TEST(Stage3, TheCameraPansToTheDryerBeforeTheSteamButtonLights) {
  Stage3 t;
  for (const char* button : {"button1", "Up", "Down"}) t.TapWhenLit(button);
  GameObject& camera = t.Get("StageCamera");
  t.Seconds(0.75);
  EXPECT_EQ(camera.Position().x, 0);
  t.Seconds(1.1);
  EXPECT_NEAR(camera.Position().x, 4.8f * (1.85f - 0.8f) / 2, 0.06f);  // 0.6 s, then 0.2 s
  EXPECT_FALSE(t.Lit("button2"));
  ASSERT_TRUE(t.Until([&] { return t.Lit("button2"); }, 2));
  EXPECT_NEAR(camera.Position().x, 4.8f, 1e-4);
  EXPECT_EQ(t.Alpha("Arrow4"), 1);
  t.Tap("button2");
  EXPECT_TRUE(t.world.IsParticlesPlaying(t.Get("Steam")));
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(t.Potato(k).sprite->sprite, "washed") << k;
  t.Tap("button2");
  t.Seconds(1);
  EXPECT_EQ(t.sounds.plays["coolsound"], 1);
}

TEST(Stage3, TheDriverPlaysItFromAScript) {
  const std::string log = ::testing::TempDir() + std::to_string(::getpid()) + "_stage3.log";
  RunResult r = RunSpudworks(std::string("--headless --scene 4 --log '") + log + "' --script '" +
                             SPUD_TEST_DIR + "/scripts/stage3_play.txt'");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(
      r.out.find(
          R"("name":"next","scene":"stage3","active":true,"tag":"Untagged","position":[8.55,1.036,0.0])"),
      std::string::npos)
      << r.out;
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find(" log  Next Button Comes in The Scene 3 ... Washing + Drying "),
            std::string::npos)
      << text.str();
}

TEST(Stage3, PassesItsSceneCheck) {
  RunResult r = RunSpudworks("--check-scenes");
  EXPECT_NE(r.out.find("ok     4 stage3"), std::string::npos) << r.out << r.err;
}

}  // namespace
}  // namespace spud
