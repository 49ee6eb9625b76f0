// The ad placement facade QuillAdHandler: the once-only consent hand-over and the forwarding
// of each placement to the manager, or nothing without one.
#include <gtest/gtest.h>

#include "ads/fake_ads.hpp"
#include "fixtures/ads_world.hpp"

namespace spud {
namespace {

// The parameter is the value of the second call, so the test covers both a repeat of the first
// answer and a contrary one.
class FacadeConsent : public ::testing::TestWithParam<bool> {};

TEST_P(FacadeConsent, OnlyTheFirstInitializeSdkOfARunCounts) {
  FakeAds fake;
  ScopedAdSdks installed(fake);
  GameManager::ResetForNewRun();
  QuillAdHandler::initializeSDK(true);
  QuillAdHandler::initializeSDK(GetParam());
  EXPECT_TRUE(GameConstants::firstTimeCheck);
  // The whole call list is compared, so a second consent call or any other SDK call would fail the
  // test too.
  EXPECT_EQ(fake.calls, std::vector<std::string>{"secondary.SetMetaData gdpr consent=true"});
  GameManager::ResetForNewRun();  // a new run asks again
  QuillAdHandler::initializeSDK(false);
  EXPECT_EQ(fake.Count("secondary.SetMetaData gdpr consent=false"), 1);
}

INSTANTIATE_TEST_SUITE_P(SecondValue, FacadeConsent, ::testing::Values(true, false));

// Neither fake SDKs nor a manager are set up here, and still the first-time flag must be set.
TEST(Facade, InitializeSdkNeedsNeitherManagerNorSdks) {
  GameManager::ResetForNewRun();
  QuillAdHandler::initializeSDK(true);
  EXPECT_TRUE(GameConstants::firstTimeCheck);
}

using Placement = void (*)();

// Placements share one signature, which lets the test below run through them in a loop;
// initializeSDK takes an argument and is tested separately.
const Placement kEveryPlacement[] = {&QuillAdHandler::ShowOpenAd,
                                     &QuillAdHandler::showMREC,
                                     &QuillAdHandler::hideMREC,
                                     &QuillAdHandler::showSuccessInterstitial,
                                     &QuillAdHandler::showPlayButtonInterstitial,
                                     &QuillAdHandler::showExitInterstitial,
                                     &QuillAdHandler::showFailureInterstitial,
                                     &QuillAdHandler::showPauseInterstitial,
                                     &QuillAdHandler::hideBanner,
                                     &QuillAdHandler::showBanner,
                                     &QuillAdHandler::loadRewaredVideo,
                                     &QuillAdHandler::showRewardedVideo};

TEST(Facade, WithoutAManagerEveryPlacementDoesNothing) {
  FakeAds fake;
  ScopedAdSdks installed(fake);
  // A manager left behind by an earlier test would make the loop prove nothing, so the test stops
  // here if there is one.
  ASSERT_EQ(AdCalls::instance, nullptr);
  for (Placement p : kEveryPlacement) p();
  EXPECT_EQ(fake.calls, std::vector<std::string>{});
}

TEST(Facade, TheFiveInterstitialsAreOneCall) {
  const Placement interstitials[] = {
      &QuillAdHandler::showSuccessInterstitial, &QuillAdHandler::showPlayButtonInterstitial,
      &QuillAdHandler::showExitInterstitial, &QuillAdHandler::showFailureInterstitial,
      &QuillAdHandler::showPauseInterstitial};
  for (Placement p : interstitials) {
    // A fresh world for each placement keeps the time at 1 s and the counts at one; in a shared
    // world the second placement would add to the first one's calls.
    FakeAds fake;
    AdsWorld t(fake);
    ASSERT_TRUE(t.LoadStartup());
    t.Real(1);  // in the first 7 s: the secondary network serves it, the primary one loads
    p();
    EXPECT_EQ(fake.Count("secondary.Show Interstitial_Android"), 1);
    EXPECT_EQ(fake.Count("primary.Load interstitial"), 1);
  }
}

TEST(Facade, ShowBannerAndTheRewardedPlacementsHaveNoEffect) {
  FakeAds fake;
  AdsWorld t(fake);
  ASSERT_TRUE(t.LoadStartup());
  // By 8 s the delayed requests of the 7 s mark are out, so calls they make cannot be mistaken for
  // an effect of the three placements.
  t.Real(8);
  const std::size_t calls = fake.calls.size(), lines = t.log.lines().size();
  QuillAdHandler::showBanner();
  QuillAdHandler::loadRewaredVideo();
  QuillAdHandler::showRewardedVideo();
  // Another second gives delayed work time to show up before the totals are compared.
  t.Real(1);
  EXPECT_EQ(fake.calls.size(), calls);
  EXPECT_EQ(t.log.lines().size(), lines);
}

}  // namespace
}  // namespace spud
