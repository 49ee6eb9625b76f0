// The primary ad network as the game sees it: initialisation, request configuration, banner
// views, full-screen ads (interstitial, rewarded, app-open), the ad inspector, the main-thread
// executor and the app-state notifier. Implemented by the sandbox network and by the test fake.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads/ad_events.hpp"
#include "engine/services.hpp"

namespace spud {

// Where a banner view is anchored on screen; the values are the network's own.
enum class AdPosition {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6
};

// Size of a banner view in density-independent units (1 unit = screen height / 360).
struct AdSize {
  int width = 320;
  int height = 50;
  bool fullWidth = false;  // as wide as the screen, the network chooses the height
  // The standard 320 x 50 banner.
  static AdSize Banner() { return {320, 50, false}; }
  // The 300 x 250 medium rectangle.
  static AdSize MediumRectangle() { return {300, 250, false}; }
  // The full-width banner whose height the network chooses.
  static AdSize SmartBanner() { return {0, 0, true}; }
  friend bool operator==(const AdSize&, const AdSize&) = default;
};

// An ad request; the game adds no targeting of its own.
struct AdRequest {};

// Settings that apply to every request of the app.
struct RequestConfiguration {
  std::vector<std::string> testDeviceIds;
  bool tagForChildDirectedTreatment = false;  // the app is directed at children
  bool tagForUnderAgeOfConsent = false;       // the user is under the age of consent
};

// What a finished initialisation reports: each adapter and whether it is ready.
struct InitializationStatus {
  std::vector<std::pair<std::string, bool>> adapters;
};

// A failure reported by the network; its text form is the message.
struct AdError {
  int code = 0;
  std::string message;
};

// A reward earned by watching a rewarded ad to its end.
struct Reward {
  std::string type;
  double amount = 0;
};

// The application moved to the background or came back.
enum class AppState { Background = 0, Foreground = 1 };
// "Background" or "Foreground".
const char* AppStateName(AppState state);

// A banner or medium-rectangle view. It is on screen from the moment an ad has loaded into it
// until it is hidden or destroyed.
class BannerView {
 public:
  virtual ~BannerView() = default;
  // Requests an ad for the view; OnBannerAdLoaded or OnBannerAdLoadFailed follows.
  virtual void LoadAd(const AdRequest& request) = 0;
  // Shows or hides the view.
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Takes the view off the screen for good and releases it.
  virtual void Destroy() = 0;
  // Raised each time the view reports a loaded ad (also when the network refreshes it).
  AdEvent<> OnBannerAdLoaded;
  // Raised when a load fails.
  AdEvent<const AdError&> OnBannerAdLoadFailed;
};

// What the full-screen ad kinds share: whether they can be shown, their events, Destroy.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  // Whether the ad is loaded, not yet shown and not expired.
  virtual bool CanShowAd() const = 0;
  // Releases the ad; it raises no events afterwards.
  virtual void Destroy() = 0;
  // The ad covered the screen, the user closed it, or it could not open.
  AdEvent<> OnAdFullScreenContentOpened;
  AdEvent<> OnAdFullScreenContentClosed;
  AdEvent<const AdError&> OnAdFullScreenContentFailed;
};

class InterstitialAd : public FullScreenAd {
 public:
  // Shows the ad over the game.
  virtual void Show() = 0;
};

class RewardedAd : public FullScreenAd {
 public:
  // Shows the ad; `onReward` runs when the user has earned the reward.
  virtual void Show(std::function<void(const Reward&)> onReward) = 0;
};

class AppOpenAd : public FullScreenAd {
 public:
  // Shows the ad over the game.
  virtual void Show() = 0;
};

// Receives a loaded ad, or none and an error.
template <class Ad>
using AdLoadCallback = std::function<void(std::unique_ptr<Ad> ad, std::optional<AdError> error)>;

// The primary network's entry points.
class PrimaryAdNetwork {
 public:
  virtual ~PrimaryAdNetwork() = default;
  // iOS only: pause the app while an ad is in the background.
  virtual void SetiOSAppPauseOnBackground(bool pause) = 0;
  // Raise every ad event on the engine's main thread.
  virtual void SetRaiseAdEventsOnMainThread(bool onMainThread) = 0;
  // Settings for every later request.
  virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
  // Starts the network; `done` gets a status on success and none on failure.
  virtual void Initialize(std::function<void(std::optional<InitializationStatus>)> done) = 0;
  // The main-thread executor: runs `action` during the engine's next frame update.
  virtual void RunOnMainThread(std::function<void()> action) = 0;
  // A new, empty banner view for an ad unit, of a size, at an anchor.
  virtual std::unique_ptr<BannerView> CreateBannerView(const std::string& adUnit, AdSize size,
                                                       AdPosition position) = 0;
  // Loads full-screen ads; the callback runs on the main thread.
  virtual void LoadInterstitial(const std::string& adUnit, const AdRequest& request,
                                AdLoadCallback<InterstitialAd> done) = 0;
  virtual void LoadRewarded(const std::string& adUnit, const AdRequest& request,
                            AdLoadCallback<RewardedAd> done) = 0;
  virtual void LoadAppOpen(const std::string& adUnit, Orientation orientation,
                           const AdRequest& request, AdLoadCallback<AppOpenAd> done) = 0;
  // Opens the ad inspector; `done` gets an error when it could not.
  virtual void OpenAdInspector(std::function<void(std::optional<AdError>)> done) = 0;
  // The app-state notifier: adds a handler and returns its handle, or removes one.
  virtual int AddAppStateHandler(std::function<void(AppState)> handler) = 0;
  virtual void RemoveAppStateHandler(int handle) = 0;
};

}  // namespace spud
