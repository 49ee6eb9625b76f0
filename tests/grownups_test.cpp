// The grown-ups' corner on the real menu scene: the gate before the store page and the panel,
// the music and sounds switches (at once, and kept across a restart), the ads answer, and a
// damaged settings file.
#include "shell/grownups.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "fixtures/grownups_gate.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

namespace fs = std::filesystem;

// The menu, with a data folder of the test's own for settings.json.
struct GrownUps : GameWorld {
  static std::string Folder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return ::testing::TempDir() + "grownups_" + std::to_string(::getpid()) + "_" + info->name();
  }
  explicit GrownUps(bool fresh = true) {
    if (fresh) fs::remove_all(Folder());
    fs::create_directories(Folder());
    SoundSettings::Instance().Load(Folder() + "/settings.json", log);
    SoundSettings::Install(world);
    EXPECT_TRUE(world.LoadSceneNow(11));
    Frames(1);
  }
  int Errors() const {
    int n = 0;
    for (auto& l : log.lines()) n += l.level == LogLevel::Error;
    return n;
  }
};

TEST(GrownUpGate, TheRateButtonOpensTheStoreOnlyThroughTheGate) {
  struct Case {
    const char* name;
    int wrong;  // wrong answers before a right one (3: none right)
    bool back;  // the back key closes the gate instead
    std::size_t opened;
  };
  for (const Case& c :
       {Case{"right at once", 0, false, 1}, Case{"right at the third try", 2, false, 1},
        Case{"three wrong", 3, false, 0}, Case{"the back key", 0, true, 0}}) {
    SCOPED_TRACE(c.name);
    GrownUps t;
    t.Tap("rate");
    ASSERT_NE(GrownUpGate::Current(t.world), nullptr);
    EXPECT_TRUE(t.platform.openedUrls().empty());
    for (int i = 0; i < c.wrong; ++i) EXPECT_TRUE(AnswerGate(t, false));
    if (c.back) {
      t.world.pointer().Back();
      t.Frames(2);
    } else if (c.wrong < 3) {
      EXPECT_TRUE(AnswerGate(t, true));
    }
    t.Frames(2);
    EXPECT_EQ(GrownUpGate::Current(t.world), nullptr) << "the gate is closed";
    EXPECT_EQ(t.platform.openedUrls().size(), c.opened);
    EXPECT_NEAR(t.Get("pop").Position().x, 10.6f, 1e-3) << "the gate's back key is not the menu's";
    EXPECT_TRUE(t.Get("play").tapButton->enabled) << "the menu works again";
  }
}

TEST(GrownUpGate, BlocksTheGamesPointerAndBackKeyWhileOpen) {
  GrownUps t;
  t.Tap("PrivacyPolicies");
  ASSERT_NE(GrownUpGate::Current(t.world), nullptr);
  t.Tap("play");
  t.Tap("rate");
  t.world.pointer().Back();
  t.Seconds(2);
  EXPECT_EQ(t.world.sceneName(), "mainmenu") << "play was not reached";
  EXPECT_TRUE(t.platform.openedUrls().empty());
  EXPECT_NEAR(t.Get("pop").Position().x, 10.6f, 1e-3) << "no exit dialog";
  EXPECT_EQ(GrownUpGate::Current(t.world), nullptr) << "the back key closed the gate";
}

TEST(GrownUpPanel, TheSwitchesSilenceAtOnceAndAreKeptAcrossARestart) {
  {
    GrownUps t;
    GameObject& tune = t.world.FindBehaviour("BgSoundController")->object();
    EXPECT_TRUE(tune.sound->playing);
    t.Tap("PrivacyPolicies");
    ASSERT_TRUE(AnswerGate(t, true));
    ASSERT_TRUE(t.Get("policy").activeInHierarchy());
    t.Tap("musicToggle");
    EXPECT_FALSE(tune.sound->playing) << "the tune stops at once";
    t.Tap("soundsToggle");
    t.world.PlaySound(t.Get("click"));
    EXPECT_FALSE(t.Get("click").sound->playing) << "cues stay silent";
    EXPECT_EQ(t.Get("musicToggle").uiButton->label, "Music: off");
    t.Tap("musicToggle");
    EXPECT_TRUE(tune.sound->playing) << "the tune comes back";
    t.Tap("musicToggle");
  }
  GrownUps next(false);
  EXPECT_FALSE(SoundSettings::Instance().music());
  EXPECT_FALSE(SoundSettings::Instance().sounds());
  EXPECT_FALSE(next.world.FindBehaviour("BgSoundController")->object().sound->playing);
  next.Seconds(3);  // the game still plays
  EXPECT_GT(next.Get("man").Position().x, -8);
  SoundSettings::Instance().SetMusic(next.world, true);
  SoundSettings::Instance().SetSounds(next.world, true);
}

TEST(GrownUpSettings, ADamagedFileGivesDefaultsAndOneLogLine) {
  for (const char* text : {"{\"music\": 3}", "not json", "[true]"}) {
    SCOPED_TRACE(text);
    const std::string folder = GrownUps::Folder();
    fs::create_directories(folder);
    std::ofstream(folder + "/settings.json") << text;
    Log log;
    SoundSettings::Instance().Load(folder + "/settings.json", log);
    EXPECT_TRUE(SoundSettings::Instance().music());
    EXPECT_TRUE(SoundSettings::Instance().sounds());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("settings.json"), std::string::npos);
  }
}

}  // namespace
}  // namespace spud
