// The ad manager: the one object that talks to the ad SDKs. It gathers consent, initialises the
// primary and the secondary network, keeps one ad of each kind loaded, shows them when the
// facade asks, and tells the start-up behaviours when the start-up may go on. It survives
// scene loads and exists once per run; a second copy destroys its own object at creation.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/ad_sdks.hpp"
#include "engine/registry.hpp"
#include "engine/timers.hpp"

namespace spud {

// Size of banners 1 and 2 (the manager's `_bannerType` setting holds the value).
enum class AdSizes { Banner = 0, SmartBanner = 1 };

class AdCalls : public Behaviour,
                public SecondaryInitListener,
                public SecondaryLoadListener,
                public SecondaryShowListener {
 public:
  static void Describe(ClassBuilder<AdCalls>& c);

  // ---- Settings, set in the start-up scene ----
  std::string VornikIdAndroid;                               // secondary network's game identifier
  std::string myRewPlacementId = "Rewarded_Android";         // secondary rewarded placement
  std::string myIntPlacementId = "Interstitial_Android";     // secondary interstitial placement
  std::string Nirel_Banner_Android1;                         // primary ad units: banner 1
  std::string Nirel_Banner_Android2;                         // banner 2
  std::string Nirel_Interstitial_Android;                    // interstitial
  std::string Nirel_Big_Banner_Android;                      // medium rectangle
  std::string Nirel_Rewarded_Android;                        // rewarded
  std::string Nirel_App_Open_ID1;                            // app-open
  int _bannerType = static_cast<int>(AdSizes::Banner);       // an AdSizes value
  int _bannerPosition1 = static_cast<int>(AdPosition::Top);  // an AdPosition value
  int _bannerPosition2 = static_cast<int>(AdPosition::Bottom);  // an AdPosition value
  bool TestAds = false;     // the network's sample units, and the secondary test mode
  bool TwoBanners = false;  // banner 2 is requested besides banner 1

  // ---- Static state ----
  // The one manager; set when the first manager is created, cleared when it is destroyed.
  static AdCalls* instance;
  // Test devices of the request configuration and of the consent request.
  static const std::vector<std::string> TestDeviceIds;
  // Primary initialisation: unset (not started or failed), false (running), true (done).
  static std::optional<bool> isInitialized() { return _isInitialized; }

  // The caller's actions of the last ShowRewardedAd.
  std::function<void()> successAction;
  std::function<void()> failAction;

  // ---- Operations ----
  // Shows the app-open ad if one is ready, otherwise logs an error and loads one.
  void ShowAppOpenAd();
  // Shows or hides the medium rectangle once it has loaded.
  void showBigBanner();
  void hideBigBanner();
  // Shows the primary interstitial, or falls back to the secondary network and reloads.
  void showInterstitial();
  // Destroys banners 1 and 2.
  void RemoveBanner();
  // Requests the interstitial, the banners and the medium rectangle.
  void InitializeRemainingAds();
  // Retries the primary initialisation after 5 s of real time, one retry pending at a time.
  SequenceId InitializeWithTimeDelay();
  void LoadAppOpenAd();
  void CreateAndLoadRewardedAd();
  void RequestBigBanner();
  void loadVornikInterstitial();
  void loadVornikRewarded();
  // Whether an app-open ad is held and can be shown.
  bool IsAppOpenAdAvailable() const;
  // Requests banner 1, and banner 2 if TwoBanners.
  void ShowBanner();
  // Shows the secondary interstitial placement if that network is initialised.
  void showVornikInterstitial();
  // Shows a rewarded ad: `Success` runs when it rewards, `Fail` when none can be shown.
  void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail);
  void OpenAdInspector();
  void OpenPrivacyOptions();
  // Handler for the primary network's app-state notifications.
  void OnAppStateChanged(AppState state);

  // ---- Secondary network listener ----
  void OnInitializationComplete() override;
  void OnInitializationFailed(SecondaryInitError error, const std::string& message) override;
  void OnVornikAdsAdLoaded(const std::string& placement) override;
  void OnVornikAdsFailedToLoad(const std::string& placement, SecondaryLoadError error,
                               const std::string& message) override;
  void OnVornikAdsShowFailure(const std::string& placement, SecondaryShowError error,
                              const std::string& message) override;
  void OnVornikAdsShowStart(const std::string& placement) override;
  void OnVornikAdsShowClick(const std::string& placement) override;
  void OnVornikAdsShowComplete(const std::string& placement, ShowCompletionState state) override;

  // ---- Lifecycle ----
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate(float dt) override;
  void OnDestroy() override;

 private:
  void InitializeZentroMobileAds();
  void InitializeZentroMobileAdsConsent();
  void RequestInterstitial1();
  void RequestBanner1();
  void RequestBanner2();
  void BigBannerAdLoaded();
  void RegisterEventHandlers(AppOpenAd& ad);

  void OnConsentGathered(std::optional<std::string> error);
  void OnPrimaryInitialized(std::optional<InitializationStatus> status);
  void PostInitialization();
  void CallStartOpenAd(const char* behaviourClass);
  std::unique_ptr<BannerView> MakeBanner(const std::string& unit, AdSize size, int position);
  void DestroyAds();
  void LogInfo(std::string text) const;
  void LogError(std::string text) const;
  // Runs an SDK call; a failure it raises is caught, its message logged, and false returned.
  bool Guarded(const std::function<void()>& call) const;

  // The consent SDK's controller component; the only setting that is not public.
  GameObject* _consentController = nullptr;
  std::uint64_t consentObjectId_ = 0;  // its object, looked up by id after start

  static std::optional<bool> _isInitialized;

  bool initializedCalled = false;
  std::unique_ptr<InterstitialAd> interstitial1;
  std::unique_ptr<BannerView> bannerView1;
  std::unique_ptr<BannerView> bannerView2;
  std::unique_ptr<BannerView> BigBannerView;
  std::unique_ptr<RewardedAd> rewardedAd;
  std::unique_ptr<AppOpenAd> appOpenAd;
  bool isRewardedAdLoaded = false;
  bool isBigBannerLoaded = false;

  AdSdkSet* sdks_ = nullptr;
  std::optional<int> appStateHandle_;                     // set only if the handler was attached
  std::shared_ptr<int> life_ = std::make_shared<int>(0);  // SDK callbacks check it
};

// Registers AdCalls and ConsentController under their class names.
void RegisterAdClasses(Registry& registry);

}  // namespace spud
