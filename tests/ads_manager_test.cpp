// The ad manager AdCalls with the scripted fake SDKs: start-up and consent, the one
// initialisation and its real-time retry, each ad kind's cycle, and failures caught.
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/fake_ads.hpp"
#include "fixtures/ads_world.hpp"

namespace spud {
namespace {

using Lines = std::vector<std::string>;

// The lines of `all` that are in `wanted`, in the order written.
Lines Only(const Lines& all, const Lines& wanted) {
  // Whole lines are compared and repeats are kept, so a caller can check both the order of lines
  // and how often they came, while unrelated log lines do not disturb it.
  Lines out;
  for (auto& l : all)
    if (std::find(wanted.begin(), wanted.end(), l) != wanted.end()) out.push_back(l);
  return out;
}

TEST(AdManagerStart, ConfiguresThePrimaryNetworkForChildrenAndUsesSampleUnits) {
  // The fake is declared before the world in these tests: locals are destroyed in reverse order,
  // so the world goes first while the SDKs it calls still exist.
  FakeAds fake;
  AdsWorld t(fake);
  // Settings passed to LoadStartup override single fields of the manager. TestAds is left on here,
  // so the rewarded unit given must not reach the network.
  ASSERT_TRUE(t.LoadStartup({{"Nirel_Rewarded_Android", "real-rewarded"}}));
  // Start-up goes through callbacks that need time to pass; one second is enough for them and
  // still well before the 7 s mark.
  t.Real(1);
  EXPECT_TRUE(fake.iosPauseOnBackground);
  EXPECT_TRUE(fake.raiseOnMainThread);
  EXPECT_EQ(fake.configuration.testDeviceIds, (std::vector<std::string>{"SIMULATOR", ""}));
  EXPECT_TRUE(fake.configuration.tagForChildDirectedTreatment);
  EXPECT_TRUE(fake.configuration.tagForUnderAgeOfConsent);
  EXPECT_EQ(fake.Count("consent.RequestConsentInfoUpdate under-age [SIMULATOR] []"), 1);
  // TestAds replaces the units by the network's samples.
  EXPECT_EQ(fake.Count("primary.Load rewarded sample-units/rewarded"), 1);
  EXPECT_EQ(fake.Count("primary.Load app-open sample-units/app-open"), 1);
  EXPECT_EQ(fake.Count("secondary.Initialize 5550001 test"), 1);
}

TEST(AdManagerStart, KeepsItsOwnUnitsWithoutTestAds) {
  FakeAds fake;
  AdsWorld t(fake);
  ASSERT_TRUE(t.LoadStartup({{"TestAds", false}, {"Nirel_Rewarded_Android", "unit-r"}}));
  t.Real(1);
  EXPECT_EQ(fake.Count("primary.Load rewarded unit-r"), 1);
  EXPECT_EQ(fake.Count("secondary.Initialize 5550001"), 1);
  // Count matches part of a call, so the line above would also count a call ending in "test"; this
  // one rules that out.
  EXPECT_EQ(fake.Count("secondary.Initialize 5550001 test"), 0);
}

// The road from launch to StartOpenAd, by network and consent.
struct StartCase {
  const char* name;
  bool network;
  bool consentEarlier;      // the consent SDK allows ads at start
  bool allowedAfter;        // ... and after this run's update
  const char* updateError;  // null: the update succeeds
  int inits;                // primary initialisations
  // Two behaviours whose names differ only in the first letter. In the cases below Loading is
  // started when there is no network, and loading once the primary network is initialised; offline
  // with earlier consent starts both.
  int Loading, loading;     // StartOpenAd calls
  int noAdsSignal;          // the consent controller's "no ads" step
  Lines lines;              // these lines, in this order, among the consent and init lines
};

// The filter for the cases: a line named here that a case does not list makes it fail, while other
// log lines are ignored.
const Lines kStartLines = {"Zentro Mobile Ads gathering consent.",
                           "Zentro Mobile Ads consent updated: Obtained",
                           "Zentro Mobile Ads consent updated: Refused",
                           "Failed to gather consent with error: boom",
                           "Zentro Mobile Ads Initializing.",
                           "Zentro Mobile Ads initialization complete."};

class AdManagerStartRoad : public ::testing::TestWithParam<StartCase> {};

// Consent from an earlier run starts the initialisation before this run's update, and the update's
// completion must not start a second one, hence a single init in that case. Without it the
// initialisation waits for the update. A failed update does not block it as long as the SDK still
// allows ads; if it does not, the "no ads" step runs instead.
TEST_P(AdManagerStartRoad, GoesOnAsConsentAndNetworkAllow) {
  const StartCase& c = GetParam();
  FakeAds fake;
  fake.script.canRequestAdsAtStart = c.consentEarlier;
  fake.script.canRequestAdsAfterUpdate = c.allowedAfter;
  fake.script.statusAfterUpdate = c.allowedAfter ? ConsentStatus::Obtained : ConsentStatus::Refused;
  // Building a string from a null pointer is undefined, so the script keeps its own default when
  // the case has no error.
  if (c.updateError) fake.script.updateError = std::string(c.updateError);
  AdsWorld t(fake);
  // Set before the start-up scene loads, because the road is chosen while it starts.
  t.platform.SetNetworkReachable(c.network);
  ASSERT_TRUE(t.LoadStartup());
  t.Real(2);
  EXPECT_EQ(fake.Count("primary.Initialize"), c.inits);
  EXPECT_EQ(fake.Count("secondary.Initialize"), c.inits);
  EXPECT_EQ(t.Loading()->started, c.Loading);
  EXPECT_EQ(t.loading()->started, c.loading);
  EXPECT_EQ(t.Loading()->noAds, c.noAdsSignal);
  EXPECT_EQ(Only(t.Lines(), kStartLines), c.lines);
  // The update is asked for once with a network and not at all without one, even when consent is
  // held from earlier.
  EXPECT_EQ(fake.Count("consent.RequestConsentInfoUpdate"), c.network ? 1 : 0);
  if (c.updateError) {
    EXPECT_TRUE(t.LoggedError("Failed to gather consent with error: boom"));
  }
}

// The fields are positional. The four numbers after the error text are inits, Loading, loading and
// noAdsSignal: "OfflineFirstRun" with 0, 1, 0, 0 initialises nothing and starts only Loading.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdManagerStartRoad,
    ::testing::Values(
        StartCase{"OfflineFirstRun", false, false, true, nullptr, 0, 1, 0, 0, {}},
        StartCase{
            "OfflineConsentedEarlier",
            false,
            true,
            true,
            nullptr,
            1,
            1,
            1,
            0,
            {"Zentro Mobile Ads Initializing.", "Zentro Mobile Ads initialization complete."}},
        StartCase{"ConsentedEarlierInitialisesOnce",
                  true,
                  true,
                  true,
                  nullptr,
                  1,
                  0,
                  1,
                  0,
                  {"Zentro Mobile Ads Initializing.", "Zentro Mobile Ads gathering consent.",
                   "Zentro Mobile Ads initialization complete.",
                   "Zentro Mobile Ads consent updated: Obtained"}},
        StartCase{
            "ConsentGivenNow",
            true,
            false,
            true,
            nullptr,
            1,
            0,
            1,
            0,
            {"Zentro Mobile Ads gathering consent.", "Zentro Mobile Ads consent updated: Obtained",
             "Zentro Mobile Ads Initializing.", "Zentro Mobile Ads initialization complete."}},
        StartCase{
            "ConsentRefused",
            true,
            false,
            false,
            nullptr,
            0,
            0,
            0,
            1,
            {"Zentro Mobile Ads gathering consent.", "Zentro Mobile Ads consent updated: Refused"}},
        StartCase{
            "ConsentErrorButAdsAllowed",
            true,
            false,
            true,
            "boom",
            1,
            0,
            1,
            0,
            {"Zentro Mobile Ads gathering consent.", "Failed to gather consent with error: boom",
             "Zentro Mobile Ads Initializing.", "Zentro Mobile Ads initialization complete."}},
        StartCase{
            "ConsentErrorAndNoAds",
            true,
            false,
            false,
            "boom",
            0,
            0,
            0,
            1,
            {"Zentro Mobile Ads gathering consent.", "Failed to gather consent with error: boom"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(AdManagerStart, MissingStartupBehavioursAreSkipped) {
  FakeAds fake;
  AdsWorld t(fake);
  ASSERT_TRUE(t.LoadStartup());
  // The loading behaviour goes with this object before any time has passed, so the manager finds
  // nobody to start when initialisation completes and must still finish.
  t.world.Destroy(*t.world.FindQuiet("Splash2"));
  t.Real(2);
  EXPECT_EQ(t.world.FindBehaviour("loading"), nullptr);
  EXPECT_TRUE(t.Logged("Zentro Mobile Ads initialization complete."));
}

TEST(AdManagerStart, WithoutAConsentControllerGatheringFailsClearly) {
  FakeAds fake;
  // With ads allowed after the update, an error in gathering would not stop the initialisation, as
  // the case "ConsentErrorButAdsAllowed" shows; refusing them keeps the last count at 0.
  fake.script.canRequestAdsAfterUpdate = false;
  AdsWorld t(fake);
  // Splash exists but carries no ConsentController, so the setting names an object of the wrong
  // kind rather than a missing one.
  ASSERT_TRUE(t.LoadStartup({{"_consentController", "Splash"}}));
  t.Real(1);
  EXPECT_TRUE(t.LoggedError(
      "Failed to gather consent with error: AdCalls: _consentController names no object with a "
      "ConsentController"));
  EXPECT_EQ(fake.Count("primary.Initialize"), 0);
}

TEST(AdManagerLifetime, ASecondManagerLeavesTheFirstIntact) {
  FakeAds fake;
  AdsWorld t(fake);
  ASSERT_TRUE(t.LoadStartup());
  t.Real(9);  // initialised, and the remaining ads requested after 7 s
  AdCalls* first = t.manager();
  ASSERT_NE(first, nullptr);
  // Two banners and the medium rectangle.
  ASSERT_EQ(fake.banners().size(), 3u);
  const std::size_t callsBefore = fake.calls.size();

  // The scene brings a manager of its own, which has to give way without touching the static
  // instance, the banners or the SDKs that the first one holds.
  ASSERT_TRUE(t.LoadStartup());  // the start-up scene again
  t.Real(1);
  int managers = 0;
  // Destroyed objects may still be in the list, so they are left out of the count.
  for (auto& o : t.world.objects())
    if (!o->destroyed() && o->Get<AdCalls>()) ++managers;
  EXPECT_EQ(managers, 1);
  EXPECT_EQ(t.manager(), first);
  EXPECT_EQ(t.world.FindBehaviour<AdCalls>(), first);
  EXPECT_EQ(fake.banners().size(), 3u);
  // Nothing was destroyed, loaded or initialised again.
  EXPECT_EQ(std::vector<std::string>(fake.calls.begin() + static_cast<long>(callsBefore),
                                     fake.calls.end()),
            std::vector<std::string>{});
  // The facade still reaches the first manager, and the interstitial it loaded before the second
  // start is shown.
  QuillAdHandler::showSuccessInterstitial();
  EXPECT_EQ(fake.Count("interstitial.Show"), 1);
}

TEST(AdManagerLifetime, SurvivesSceneLoadsAndItsDelayedRequestsRunOn) {
  FakeAds fake;
  AdsWorld t(fake);
  ASSERT_TRUE(t.LoadStartup());
  t.Real(1);
  SceneData empty;
  empty.name = "other";
  // Replaces the start-up scene at 1 s, while the 7 s wait is running. After 7 more seconds the
  // clock is at 8, so the banner request can only have come from a manager and a wait that
  // outlived their scene.
  t.world.ReplaceScene(empty, 5);
  t.Real(7);
  ASSERT_NE(t.manager(), nullptr);
  EXPECT_TRUE(t.Logged("Banner Ad 1 Req"));
}

// The inner block ends the world before the checks. isInitialized has three states: no value
// before a start or after a failure, false while the initialisation runs, and true when it is
// done; teardown must return it to no value, not to false.
TEST(AdManagerLifetime, TeardownClearsTheStaticState) {
  {
    FakeAds fake;
    AdsWorld t(fake);
    ASSERT_TRUE(t.LoadStartup());
    t.Real(1);
    EXPECT_EQ(AdCalls::isInitialized(), std::optional<bool>(true));
  }
  EXPECT_EQ(AdCalls::instance, nullptr);
  EXPECT_EQ(AdCalls::isInitialized(), std::nullopt);
}

TEST(AdManagerInit, RemainingAdsComeSevenSecondsAfterInitialisation) {
  FakeAds fake;
  AdsWorld t(fake);
  ASSERT_TRUE(t.LoadStartup());
  // Checked on both sides of the mark: nothing at 6.5 s, everything at 7.5 s.
  t.Real(6.5);
  EXPECT_EQ(fake.Count("primary.Load interstitial"), 0);
  EXPECT_EQ(fake.Count("primary.CreateBannerView"), 0);
  t.Real(1);
  EXPECT_EQ(Only(t.Lines(), {"Loading the interstitial ad1.", "Banner Ad 1 Req",
                             "Big Banner Ad Req", "Banner Ad 2 Req"}),
            (Lines{"Loading the interstitial ad1.", "Banner Ad 1 Req", "Big Banner Ad Req",
                   "Banner Ad 2 Req"}));
  // The number that ends each call is the ad position: 1 is the bottom and 4 the bottom left, the
  // medium rectangle's place.
  EXPECT_EQ(fake.Count("primary.CreateBannerView sample-units/banner 320x50 0"), 1);
  EXPECT_EQ(fake.Count("primary.CreateBannerView sample-units/banner 300x250 4"), 1);
  EXPECT_EQ(fake.Count("primary.CreateBannerView sample-units/banner 320x50 1"), 1);
}

TEST(AdManagerInit, SmartBannersAndOneBannerBySettings) {
  FakeAds fake;
  AdsWorld t(fake);
  // Position 9 is out of range and falls back to 1 with an error in the log, which is why the
  // smart banner below is created at 1.
  ASSERT_TRUE(t.LoadStartup({{"_bannerType", 1}, {"TwoBanners", false}, {"_bannerPosition1", 9}}));
  t.Real(8);
  EXPECT_EQ(fake.Count("primary.CreateBannerView sample-units/banner smart 1"), 1);
  EXPECT_EQ(fake.Count("primary.CreateBannerView"), 2);  // banner 1 and the medium rectangle
  EXPECT_TRUE(
      t.LoggedError("AdCalls: banner position 9 is not an ad position (0 to 6); using 1 (bottom)"));
}

// Retries follow real time, whatever the game's time scale does.
class AdManagerRetry : public ::testing::TestWithParam<double> {};

// Attempts fall at 0, 5, 10 and 15 s. The checks stand at 4.9 s (one attempt), 5.1 s (two) and
// 15.5 s (four). The second argument of Real is the game's time scale; a retry that waited in game
// time would not come at scale 0 and would come too often at scale 10.
TEST_P(AdManagerRetry, FailingInitialisationIsRetriedEveryFiveRealSeconds) {
  FakeAds fake;
  fake.script.initAlwaysFails = true;
  AdsWorld t(fake);
  ASSERT_TRUE(t.LoadStartup());
  t.Real(4.9, GetParam());
  EXPECT_EQ(fake.Count("primary.Initialize"), 1);
  // A failed attempt clears the state instead of leaving it at false, which would mean an
  // initialisation still running.
  EXPECT_EQ(AdCalls::isInitialized(), std::nullopt);
  t.Real(0.2, GetParam());
  EXPECT_EQ(fake.Count("primary.Initialize"), 2);
  t.Real(10.4, GetParam());
  EXPECT_EQ(fake.Count("primary.Initialize"), 4);
  EXPECT_EQ(fake.Count("secondary.Initialize"), 4);  // a retry starts the secondary network too
  EXPECT_EQ(t.Count("Zentro Mobile Ads initialization failed."), 4);
  EXPECT_EQ(t.loading()->started, 0);
}

// Frozen, normal and tenfold game time must give the same counts.
INSTANTIATE_TEST_SUITE_P(TimeScales, AdManagerRetry, ::testing::Values(0.0, 1.0, 10.0));

// The first failure has already set a retry for 5 s. The two extra requests at 1 s must neither
// add retries nor push that one back: at 5.5 s there are two attempts, and at 10.5 s three. A wait
// restarted at 1 s would end at 6 s and leave the first count at one.
TEST(AdManagerInit, OnlyOneRetryIsPending) {
  FakeAds fake;
  fake.script.initAlwaysFails = true;
  AdsWorld t(fake);
  ASSERT_TRUE(t.LoadStartup());
  t.Real(1);
  t.manager()->InitializeWithTimeDelay();
  t.manager()->InitializeWithTimeDelay();
  t.Real(4.5);
  EXPECT_EQ(fake.Count("primary.Initialize"), 2);
  t.Real(5);
  EXPECT_EQ(fake.Count("primary.Initialize"), 3);
}

// Attempts at 0 and 5 s fail and the one at 10 s succeeds, so loading starts once, at about 10 s.
// The tolerance covers the time that the callbacks and frames take.
TEST(AdManagerInit, SucceedsAfterKFailuresAndStartsTheStartupOnce) {
  FakeAds fake;
  fake.script.initFailures = 2;
  AdsWorld t(fake);
  ASSERT_TRUE(t.LoadStartup());
  t.Real(11);
  EXPECT_EQ(fake.Count("primary.Initialize"), 3);
  EXPECT_EQ(t.loading()->started, 1);
  EXPECT_NEAR(t.loading()->startedAt, 10, 0.2);
  EXPECT_EQ(AdCalls::isInitialized(), std::optional<bool>(true));
}

TEST(AdManagerInit, AHeldInitialisationMeetsTheConsentCompletionInOne) {
  FakeAds fake;
  fake.script.canRequestAdsAtStart = true;
  // The fake leaves the initialisation open until FinishInit, which creates the overlap that a
  // quick SDK would hide.
  fake.script.holdInit = true;
  AdsWorld t(fake);
  ASSERT_TRUE(t.LoadStartup());
  t.Real(1);  // consent completes while the initialisation is still running
  // False here means started but not finished; the consent completion has to see that and not
  // begin a second initialisation.
  EXPECT_EQ(AdCalls::isInitialized(), std::optional<bool>(false));
  EXPECT_EQ(fake.Count("primary.Initialize"), 1);
  fake.FinishInit(true);
  t.Real(0.1);
  EXPECT_EQ(t.loading()->started, 1);
  EXPECT_EQ(fake.Count("primary.Initialize"), 1);
}

// ---- Interstitial ----

struct InterstitialCase {
  // One showing of an interstitial: the state it meets, then the exact SDK calls and log lines it
  // must cause.
  const char* name;
  bool primaryHeld;  // wait past 7 s so that the primary interstitial has loaded
  bool canShow;
  bool secondaryUp;
  bool throws;
  Lines calls;  // the SDK calls that showInterstitial made
  Lines lines;  // the lines it wrote
};

class AdManagerInterstitial : public ::testing::TestWithParam<InterstitialCase> {};

TEST_P(AdManagerInterstitial, ShowsThePrimaryOrFallsBack) {
  const InterstitialCase& c = GetParam();
  FakeAds fake;
  fake.script.secondaryInitFails = !c.secondaryUp;
  AdsWorld t(fake);
  ASSERT_TRUE(t.LoadStartup());
  // At 9 s the primary interstitial requested at 7 s has loaded; at 1 s it has not been requested
  // yet, so the show must fall back.
  t.Real(c.primaryHeld ? 9 : 1);
  fake.script.canShow = c.canShow;
  // Both networks are set to throw, so whichever one the case reaches is the one that fails.
  if (c.throws) fake.script.throwOnShow = {"interstitial", "secondary"};
  // Sizes are taken right before the show, so the comparison below leaves out the start-up's calls
  // and lines.
  const std::size_t calls = fake.calls.size(), lines = t.log.lines().size();
  QuillAdHandler::showSuccessInterstitial();
  EXPECT_EQ(Lines(fake.calls.begin() + static_cast<long>(calls), fake.calls.end()), c.calls);
  EXPECT_EQ(t.LinesFrom(lines), c.lines);
}

// When the primary ad is absent or cannot show, the secondary network is used and then a new
// primary one is loaded; an ad held but unable to show is destroyed first. With the secondary
// network down, its placement is loaded rather than shown. A throwing show ends the request: the
// case "ThrowingFallbackIsCaught" has no calls, not even the primary load that would normally
// follow.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdManagerInterstitial,
    ::testing::Values(
        InterstitialCase{"PrimaryReady",
                         true,
                         true,
                         true,
                         false,
                         {"interstitial.Show sample-units/interstitial"},
                         {}},
        InterstitialCase{"FirstSevenSecondsSecondaryUp",
                         false,
                         true,
                         true,
                         false,
                         {"secondary.Show Interstitial_Android",
                          "primary.Load interstitial sample-units/interstitial"},
                         {"Loading the interstitial ad1.", "Nirel not Loaded"}},
        InterstitialCase{
            "FirstSevenSecondsSecondaryDown",
            false,
            true,
            false,
            false,
            {"secondary.Load Interstitial_Android",
             "primary.Load interstitial sample-units/interstitial"},
            {"No Interstital was Loaded", "Loading the interstitial ad1.", "Nirel not Loaded"}},
        InterstitialCase{"HeldButCannotShow",
                         true,
                         false,
                         true,
                         false,
                         {"secondary.Show Interstitial_Android",
                          "interstitial.Destroy sample-units/interstitial",
                          "primary.Load interstitial sample-units/interstitial"},
                         {"Loading the interstitial ad1.", "Nirel not Loaded"}},
        InterstitialCase{
            "ThrowingShowIsCaught", true, true, true, true, {}, {"fake interstitial show failure"}},
        InterstitialCase{"ThrowingFallbackIsCaught",
                         false,
                         true,
                         true,
                         true,
                         {},
                         {"fake secondary show failure"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(AdManagerInterstitialCycle, TheNextInterstitialLoadsAfterAClose) {
  FakeAds fake;
  AdsWorld t(fake);
  ASSERT_TRUE(t.LoadStartup());
  t.Real(9);
  QuillAdHandler::showSuccessInterstitial();
  EXPECT_EQ(fake.shown(), "interstitial sample-units/interstitial");
  t.Real(0.5);
  fake.CloseShown();
  // The close is handled over the next frames, and the replacement needs time to load before the
  // second show.
  t.Real(0.5);
  EXPECT_EQ(
      Only(t.Lines(), {"Interstitial ad1 full screen content closed.",
                       "Loading the interstitial ad1.", "Interstitial ad1 loaded with response : "})
          .size(),
      5u);  // loaded at 7 s, then closed, loading, loaded
  // The closed ad is released and one replacement is loaded, so with the load at 7 s there are two
  // loads for one destroy.
  EXPECT_EQ(fake.Count("interstitial.Destroy"), 1);
  EXPECT_EQ(fake.Count("primary.Load interstitial"), 2);
  QuillAdHandler::showSuccessInterstitial();
  EXPECT_EQ(fake.Count("interstitial.Show"), 2);
}

TEST(AdManagerInterstitialCycle, AFailedLoadLeavesTheSlotEmptyUntilTheNextShow) {
  FakeAds fake;
  fake.script.failLoads = {"interstitial"};
  AdsWorld t(fake);
  ASSERT_TRUE(t.LoadStartup());
  t.Real(9);
  EXPECT_TRUE(t.LoggedError("interstitial ad1 failed to load an ad with error : No fill."));
  EXPECT_EQ(fake.Count("primary.Load interstitial"), 1);
  // Unlike a failed initialisation, a failed load is not retried on a timer; the next request to
  // show is what loads again.
  t.Real(5);
  EXPECT_EQ(fake.Count("primary.Load interstitial"), 1);  // no load of its own
  QuillAdHandler::showSuccessInterstitial();
  EXPECT_EQ(fake.Count("primary.Load interstitial"), 2);
}

TEST(AdManagerInterstitialCycle, SecondaryShowsReloadTheirPlacement) {
  FakeAds fake;
  AdsWorld t(fake);
  ASSERT_TRUE(t.LoadStartup());
  // At 1 s the primary interstitial has not been requested, which sends the show to the secondary
  // network.
  t.Real(1);
  QuillAdHandler::showSuccessInterstitial();
  t.Real(0.1);
  fake.CloseShown();
  t.Real(0.1);
  EXPECT_EQ(Only(t.Lines(), {"VornikAds OnVornikAdsShowStart", "Vornik Int completed",
                             "VornikAds OnVornikAdsShowComplete"}),
            (Lines{"VornikAds OnVornikAdsShowStart", "Vornik Int completed",
                   "VornikAds OnVornikAdsShowComplete"}));
  // The first load belongs to the start-up and the second follows this show, so the placement is
  // filled again for the next one.
  EXPECT_EQ(fake.Count("secondary.Load Interstitial_Android"), 2);
}

// ---- Rewarded ----

struct RewardedCase {
  // One rewarded request: the conditions it meets, how often each action must run, and the lines
  // it writes before it returns.
  const char* name;
  double wait;        // seconds before the request
  bool primaryFails;  // primary rewarded loads fail
  bool secondaryUp;
  bool canShow;
  bool throws;
  bool userSkips;  // the secondary show ends skipped
  int successes, failures;
  Lines lines;  // the request's own lines
};

class AdManagerRewarded : public ::testing::TestWithParam<RewardedCase> {};

TEST_P(AdManagerRewarded, RunsTheRightAction) {
  const RewardedCase& c = GetParam();
  FakeAds fake;
  // Set before the start-up because the rewarded ad is loaded then, whereas canShow and the
  // throwing below concern only the moment of showing.
  if (c.primaryFails) fake.script.failLoads = {"rewarded"};
  fake.script.secondaryInitFails = !c.secondaryUp;
  fake.script.completion =
      c.userSkips ? ShowCompletionState::Skipped : ShowCompletionState::Completed;
  AdsWorld t(fake);
  ASSERT_TRUE(t.LoadStartup());
  t.Real(c.wait);
  fake.script.canShow = c.canShow;
  if (c.throws) fake.script.throwOnShow = {"rewarded"};
  int successes = 0, failures = 0;
  const std::size_t lines = t.log.lines().size();
  // The counters are captured by reference, so they show how often each action ran, and a double
  // reward would be noticed.
  t.manager()->ShowRewardedAd([&] { ++successes; }, [&] { ++failures; });
  EXPECT_EQ(t.LinesFrom(lines), c.lines);
  EXPECT_EQ(failures, c.failures);  // a failure is told at once
  t.Real(0.1);
  // Every case gets the same reward and close, also those with no ad on screen, so an action that
  // runs wrongly or late shows up in the counts.
  fake.EarnReward();
  fake.CloseShown();
  t.Real(0.1);
  EXPECT_EQ(successes, c.successes);
  // Checked again after the close, since a failure must not be reported a second time or after a
  // reward.
  EXPECT_EQ(failures, c.failures);
}

// The two networks differ in when they reward: the primary one when the reward is earned, the
// secondary one when its show ends, even if skipped. A loaded primary ad that cannot show, or
// whose show throws, runs neither action and does not fall back to the secondary network. With
// nothing to show on either, a new primary load begins and the failure action runs.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdManagerRewarded,
    ::testing::Values(
        RewardedCase{"NothingLoadedNoSecondaryFailsAtOnceAndLoads",
                     1,
                     true,
                     false,
                     true,
                     false,
                     false,
                     0,
                     1,
                     {"Adcall Show Rewarded Video Called", "Inside Vornik Rewarded Show",
                      "Loading the rewarded ad.", "Inside Vornik Rewarded Failed"}},
        RewardedCase{"SecondaryRewardsEvenWhenSkipped",
                     1,
                     true,
                     true,
                     true,
                     false,
                     true,
                     1,
                     0,
                     {"Adcall Show Rewarded Video Called", "Inside Vornik Rewarded Show",
                      "Vornik Rewarded Show"}},
        RewardedCase{"PrimaryRewardsWhenEarned",
                     1,
                     false,
                     true,
                     true,
                     false,
                     false,
                     1,
                     0,
                     {"Adcall Show Rewarded Video Called", "Nirel Can Show Rewarded true"}},
        RewardedCase{"LoadedButCannotShowRunsNeither",
                     1,
                     false,
                     true,
                     false,
                     false,
                     false,
                     0,
                     0,
                     {"Adcall Show Rewarded Video Called"}},
        RewardedCase{"ThrowingShowIsCaught",
                     1,
                     false,
                     true,
                     true,
                     true,
                     false,
                     0,
                     0,
                     {"Adcall Show Rewarded Video Called", "fake rewarded show failure",
                      "Inside Show Rewarded Exception"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(AdManagerRewardedCycle, AClosedRewardedAdIsReplaced) {
  FakeAds fake;
  AdsWorld t(fake);
  ASSERT_TRUE(t.LoadStartup());
  t.Real(1);
  // Both actions are empty, so the manager has to cope with a reward that nobody listens for.
  t.manager()->ShowRewardedAd({}, {});
  t.Real(0.1);
  fake.EarnReward();
  t.Real(0.1);
  EXPECT_TRUE(t.Logged("Rewarded Ad Reward Given"));
  fake.CloseShown();
  t.Real(0.2);
  // The first loading line is the start-up's. The second comes before the closed line, so the
  // replacement is already being requested when the close is logged.
  EXPECT_EQ(
      Only(t.Lines(), {"Loading the rewarded ad.", "Rewarded ad full screen content closed."}),
      (Lines{"Loading the rewarded ad.", "Loading the rewarded ad.",
             "Rewarded ad full screen content closed."}));
  EXPECT_EQ(fake.Count("rewarded.Destroy"), 1);
  EXPECT_EQ(fake.Count("primary.Load rewarded"), 2);
  EXPECT_FALSE(t.LoggedError("Rewarded ad failed to load an ad with error : No fill."));
}

// ---- Medium rectangle and banners ----

TEST(AdManagerBigBanner, ShowBeforeAnyLoadDoesNothingAndLoadingHidesIt) {
  FakeAds fake;
  AdsWorld t(fake);
  ASSERT_TRUE(t.LoadStartup());
  t.Real(1);
  QuillAdHandler::showMREC();  // nothing requested yet
  QuillAdHandler::hideMREC();
  // The prefix "mrec." matches whatever might be done to the rectangle, so neither show nor hide
  // may touch one that does not exist yet.
  EXPECT_EQ(fake.Count("mrec."), 0);
  t.Real(7);
  // Returns a copy of the rectangle's state, so it is called again after each step; a copy kept
  // from before would not change. If none is found the test is marked as failed and goes on with
  // an empty record.
  auto mrec = [&] {
    for (auto& b : fake.banners())
      if (b.size == AdSize::MediumRectangle()) return b;
    ADD_FAILURE() << "no medium rectangle";
    return FakeAds::BannerInfo{};
  };
  EXPECT_TRUE(mrec().loaded);
  EXPECT_FALSE(mrec().visible);  // shown only when asked
  EXPECT_EQ(mrec().position, AdPosition::BottomLeft);
  EXPECT_TRUE(t.Logged("Big Banner Ad Loaded"));
  QuillAdHandler::showMREC();
  EXPECT_TRUE(mrec().visible);
  // Stands for the network putting a new ad in a banner that already exists; the manager's
  // reaction arrives over the next frames, hence the short wait.
  fake.RefreshBanners();
  t.Real(0.1);
  EXPECT_FALSE(mrec().visible);  // every new load hides it again
  QuillAdHandler::showMREC();
  QuillAdHandler::hideMREC();
  EXPECT_FALSE(mrec().visible);
}

TEST(AdManagerBigBanner, AThrowingShowIsCaught) {
  FakeAds fake;
  AdsWorld t(fake);
  ASSERT_TRUE(t.LoadStartup());
  t.Real(8);
  // Set once the rectangle is there, so the show is really tried. An exception that got out of
  // showMREC would fail the test before the log is checked.
  fake.script.throwOnShow = {"mrec"};
  QuillAdHandler::showMREC();
  EXPECT_TRUE(t.Logged("fake mrec show failure"));
}

TEST(AdManagerBanners, HideBannerRemovesBothForTheRestOfTheRun) {
  FakeAds fake;
  AdsWorld t(fake);
  ASSERT_TRUE(t.LoadStartup());
  t.Real(8);
  ASSERT_EQ(fake.banners().size(), 3u);
  // Removal is final: showBanner right after it and a full minute of waiting bring neither banner
  // back, and the medium rectangle, which has its own show and hide, is left alone.
  QuillAdHandler::hideBanner();
  QuillAdHandler::showBanner();
  t.Real(60);
  ASSERT_EQ(fake.banners().size(), 1u);
  EXPECT_EQ(fake.banners()[0].size, AdSize::MediumRectangle());
  EXPECT_EQ(fake.Count("banner.Destroy"), 2);
  // The manager must have let go of both banners, or this second call would destroy them again and
  // raise the count to four.
  QuillAdHandler::hideBanner();  // nothing left to destroy
  EXPECT_EQ(fake.Count("banner.Destroy"), 2);
}

TEST(AdManagerBanners, AFailingRemoveIsCaught) {
  FakeAds fake;
  AdsWorld t(fake);
  ASSERT_TRUE(t.LoadStartup());
  t.Real(8);
  fake.script.throwOnDestroy = true;
  // The first destroy throws inside the manager, which must log the message and keep the exception
  // from the caller.
  QuillAdHandler::hideBanner();
  EXPECT_TRUE(t.Logged("fake banner destroy failure"));
}

// ---- App-open ----

TEST(AdManagerAppOpen, NothingReadyLogsLoadsAndDoesNotShowLater) {
  FakeAds fake;
  // The start-up loads an app-open ad by itself; making that load fail is what leaves the slot
  // empty.
  fake.script.failLoads = {"app-open"};
  AdsWorld t(fake);
  ASSERT_TRUE(t.LoadStartup());
  t.Real(1);
  EXPECT_TRUE(t.LoggedError("app open ad failed to load an ad with error : No fill."));
  fake.script.failLoads.clear();
  // The request finds nothing, logs the error and starts the second load. That load must only fill
  // the slot: an ad that appeared as soon as it was ready could interrupt play.
  QuillAdHandler::ShowOpenAd();
  EXPECT_TRUE(t.LoggedError("App open ad is not ready yet."));
  EXPECT_EQ(fake.Count("primary.Load app-open"), 2);
  t.Real(1);
  EXPECT_TRUE(t.Logged("App open ad loaded with response : "));
  EXPECT_EQ(fake.Count("app-open.Show"), 0);
  QuillAdHandler::ShowOpenAd();
  EXPECT_TRUE(t.Logged("Showing app open ad."));
  EXPECT_EQ(fake.Count("app-open.Show"), 1);
  // An ad counts as used from the moment it is shown, not from its close; the third load, after
  // the close, makes one available again.
  EXPECT_FALSE(t.manager()->IsAppOpenAdAvailable());  // shown once
  fake.CloseShown();
  t.Real(0.2);
  EXPECT_TRUE(t.Logged("App open ad full screen content closed."));
  EXPECT_EQ(fake.Count("primary.Load app-open"), 3);
  EXPECT_TRUE(t.manager()->IsAppOpenAdAvailable());
}

TEST(AdManagerAppOpen, AThrowingShowIsCaught) {
  FakeAds fake;
  AdsWorld t(fake);
  ASSERT_TRUE(t.LoadStartup());
  t.Real(1);
  // The ad loaded during the first second is held, so the request gets past the availability check
  // and writes its line before the show throws.
  fake.script.throwOnShow = {"app-open"};
  QuillAdHandler::ShowOpenAd();
  EXPECT_TRUE(t.Logged("Showing app open ad."));
  EXPECT_TRUE(t.Logged("fake app-open show failure"));
}

TEST(AdManagerAppOpen, ForegroundShowsAHeldAdDuringTheNextFrame) {
  FakeAds fake;
  AdsWorld t(fake);
  ASSERT_TRUE(t.LoadStartup());
  t.Real(1);
  // Going to the background is logged but shows nothing, even though an ad is held.
  t.manager()->OnAppStateChanged(AppState::Background);
  t.Real(0.1);
  EXPECT_TRUE(t.Logged("App State is Background"));
  EXPECT_EQ(fake.Count("app-open.Show"), 0);
  t.manager()->OnAppStateChanged(AppState::Foreground);
  // The handler only notes the change and the work is done in a later frame, so there is no show
  // yet when it returns; 0.05 s later there is one.
  EXPECT_EQ(fake.Count("app-open.Show"), 0);
  t.Real(0.05);
  EXPECT_TRUE(t.Logged("App State is Foreground"));
  EXPECT_EQ(fake.Count("app-open.Show"), 1);
  // The handler is not attached to the network's notifier.
  fake.RaiseAppState(AppState::Foreground);
  t.Real(0.1);
  // The count stays at one because the state raised through the fake network has no handler of the
  // manager to reach.
  EXPECT_EQ(t.Count("App State is Foreground"), 1);
  EXPECT_EQ(fake.Count("primary.AddAppStateHandler"), 0);
}

// ---- Inspector, privacy options, secondary callbacks ----

TEST(AdManagerTools, InspectorAndPrivacyOptionsReport) {
  FakeAds fake;
  AdsWorld t(fake);
  ASSERT_TRUE(t.LoadStartup());
  t.Real(1);
  t.manager()->OpenAdInspector();
  t.manager()->OpenPrivacyOptions();
  t.Real(0.1);
  // The first privacy form ran without an error; the script is changed only now, so one test sees
  // both the success line and the failure line.
  fake.script.privacyFormError = std::string("no form");
  t.manager()->OpenPrivacyOptions();
  t.Real(0.1);
  EXPECT_TRUE(t.Logged("Opening ad Inspector."));
  EXPECT_TRUE(t.Logged("Ad Inspector opened successfully."));
  EXPECT_TRUE(t.Logged("Privacy form opened successfully."));
  EXPECT_TRUE(t.LoggedError("Failed to show consent privacy form with error: no form"));
}

TEST(AdManagerTools, SecondaryCallbacksLogTheirLines) {
  FakeAds fake;
  AdsWorld t(fake);
  ASSERT_TRUE(t.LoadStartup());
  t.Real(1);
  AdCalls& m = *t.manager();
  // The callbacks are called directly, not through the fake, and the list below must match
  // everything logged from here on, in order.
  const std::size_t from = t.log.lines().size();
  m.OnInitializationFailed(SecondaryInitError::Internal, "x");
  m.OnVornikAdsAdLoaded("p");
  m.OnVornikAdsFailedToLoad("p", SecondaryLoadError::NoFill, "x");
  m.OnVornikAdsShowFailure("Rewarded_Android", SecondaryShowError::NotReady, "x");
  m.OnVornikAdsShowStart("p");
  m.OnVornikAdsShowClick("p");
  // For a placement that is not one of the manager's own, completion writes just the general line;
  // an interstitial's completion adds "Vornik Int completed".
  m.OnVornikAdsShowComplete("other", ShowCompletionState::Completed);
  EXPECT_EQ(t.LinesFrom(from),
            (Lines{"VornikAds OnInitializationFailed", "VornikAds OnVornikAdsAdLoaded",
                   "VornikAds OnVornikAdsFailedToLoad", "VornikAds OnVornikAdsShowFailure",
                   "VornikAds OnVornikAdsShowStart", "VornikAds OnVornikAdsShowClick",
                   "VornikAds OnVornikAdsShowComplete"}));
}

TEST(AdManagerTools, ShowVornikInterstitialNamesTheGame) {
  FakeAds fake;
  AdsWorld t(fake);
  ASSERT_TRUE(t.LoadStartup());
  t.Real(1);
  // This goes straight to the secondary network instead of trying the primary one first. The
  // number in the log line is the game identifier that the secondary network was initialised with.
  t.manager()->showVornikInterstitial();
  EXPECT_TRUE(t.Logged("Showing Vornik Ad: 5550001"));
  EXPECT_EQ(fake.Count("secondary.Show Interstitial_Android"), 1);
}

}  // namespace
}  // namespace spud
