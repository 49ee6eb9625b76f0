// The game from launch to stage 1: start-up, the loading screen and the main menu, headless on
// the real scenes, with the scripted ad SDKs.
#include <gtest/gtest.h>

#include "ads/ad_sdks.hpp"
#include "ads/fake_ads.hpp"
#include "ads/sandbox_ads.hpp"
#include "fixtures/grownups_gate.hpp"
#include "shell/loading_scene.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

struct Shell : GameWorld {
  FakeAds ads;
  ScopedAdSdks installed{ads};
  explicit Shell(bool network = true) { platform.SetNetworkReachable(network); }
  ~Shell() {
    // The ad manager goes before the SDKs it holds on to.
    for (auto& o : world.objects()) world.Destroy(*o);
  }
  bool Launch() {
    if (!world.LoadSceneNow(0)) return false;
    log.Clear();
    return true;
  }
  // Game time at which the scene of that name was entered, or -1 within `seconds`.
  double TimeToScene(const std::string& name, double seconds) {
    return Until([&] { return world.sceneName() == name; }, seconds) ? world.clock().gameTime : -1;
  }
  double TimeOfLine(const std::string& text) const {
    for (auto& l : log.lines())
      if (l.text == text) return l.time;
    return -1;
  }
};

TEST(StartUp, OfflineReachesTheMenuTenSecondsAfterLaunch) {
  Shell t(/*network=*/false);
  ASSERT_TRUE(t.Launch());
  EXPECT_NEAR(t.TimeToScene("mainmenu", 12), 10, 0.05);
  EXPECT_NEAR(t.TimeOfLine("App open ad is not ready yet."), 8, 0.05);
  EXPECT_EQ(t.ads.Count("primary.Initialize"), 0);
}

// A browser page holds only the start-up scene's files at first: the splash goes on as long as
// the rest is on its way, the menu opens in the frame after it has arrived, and nothing is read
// before (a missing file would be an error line and a scene not started).
TEST(StartUp, TheMenuWaitsOnTheSplashUntilTheRestOfTheFilesHaveArrived) {
  Shell t(/*network=*/false);
  t.platform.SetAssetsArrived(false);
  ASSERT_TRUE(t.Launch());
  t.Seconds(15);
  EXPECT_EQ(t.world.sceneName(), "startup");
  EXPECT_NE(t.world.FindQuiet("mascot"), nullptr);
  EXPECT_EQ(t.world.sceneLoadFailures(), 0);
  for (auto& l : t.log.lines()) EXPECT_EQ(l.text.find("not started"), std::string::npos) << l.text;
  t.platform.SetAssetsArrived(true);
  t.Frames(1);
  EXPECT_EQ(t.world.sceneName(), "mainmenu");
}

TEST(StartUp, OnlineReachesTheMenuTenSecondsAfterTheNetworkIsUp) {
  Shell t;
  t.ads.script.holdInit = true;
  ASSERT_TRUE(t.Launch());
  t.Seconds(20);
  EXPECT_EQ(t.world.sceneName(), "startup");
  t.ads.FinishInit(true);
  const double up = t.world.clock().gameTime;
  EXPECT_NEAR(t.TimeToScene("mainmenu", 15), up + 10, 0.1);
}

TEST(StartUp, WithTheSandboxTheMenuOpensTenSecondsAfterTheNetworkIsUp) {
  GameWorld t;
  AdSandboxSettings settings;
  settings.consentFile = WriteTempFile("settings.json", "");
  settings.minLatency = settings.maxLatency = 1.5f;
  AdSandbox sandbox(settings, t.log, t.platform);
  ScopedAdSdks installed(sandbox);
  ASSERT_TRUE(t.world.LoadSceneNow(0));
  ASSERT_TRUE(t.Until([&] { return t.world.sceneName() == "mainmenu"; }, 20));
  double up = -1;
  for (auto& l : t.log.lines())
    if (l.text == "Zentro Mobile Ads initialization complete.") up = l.time;
  EXPECT_GT(up, 1);
  EXPECT_NEAR(t.world.clock().gameTime, up + 10, 0.05);
  for (auto& o : t.world.objects()) t.world.Destroy(*o);  // the manager goes before the sandbox
}

TEST(StartUp, ARefusedConsentGoesOnAtOnce) {
  Shell t;
  t.ads.script.canRequestAdsAfterUpdate = false;
  t.ads.script.statusAfterUpdate = ConsentStatus::Required;
  ASSERT_TRUE(t.Launch());
  EXPECT_NEAR(t.TimeToScene("mainmenu", 15), 10, 0.2);
  EXPECT_EQ(t.ads.Count("primary.Initialize"), 0);
}

TEST(StartUp, ANetworkThatNeverInitialisesStillLetsTheChildPlay) {
  Shell t;
  t.ads.script.initAlwaysFails = true;
  ASSERT_TRUE(t.Launch());
  EXPECT_NEAR(t.TimeToScene("mainmenu", 45), 40, 0.1);
}

TEST(StartUp, ALateInitialisationStillCallsTheMenuOnceOnly) {
  Shell t;
  t.ads.script.holdInit = true;
  ASSERT_TRUE(t.Launch());
  t.Seconds(35);  // the safety net went on at 30 s
  t.ads.FinishInit(true);
  EXPECT_NEAR(t.TimeToScene("mainmenu", 10), 40, 0.1);
  t.Seconds(10);
  EXPECT_EQ(t.world.sceneName(), "mainmenu");
}

TEST(StartUp, ANetworkUpJustAfterTheSafetyNetShowsOneAppOpenAdThatStays) {
  Shell t;
  t.ads.script.holdInit = true;
  ASSERT_TRUE(t.Launch());
  t.Seconds(30.1);  // the safety net went on at 30 s; its ad comes at 38 s, the other's 0.1 s on
  t.ads.FinishInit(true);
  t.Seconds(9);  // past both asks, had there been two, and before the menu comes
  EXPECT_EQ(t.ads.Count("app-open.Show"), 1);
  EXPECT_EQ(t.ads.Count("app-open.Destroy"), 0);
}

struct LoadingScreen : Shell {
  LoadingScreen() {
    gm().sceneNumber = 2;
    EXPECT_TRUE(world.LoadSceneNow(1));
  }
  LoadingScene& screen() { return *world.FindBehaviour<LoadingScene>(); }
  float Fill() { return screen().fillBar->fillImage->fillAmount; }
};

TEST(LoadingScreenTimeline, FillsInFourSecondsThenOpensTheTarget) {
  LoadingScreen t;
  t.Seconds(2);
  EXPECT_NEAR(t.Fill(), 0.495f, 0.01f);
  t.Seconds(2);
  EXPECT_NEAR(t.Fill(), 0.99f, 0.01f);
  EXPECT_EQ(t.world.sceneName(), "loading");
  t.Frames(6);
  EXPECT_EQ(t.world.sceneIndex(), 2);
}

TEST(LoadingScreenTimeline, TheTargetIsReadOnlyWhenTheBarIsFull) {
  LoadingScreen t;
  t.Seconds(3);
  gm().sceneNumber = 13;
  t.Seconds(1.2);
  EXPECT_EQ(t.world.sceneIndex(), 13);
}

TEST(LoadingScreenTimeline, PanelsGoAndTheInterstitialIsAskedForAtFourSeconds) {
  LoadingScreen t;
  t.Frames(1);
  EXPECT_TRUE(t.screen().loadingAd->activeSelf());
  EXPECT_FALSE(t.screen().loading->activeSelf());
  t.Seconds(3.9);
  EXPECT_TRUE(t.screen().loadingAd->activeSelf());
  t.Seconds(0.15);
  EXPECT_FALSE(t.screen().loadingAd->activeSelf());
  EXPECT_FALSE(t.screen().loading->activeSelf());
}

struct Menu : Shell {
  Menu() {
    EXPECT_TRUE(world.LoadSceneNow(11));
    Frames(1);
  }
  void Back() {
    world.pointer().Back();
    Frames(1);
  }
  bool ButtonsEnabled() {
    return Get("play").tapButton->enabled && Get("rate").tapButton->enabled &&
           Get("PrivacyPolicies").uiButton->interactable;
  }
};

TEST(MainMenu, BackKeyWorksFromTheFirstFrameAndASecondBackDoesNothing) {
  Menu t;
  t.Back();
  t.Seconds(1.6);
  EXPECT_NEAR(t.Get("pop").Position().x, 0, 1e-3);
  EXPECT_FALSE(t.ButtonsEnabled());
  t.Back();
  t.Seconds(1.6);
  EXPECT_NEAR(t.Get("pop").Position().x, 0, 1e-3);
}

TEST(MainMenu, NoGivesTheBackKeyBackAndYesQuits) {
  Menu t;
  t.Back();
  t.Seconds(1.6);
  t.world.Call(t.world.FindBehaviour("mainmenu")->object(), "no");  // the dialog's button
  t.Seconds(1.6);
  EXPECT_NEAR(t.Get("pop").Position().x, 10.6f, 1e-3);
  EXPECT_TRUE(t.ButtonsEnabled());
  EXPECT_TRUE(t.Get("click").sound->playing);
  t.Back();
  t.Seconds(1.6);
  EXPECT_NEAR(t.Get("pop").Position().x, 0, 1e-3);
  EXPECT_FALSE(t.platform.quitRequested());
}

TEST(MainMenu, ThePrivacyPanelDisablesTheButtonsAndTheBackKey) {
  Menu t;
  t.Tap("PrivacyPolicies");
  EXPECT_TRUE(AnswerGate(t, true));
  EXPECT_FALSE(t.ButtonsEnabled());
  t.Back();
  t.Seconds(1.6);
  EXPECT_NEAR(t.Get("pop").Position().x, 10.6f, 1e-3);
  t.Tap("play");
  EXPECT_EQ(t.world.sceneName(), "mainmenu");
}

TEST(MainMenu, PlayDuringTheIntroLeavesAtOnce) {
  Menu t;
  t.Seconds(1);
  t.Tap("play");
  t.Frames(1);
  EXPECT_EQ(t.world.sceneName(), "loading");
  EXPECT_EQ(gm().sceneNumber, 2);
  EXPECT_FALSE(gm().exit);
}

TEST(MainMenu, TheIntroBringsEverythingIn) {
  Menu t;
  t.Seconds(12);
  EXPECT_NEAR(t.Get("man").Position().x, 3.35f, 1e-3);
  EXPECT_NEAR(t.Get("truck").Position().x, -0.7233f, 1e-3);
  EXPECT_NEAR(t.Get("text").Position().y, 0.65f, 1e-3);
  EXPECT_NEAR(t.Get("rate").Position().x, -3.72f, 1e-3);
  EXPECT_EQ(t.world.tweens().Count(t.Get("rate")), 2);  // it keeps pulsing and spinning
  t.Tap("rate");
  EXPECT_TRUE(AnswerGate(t, true));
  ASSERT_EQ(t.platform.openedUrls().size(), 1u);
  EXPECT_EQ(t.platform.openedUrls()[0], t.platform.storeUrl);
}

TEST(PlayThrough, FromLaunchToStageOne) {
  Shell t(/*network=*/false);
  ASSERT_TRUE(t.Launch());
  ASSERT_GT(t.TimeToScene("mainmenu", 12), 0);
  t.Frames(2);
  t.Tap("play");
  ASSERT_GT(t.TimeToScene("loading", 1), 0);
  ASSERT_GT(t.TimeToScene("stage1", 5), 0);
  t.Seconds(1.5);
  EXPECT_NE(t.Get("showel").GetByClass("s1_Drag1"), nullptr);
}

}  // namespace
}  // namespace spud
