// A scripted fake of the three ad SDKs, for tests. Every call is recorded as a line of text;
// results come at the next Pump (the ad manager pumps once a frame) as the script says; the
// test plays the user (closing an ad, earning a reward) through the Driving functions.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ads/ad_sdks.hpp"

namespace spud {

class FakeAds : public AdSdkSet {
 public:
  FakeAds();
  ~FakeAds() override;
  FakeAds(const FakeAds&) = delete;
  FakeAds& operator=(const FakeAds&) = delete;

  // ---- Script ----
  // Ad kinds in failLoads and throwOnShow: "banner", "mrec", "interstitial", "rewarded",
  // "app-open" (primary) and "secondary" (its placements).
  struct Script {
    int initFailures = 0;          // the next N primary initialisations fail
    bool initAlwaysFails = false;  // every primary initialisation fails
    bool holdInit = false;         // primary initialisation waits for FinishInit
    bool secondaryInitFails = false;
    std::set<std::string> failLoads;    // loads of these kinds fail
    std::set<std::string> throwOnShow;  // Show of these kinds raises a failure
    bool throwOnDestroy = false;        // Destroy of banner views raises a failure
    bool canShow = true;                // loaded full-screen ads report that they can show
    ShowCompletionState completion = ShowCompletionState::Completed;  // secondary shows end so
    // Consent: what the SDK reports before and after an update has answered (with or
    // without an error), and its errors.
    bool canRequestAdsAtStart = false;
    bool canRequestAdsAfterUpdate = true;
    ConsentStatus statusAfterUpdate = ConsentStatus::Obtained;
    std::optional<std::string> updateError;
    std::optional<std::string> privacyFormError;
  } script;

  // ---- Records ----
  std::vector<std::string> calls;  // "primary.Initialize", "interstitial.Show <unit>", ...
  // Number of recorded calls that begin with `prefix`.
  int Count(const std::string& prefix) const;
  RequestConfiguration configuration;
  bool raiseOnMainThread = false;
  bool iosPauseOnBackground = false;
  std::vector<MetaData> metadata;
  bool secondaryInitialized = false;

  // ---- Driving ----
  // Completes a held primary initialisation.
  void FinishInit(bool success);
  // The user closes the full-screen ad on screen (either network's).
  void CloseShown();
  // The user watched the primary rewarded ad on screen to its end.
  void EarnReward();
  // The application went to the background or came back.
  void RaiseAppState(AppState state);
  // Every live banner view reports a newly loaded ad (a refresh).
  void RefreshBanners();
  // Whether a full-screen ad is on screen, and which ("interstitial <unit>", "secondary <p>").
  std::string shown() const;
  // Live banner views: unit, loaded, visible.
  struct BannerInfo {
    std::string unit;
    AdSize size;
    AdPosition position;
    bool loaded;
    bool visible;
  };
  std::vector<BannerInfo> banners() const;

  // ---- AdSdkSet ----
  PrimaryAdNetwork& primary() override;
  SecondaryAdNetwork& secondary() override;
  ConsentSdk& consent() override;
  void Pump(double realNow) override;
  void DropPending() override;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace spud
