// The grown-ups' corner on the real menu scene: the gate before the store page and the panel,
// the music and sounds switches (at once, and kept across a restart), the ads answer changed
// from the panel (this run and the next start), and a damaged settings file.
#include "shell/grownups.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "ads/ad_sdks.hpp"
#include "ads/consent_store.hpp"
#include "ads/sandbox_ads.hpp"
#include "engine/display.hpp"
#include "engine/pointer.hpp"
#include "engine/settings_store.hpp"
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
    world.SetSettings(&settings);
    SoundSettings::Install(world);
    EXPECT_TRUE(world.LoadSceneNow(11));
    Frames(1);
  }
  ~GrownUps() {
    for (auto& o : world.objects()) world.Destroy(*o);
    world.SetSettings(nullptr);
  }
  SettingsStore settings{Folder() + "/settings.json", &log};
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

// The banners of the top and the bottom of the screen (100 reference pixels each) never cover
// the gate's card: every word and key of it lies between them.
TEST(GrownUpGate, KeepsClearOfTheBanners) {
  GrownUps t;
  t.Tap("rate");
  GrownUpGate* gate = GrownUpGate::Current(t.world);
  ASSERT_NE(gate, nullptr);
  int checked = 0;
  for (auto& o : t.world.objects()) {
    if (o->parent() != &gate->object() || o->name() == "gateDim" || o->name() == "gateCatcher")
      continue;
    SCOPED_TRACE(o->name());
    const UiRect r = o->uiButton    ? o->uiButton->rect
                     : o->fillImage ? o->fillImage->rect
                     : o->text      ? o->text->rect
                                    : UiRect{};
    EXPECT_GE(r.y, 100);
    EXPECT_LE(r.y + r.h, 620);
    ++checked;
  }
  EXPECT_GE(checked, 14) << "the card, three lines, ten keys and the close button";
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
  EXPECT_FALSE(SoundSettings(next.world).music());
  EXPECT_FALSE(SoundSettings(next.world).sounds());
  EXPECT_FALSE(next.world.FindBehaviour("BgSoundController")->object().sound->playing);
  next.Seconds(3);  // the game still plays
  EXPECT_GT(next.Get("man").Position().x, -8);
  EXPECT_EQ(next.Errors(), 0);
}

// The panel's card is drawn in the world and its buttons on the UI layer: on every screen shape
// the buttons lie on the card, below its title band, side by side without overlapping, and stay
// there when a window changes its shape with the panel open.
TEST(GrownUpPanel, TheButtonsLieOnTheCardOnEveryScreenShape) {
  GrownUps t;
  t.Tap("PrivacyPolicies");
  ASSERT_TRUE(AnswerGate(t, true));
  ASSERT_TRUE(t.Get("policy").activeInHierarchy());
  std::map<std::string, float> aspect;
  for (const Vec2 screen : {Vec2{1024, 768}, Vec2{1280, 720}, Vec2{2400, 1080}, Vec2{800, 600}}) {
    SCOPED_TRACE(::testing::PrintToString(screen.x) + "x" + ::testing::PrintToString(screen.y));
    t.world.screenSize = screen;
    t.Frames(1);
    GameObject& card = t.Get("policy");
    const Vec3 c = card.Position();
    const Vec2 half{card.sprite->size.x / 2, card.sprite->size.y / 2};
    const Vec2 topLeft = t.world.WorldToScreen({c.x - half.x, c.y + half.y, 0});
    const Vec2 bottomRight = t.world.WorldToScreen({c.x + half.x, c.y - half.y, 0});
    const float titleBottom =
        t.world.WorldToScreen({0, t.Get("policyTitle").Position().y - 0.21f, 0}).y;
    const float noteTop = t.world.WorldToScreen({0, t.Get("policyNote").Position().y + 0.1f, 0}).y;
    float right = topLeft.x;
    for (const char* name : {"musicToggle", "soundsToggle", "adsAnswer"}) {
      SCOPED_TRACE(name);
      const ScreenRect r = UiToScreen(t.Get(name).uiButton->rect, screen);
      EXPECT_GT(r.x, right) << "inside the card's left edge and right of the button before";
      EXPECT_LT(r.x + r.w, bottomRight.x);
      EXPECT_GT(r.y, titleBottom) << "below the title";
      EXPECT_LT(r.y + r.h, noteTop) << "above the note";
      // The card keeps its shape on every screen, and so do the buttons on it.
      if (!aspect.count(name)) aspect[name] = r.w / r.h;
      EXPECT_NEAR(r.w / r.h, aspect[name], 0.01f);
      right = r.x + r.w;
    }
  }
  t.world.screenSize = {1280, 720};
  t.Frames(1);
  t.Tap("musicToggle");
  EXPECT_EQ(t.Get("musicToggle").uiButton->label, "Music: off")
      << "the placed button answers a tap";
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A press and release at a screen point, one frame each (the sandbox's forms are drawn there).
void TapScreen(GameWorld& t, Vec2 at) {
  t.world.pointer().Press(at);
  t.Frames(1);
  t.world.pointer().Release();
  t.Frames(1);
}

int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The whole game from the start-up scene with the sandbox ads in a region that asks for consent,
// keeping what it keeps where the game does: settings.json in this test process's data folder.
// A second start is the real game, run afterwards on the same data folder.
TEST(GrownUpPanel, ChangingTheAdsAnswerShowsTheFormAndTheNextStartUsesTheNewAnswer) {
  const std::string file = SettingsStore::DefaultPath();
  ASSERT_FALSE(file.empty());
  fs::remove(file);
  {
    GameWorld t;
    SettingsStore settings(file, &t.log);
    t.world.SetSettings(&settings);
    SoundSettings::Install(t.world);
    AdSandboxSettings options;
    std::string error;
    ASSERT_TRUE(ParseAdOption("--ads-consent=required", options, error)) << error;
    options.minLatency = options.maxLatency = 0.5f;
    AdSandbox sandbox(options, t.log, t.platform, &settings);
    ScopedAdSdks installed(sandbox);
    struct ManagerFirst {  // the manager goes before the sandbox, whatever ends the test
      World& world;
      ~ManagerFirst() {
        for (auto& o : world.objects()) world.Destroy(*o);
      }
    } managerFirst{t.world};
    sandbox.InterceptPointer(t.world.pointer());
    sandbox.SetScreenSize(t.world.screenSize);
    ASSERT_TRUE(t.world.LoadSceneNow(0));
    ASSERT_TRUE(t.Until([&] { return sandbox.Describe() == "consent-form"; }, 5));
    TapScreen(t, SandboxConsentYes(t.world.screenSize).Center());
    ASSERT_TRUE(t.Until([&] { return t.world.sceneName() == "mainmenu"; }, 40));
    // The app-open ad that greets the menu, closed as soon as it can be.
    ASSERT_TRUE(t.Until([&] { return sandbox.Describe().find("close") != std::string::npos; }, 10))
        << sandbox.Describe();
    TapScreen(t, SandboxCloseButton(t.world.screenSize).Center());
    t.Seconds(1);
    const std::string ads = sandbox.Describe();
    ASSERT_EQ(ads.find("app-open"), std::string::npos) << ads;
    ASSERT_NE(ads.find("banner"), std::string::npos) << "the ads of this run are up: " << ads;
    auto inits = [&] {
      int n = 0;
      for (auto& l : t.log.lines()) n += l.text == "Zentro Mobile Ads Initializing.";
      return n;
    };
    EXPECT_EQ(inits(), 1);

    // The grown-up turns the music off, then changes the ads answer from the panel.
    t.Tap("PrivacyPolicies");
    ASSERT_TRUE(AnswerGate(t, true));
    ASSERT_TRUE(t.Get("policy").activeInHierarchy());
    t.Tap("musicToggle");
    t.Tap("adsAnswer");
    EXPECT_NE(sandbox.Describe().find("consent-form"), std::string::npos) << "the form again";
    EXPECT_EQ(t.Get("policyNote").text->text, GrownUpTexts::Of(t.world)["changeAdsNote"]);
    t.Tap("musicToggle");  // under the form: the panel does not get it
    EXPECT_FALSE(SoundSettings(t.world).music());
    TapScreen(t, SandboxConsentNo(t.world.screenSize).Center());
    t.Seconds(1);
    EXPECT_EQ(sandbox.Describe().find("consent-form"), std::string::npos);

    // The new answer is kept beside the switch; this run's ads go on as they were started.
    const std::string kept = Slurp(file);
    EXPECT_NE(kept.find("\"adsAnswer\":\"refused\""), std::string::npos) << kept;
    EXPECT_NE(kept.find("\"music\":false"), std::string::npos) << kept;
    EXPECT_EQ(sandbox.Describe(), ads);
    t.Seconds(65);  // past a banner refresh
    EXPECT_EQ(sandbox.Describe(), ads);
    EXPECT_EQ(inits(), 1);
    EXPECT_TRUE(t.Get("policy").activeInHierarchy()) << "the panel stays open";
  }

  const std::string log =
      ::testing::TempDir() + "next_start_" + std::to_string(::getpid()) + ".log";
  const RunResult r = RunSpudworks(
      "--headless --ads-consent=required --ads-latency=0.5 "
      "--seconds 3 --log '" +
      log + "'");
  EXPECT_EQ(r.code, 0) << r.err;
  const std::string next = Slurp(log);
  EXPECT_NE(next.find("Zentro Mobile Ads consent updated: Refused"), std::string::npos) << next;
  EXPECT_EQ(next.find("Zentro Mobile Ads Initializing."), std::string::npos) << next;
  EXPECT_EQ(r.err.find("Settings file"), std::string::npos) << r.err;
  fs::remove(log);
}

// One store, both owners asking (the ads answer and the two switches): a damaged file gives
// their defaults, and one log line in all; the real game says it once as well.
TEST(GrownUpSettings, ADamagedFileGivesDefaultsAndOneLogLine) {
  struct Case {
    const char* text;  // null: a folder in the file's place
    bool sounds;       // what the sounds switch reads
    const char* says;
  };
  for (const Case& c : {
           Case{"{\"music\": 3}", true, "holds a damaged \"music\""},
           Case{"not json", true, "is damaged (not a JSON object)"},
           Case{"[true]", true, "is damaged (not a JSON object)"},
           Case{"{\"music\": \"off\", \"sounds\": 0, \"adsAnswer\": \"maybe\"}", true,
                "holds a damaged"},
           Case{"{\"music\": 3, \"sounds\": false, \"adsAnswer\": \"refused\"}", false,
                "holds a damaged \"music\""},
           Case{nullptr, true, "is not a regular file"},
       }) {
    SCOPED_TRACE(c.text ? c.text : "a folder");
    const std::string folder = GrownUps::Folder();
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string path = folder + "/settings.json";
    if (c.text)
      std::ofstream(path) << c.text;
    else
      fs::create_directory(path);
    GameWorld t;
    SettingsStore settings(path, &t.log);
    t.world.SetSettings(&settings);
    const std::optional<ConsentStatus> answer = ConsentStore(settings).Load();
    EXPECT_TRUE(SoundSettings(t.world).music());
    EXPECT_EQ(SoundSettings(t.world).sounds(), c.sounds);
    EXPECT_EQ(ConsentStore(settings).Load(), answer);
    ASSERT_EQ(t.log.lines().size(), 1u);
    EXPECT_NE(t.log.lines()[0].text.find("settings.json\""), std::string::npos)
        << t.log.lines()[0].text;
    EXPECT_NE(t.log.lines()[0].text.find(c.says), std::string::npos) << t.log.lines()[0].text;
    t.world.SetSettings(nullptr);

    // The game's own file, damaged the same way: one line, and the game plays.
    const std::string own = SettingsStore::DefaultPath();
    fs::remove_all(own);
    fs::create_directories(fs::path(own).parent_path());
    if (c.text)
      std::ofstream(own) << c.text;
    else
      fs::create_directory(own);
    const RunResult r =
        RunSpudworks("--headless --scene mainmenu --ads-consent=required --seconds 1");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Occurrences(r.err, "Settings file \"settings.json\""), 1) << r.err;
    fs::remove_all(own);
  }
}

}  // namespace
}  // namespace spud
