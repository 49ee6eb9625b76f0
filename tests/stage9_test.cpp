// Stage 9, played headless on the real scene by a scripted pointer: the truck delivers, the end
// buttons come in one by one, and the child taps replay, home or rate.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/grownups_gate.hpp"
#include "stages/stage_controller.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

constexpr const char* kButtons[] = {"replay", "home", "rateUs"};

struct Stage9 : GameWorld {
  Stage9() {
    EXPECT_TRUE(world.LoadSceneNow(10));
    log.Clear();
  }
  float TruckX() { return Get("truck").Position().x; }
  bool Arrived() { return std::fabs(TruckX() - -1.05f) < 1e-4f; }
  bool EngineOn() { return Get("trucksound").sound->playing; }
  bool At(const char* name, float x, float y) {
    const Vec3 p = Get(name).Position();
    return std::fabs(p.x - x) < 1e-3f && std::fabs(p.y - y) < 1e-3f;
  }
  bool TapsEnabled() {
    for (const char* b : kButtons)
      if (!Get(b).tapButton->enabled) return false;
    return true;
  }
  // How far a wheel turns over `frames` frames, in degrees, counter-clockwise positive.
  float WheelTurn(const char* tyre, int frames) {
    const float before = Get(tyre).Euler().z;
    Frames(frames);
    return std::fmod(Get(tyre).Euler().z - before + 540.0f, 360.0f) - 180.0f;
  }
  // Plays until the three buttons stand and answer taps.
  void WaitForButtons() {
    Frames(1);  // the stage has started and disabled them
    ASSERT_TRUE(Until([&] { return TapsEnabled(); }, 10));
  }
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (auto& l : log.lines())
      if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
  }
};

TEST(Stage9, TheTruckDeliversAndTheButtonsComeInOneAfterAnother) {
  Stage9 t;
  t.Frames(1);
  for (const char* b : kButtons) {
    EXPECT_FALSE(t.Get(b).tapButton->enabled) << b;
    EXPECT_TRUE(t.Get(b).collider->enabled) << b << ": only the tap button waits";
  }
  t.Seconds(0.45);
  EXPECT_FALSE(t.EngineOn());
  EXPECT_EQ(t.TruckX(), -8.6f) << "nothing moves before TruckIn";
  t.Seconds(0.1);
  EXPECT_TRUE(t.EngineOn());
  EXPECT_GT(t.TruckX(), -8.6f);

  // Two units a second, the wheels two clockwise turns every two seconds.
  const float x0 = t.TruckX();
  EXPECT_NEAR(t.WheelTurn("tyre1", 15), -90, 1);
  EXPECT_NEAR(t.TruckX() - x0, 0.5f, 1e-3);
  for (const char* tyre : {"tyre2", "tyre3"}) EXPECT_NEAR(t.WheelTurn(tyre, 10), -60, 1) << tyre;

  // 7.55 units take 3.775 s from TruckIn at 0.5 s.
  ASSERT_TRUE(t.Until([&] { return t.Arrived(); }, 4));
  EXPECT_NEAR(t.Get("truck").Position().y, -1.92f, 1e-4);
  EXPECT_FALSE(t.EngineOn());
  EXPECT_EQ(t.Lines(), (std::vector<std::string>{" Button Comes in the Scene "}));
  const float wheel = t.Get("tyre2").Euler().z;
  t.Frames(30);
  EXPECT_EQ(t.Get("tyre2").Euler().z, wheel) << "the wheels stop where they are";
  EXPECT_TRUE(t.At("replay", 8, -2.36f)) << "the buttons wait a second";

  // replay bounces in, then home, then rateUs, each with its pulse and spin.
  ASSERT_TRUE(t.Until([&] { return t.Get("yeee").sound->playing; }, 1));
  EXPECT_TRUE(t.Get("spiral3").particles->playing);
  ASSERT_TRUE(t.Until([&] { return t.At("replay", 3, -2.36f); }, 1.1));
  EXPECT_TRUE(t.At("home", 8, -0.73f));
  ASSERT_TRUE(t.Until([&] { return t.At("home", 3, -0.73f); }, 1.1));
  EXPECT_TRUE(t.At("rateUs", 8, 0.9f));
  EXPECT_FALSE(t.TapsEnabled());
  ASSERT_TRUE(t.Until([&] { return t.At("rateUs", 3, 0.9f); }, 1.1));
  t.Frames(1);
  EXPECT_TRUE(t.TapsEnabled());
  for (const char* b : kButtons) EXPECT_EQ(t.world.tweens().Count(t.Get(b)), 2) << b;
  // home turns the other way from the two others.
  t.Frames(20);
  EXPECT_LT(t.Get("replay").localEuler.z, 0);
  EXPECT_GT(t.Get("home").localEuler.z, 0);
  EXPECT_LT(t.Get("rateUs").localEuler.z, 0);

  // Rating opens the store page once a grown-up passes the gate, and the stage goes on; replay
  // starts again at stage 1.
  t.Tap("rateUs");
  EXPECT_TRUE(t.platform.openedUrls().empty()) << "the gate comes first";
  EXPECT_TRUE(AnswerGate(t, true));
  EXPECT_EQ(t.platform.openedUrls(), (std::vector<std::string>{t.platform.storeUrl}));
  EXPECT_EQ(t.world.sceneIndex(), 10);
  const float cloud = t.Get("cloud1").Position().x;
  t.Seconds(1);
  EXPECT_GT(t.Get("cloud1").Position().x, cloud) << "the clouds still drift";
  t.Tap("rateUs");
  EXPECT_TRUE(AnswerGate(t, true));
  EXPECT_EQ(t.platform.openedUrls().size(), 2u);
  EXPECT_FALSE(t.EngineOn()) << "nothing but the drive runs the engine";
  t.Tap("replay");
  EXPECT_EQ(gm().sceneNumber, 2);
  EXPECT_EQ(t.world.sceneIndex(), 1) << "the loading screen is asked for";
  EXPECT_EQ(t.Lines(), (std::vector<std::string>{" Button Comes in the Scene "}));
  EXPECT_TRUE(t.Errors().empty()) << ::testing::PrintToString(t.Errors());
}

TEST(Stage9, HomeLeavesForBuildIndexElevenThroughTheLoadingScreen) {
  Stage9 t;
  t.WaitForButtons();
  t.Tap("home");
  EXPECT_EQ(gm().sceneNumber, 11);
  EXPECT_EQ(t.world.sceneIndex(), 1);
  EXPECT_TRUE(t.platform.openedUrls().empty());
}

// Each button is tapped while it is on screen but before ssf: nothing answers.
TEST(Stage9, TapsBeforeTheButtonsHaveAllComeInDoNothing) {
  Stage9 t;
  ASSERT_TRUE(t.Until([&] { return t.At("replay", 3, -2.36f); }, 8));
  t.Tap("replay");
  ASSERT_TRUE(t.Until([&] { return t.At("home", 3, -0.73f); }, 1.1));
  t.Tap("replay");
  t.Tap("home");
  t.Seconds(0.5);  // rateUs is bouncing in
  EXPECT_GT(t.Get("rateUs").Position().x, 3);
  EXPECT_LT(t.Get("rateUs").Position().x, 5);
  t.Tap("rateUs");
  t.Tap("home");
  EXPECT_EQ(gm().sceneNumber, 0);
  EXPECT_EQ(t.world.sceneIndex(), 10);
  EXPECT_TRUE(t.platform.openedUrls().empty());
  // Once they have all come in, each answers.
  t.WaitForButtons();
  t.Tap("rateUs");
  ASSERT_TRUE(AnswerGate(t, true));
  EXPECT_EQ(t.platform.openedUrls().size(), 1u);
  t.Tap("home");
  EXPECT_EQ(gm().sceneNumber, 11);
}

TEST(Stage9, TheDriverPlaysItFromAScriptBackToStageOne) {
  const std::string log = ::testing::TempDir() + std::to_string(::getpid()) + "_stage9.log";
  RunResult r = RunSpudworks(std::string("--headless --scene 10 --log '") + log + "' --script '" +
                             SPUD_TEST_DIR + "/scripts/stage9_play.txt'");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string scenes[] = {R"({"scene":10,"name":"stage9"})",
                                R"({"scene":1,"name":"loading"})",
                                R"({"scene":2,"name":"stage1"})"};
  std::size_t at = 0;
  for (const std::string& s : scenes) {
    at = r.out.find(s, at);
    ASSERT_NE(at, std::string::npos) << s << "\n" << r.out;
  }
  EXPECT_NE(
      r.out.find(
          R"("name":"rateUs","scene":"stage9","active":true,"tag":"Untagged","position":[3.0,0.9,0.0])"),
      std::string::npos)
      << r.out;
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find(" log  Button Comes in the Scene \n"), std::string::npos) << text.str();
  EXPECT_EQ(text.str().find(" error "), std::string::npos) << text.str();
}

TEST(Stage9, PassesItsSceneCheck) {
  RunResult r = RunSpudworks("--check-scenes");
  EXPECT_NE(r.out.find("ok     10 stage9"), std::string::npos) << r.out << r.err;
}

// A stage's play script from tests/scripts, without its closing lines about the Next button,
// which the whole game adds itself; empty if the stage has none.
std::string StagePlay(int stage) {
  std::ifstream in(std::string(SPUD_TEST_DIR) + "/scripts/stage" + std::to_string(stage) +
                   "_play.txt");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  while (!lines.empty() && (lines.back().empty() || lines.back()[0] == '#' ||
                            lines.back() == "tap next" || lines.back() == "dump next"))
    lines.pop_back();
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// The whole game from the main menu: play, then every stage as its own script plays it, each
// Next tap through the loading screen, and stage 9's replay back to stage 1.
TEST(WholeGame, FromTheMainMenuThroughAllNineStagesAndReplayBackToStageOne) {
  std::string script = "wait 1\ntap play\nwait 4.2\nscene\n";
  for (int stage = 1; stage <= 9; ++stage) {
    const std::string play = StagePlay(stage);
    ASSERT_FALSE(play.empty()) << "stage " << stage << " has no play script";
    script += play;
    if (stage < 9) script += "tap next\nwait 4.1\nscene\n";
  }
  const std::string base = ::testing::TempDir() + std::to_string(::getpid()) + "_game";
  std::ofstream(base + ".txt") << script;
  RunResult r = RunSpudworks("--headless --scene mainmenu --log '" + base + ".log' --script '" +
                             base + ".txt'");
  ASSERT_EQ(r.code, 0) << r.err;

  std::vector<int> scenes;
  const std::string mark = R"({"scene":)";
  for (std::size_t at = r.out.find(mark); at != std::string::npos; at = r.out.find(mark, at + 1))
    scenes.push_back(std::stoi(r.out.substr(at + mark.size())));
  EXPECT_EQ(scenes, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 1, 2})) << r.out;

  std::ifstream in(base + ".log");
  std::stringstream text;
  text << in.rdbuf();
  const std::string log = text.str();
  std::size_t at = 0;
  for (int stage = 1; stage <= 9; ++stage) {
    at = log.find(std::string(" log ") + StageTableRow(stage).endLog + "\n", at);
    ASSERT_NE(at, std::string::npos) << "stage " << stage << "'s end\n" << log;
  }
  EXPECT_EQ(log.find(" error "), std::string::npos) << log;
}

}  // namespace
}  // namespace spud
