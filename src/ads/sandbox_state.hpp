// Inside the sandbox ad networks: what they hold and what is on screen. Shared by the network
// logic (sandbox_ads.cpp) and the drawing and pointer handling (sandbox_view.cpp).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ads/consent_store.hpp"
#include "ads/sandbox_ads.hpp"

namespace spud {

// One primary full-screen ad; the ad object points at it.
struct SandboxAd {
  std::string kind;  // "interstitial", "rewarded", "app-open"
  std::string unit;
  FullScreenAd* ad = nullptr;  // null once destroyed
  bool shown = false;
  int creative = 0;
};

// One banner view.
struct SandboxBanner {
  std::string unit;
  AdSize size;
  AdPosition position = AdPosition::Bottom;
  BannerView* view = nullptr;  // null once destroyed
  bool loaded = false;
  bool visible = true;
  int creative = 0;
  unsigned loadGeneration = 0;  // a new load or a destroy makes older refreshes void
  bool mrec() const { return size == AdSize::MediumRectangle(); }
};

// The full-screen ad on screen.
struct SandboxShowing {
  bool active = false;
  bool secondary = false;
  std::string kind;  // "interstitial", "rewarded", "app-open"
  std::string unit;  // the ad unit, or the secondary placement
  bool rewarded = false;
  double since = 0;
  int creative = 0;
  bool rewardGiven = false;
  std::shared_ptr<SandboxAd> ad;  // primary
  std::function<void(const Reward&)> onReward;
  SecondaryShowListener* listener = nullptr;  // secondary
};

// What a press started on.
enum class SandboxTarget { None, Close, AdBody, Yes, No, Banner };

struct AdSandbox::State {
  State(AdSandbox& owner, AdSandboxSettings s, Log& l, const Platform& p, SettingsStore* game);

  // Seconds until a network answers.
  double Latency();
  bool Online() const;
  bool LoadFails(unsigned kind) const { return (settings.loadFails & kind) != 0; }
  // Raises "Sandbox ads: <what> failed (--ads-show-throw)" if the kind's shows are to fail.
  void ThrowIfShowFails(unsigned kind, const std::string& what) const;
  bool Modal() const { return consentForm || inspector || showing.active; }
  // Puts a full-screen ad on screen.
  void StartShowing(SandboxShowing show);
  // Takes the full-screen ad off the screen and tells its network.
  void CloseShowing();
  // Answers the consent form.
  void AnswerConsent(bool yes);
  // Watched long enough for the reward, or to count as completed.
  double WatchSeconds() const { return showing.rewarded ? 6.0 : 3.0; }
  bool Watched() const { return queue.now() >= showing.since + WatchSeconds() - 1e-9; }
  bool CloseAvailable() const { return queue.now() >= showing.since + 3.0 - 1e-9; }
  // A banner's load, then its refresh a minute later.
  void LoadBanner(const std::shared_ptr<SandboxBanner>& banner);
  void AnswerBanner(const std::weak_ptr<SandboxBanner>& banner, unsigned generation, bool refresh);

  AdSandbox& owner;
  AdSandboxSettings settings;
  Log& log;
  const Platform& platform;
  std::mt19937 random;
  AdEventQueue queue;
  std::unique_ptr<PrimaryAdNetwork> primary;
  std::unique_ptr<SecondaryAdNetwork> secondary;
  std::unique_ptr<ConsentSdk> consent;

  // Primary network.
  bool primaryInitialized = false;
  int initFailuresLeft = 0;
  bool raiseOnMainThread = false;
  bool iosPause = false;
  RequestConfiguration configuration;
  std::vector<std::shared_ptr<SandboxBanner>> banners;
  std::vector<std::pair<int, std::function<void(AppState)>>> appHandlers;
  int nextHandle = 1;
  int nextCreative = 0;

  // Secondary network.
  enum class SecondaryInit { No, Running, Done } secondaryInit = SecondaryInit::No;
  bool secondaryTestMode = false;
  std::set<std::string> secondaryLoaded;
  int secondaryConsent = -1;

  // Consent SDK.
  std::unique_ptr<SettingsStore> ownStore;  // when the game's store is not used
  ConsentStore store;
  std::optional<ConsentStatus> kept;    // the answer kept from an earlier run
  std::optional<ConsentStatus> status;  // set by this run's update or answer
  bool consentForm = false;
  ConsentCallback formDone;

  // Screen.
  SandboxShowing showing;
  bool inspector = false;
  Vec2 screen{1280, 720};
  bool pressed = false;  // a press was taken and its release is still to come
  Vec2 lastPointer;      // where the pointer was last seen
  SandboxTarget pressTarget = SandboxTarget::None;
};

}  // namespace spud
