// The ad manager's life: creation, start, consent, initialisation and its retry, the
// secondary network's callbacks, the ad inspector, privacy options and app state.
// The ad kinds themselves are in ad_calls_formats.cpp.
#include "ads/ad_calls.hpp"

#include <exception>

#include "ads/consent_controller.hpp"
#include "engine/world.hpp"

namespace spud {

// Runs the ad manager from creation to destruction, with one live manager per run held in a static
// pointer. OnStart configures the primary network, starts it at once if consent already allows,
// and then gathers consent, which can start it too. Success loads the rewarded and app-open ads
// first and the rest after a delay, while failure schedules a retry. SDK results arrive through
// the Pump call in OnUpdate. Callbacks capture a weak pointer to life_ and do nothing once the
// manager is gone.
AdCalls* AdCalls::instance = nullptr;
const std::vector<std::string> AdCalls::TestDeviceIds = {"SIMULATOR", ""};
// Static, so it outlives the object that set it; OnDestroy has to reset it, or a later manager
// would take the network for already started.
std::optional<bool> AdCalls::_isInitialized;

void RegisterAdClasses(Registry& r) {
  r.Add<ConsentController>("ConsentController");
  r.Add<AdCalls>("AdCalls");
}

void AdCalls::Describe(ClassBuilder<AdCalls>& c) {
  // These strings are the names by which scene data sets the fields and buttons reach the steps,
  // so renaming one breaks the scenes that use it. PostInitialization also relies on the step name
  // InitializeRemainingAds.
  c.field("VornikIdAndroid", &AdCalls::VornikIdAndroid)
      .field("myRewPlacementId", &AdCalls::myRewPlacementId)
      .field("myIntPlacementId", &AdCalls::myIntPlacementId)
      .field("Nirel_Banner_Android1", &AdCalls::Nirel_Banner_Android1)
      .field("Nirel_Banner_Android2", &AdCalls::Nirel_Banner_Android2)
      .field("Nirel_Interstitial_Android", &AdCalls::Nirel_Interstitial_Android)
      .field("Nirel_Big_Banner_Android", &AdCalls::Nirel_Big_Banner_Android)
      .field("Nirel_Rewarded_Android", &AdCalls::Nirel_Rewarded_Android)
      .field("Nirel_App_Open_ID1", &AdCalls::Nirel_App_Open_ID1)
      .field("_bannerType", &AdCalls::_bannerType)
      .field("_bannerPosition1", &AdCalls::_bannerPosition1)
      .field("_bannerPosition2", &AdCalls::_bannerPosition2)
      .field("TestAds", &AdCalls::TestAds)
      .field("TwoBanners", &AdCalls::TwoBanners)
      .field("_consentController", &AdCalls::_consentController,
             {.behaviour = "ConsentController"});
  // Public operations, for scene buttons.
  c.step("ShowAppOpenAd", &AdCalls::ShowAppOpenAd)
      .step("showBigBanner", &AdCalls::showBigBanner)
      .step("hideBigBanner", &AdCalls::hideBigBanner)
      .step("showInterstitial", &AdCalls::showInterstitial)
      .step("RemoveBanner", &AdCalls::RemoveBanner)
      .step("InitializeRemainingAds", &AdCalls::InitializeRemainingAds)
      .step("LoadAppOpenAd", &AdCalls::LoadAppOpenAd)
      .step("CreateAndLoadRewardedAd", &AdCalls::CreateAndLoadRewardedAd)
      .step("RequestBigBanner", &AdCalls::RequestBigBanner)
      .step("loadVornikInterstitial", &AdCalls::loadVornikInterstitial)
      .step("loadVornikRewarded", &AdCalls::loadVornikRewarded)
      .step("ShowBanner", &AdCalls::ShowBanner)
      .step("showVornikInterstitial", &AdCalls::showVornikInterstitial)
      .step("OpenAdInspector", &AdCalls::OpenAdInspector)
      .step("OpenPrivacyOptions", &AdCalls::OpenPrivacyOptions);
}

void AdCalls::LogInfo(std::string text) const {
  world().log().Info(std::move(text));
}
void AdCalls::LogError(std::string text) const {
  world().log().Error(std::move(text));
}

// The second catch takes whatever is not a std::exception, so nothing thrown by the call gets past
// this point. True means only that the call did not throw, not that an ad was shown.
bool AdCalls::Guarded(const std::function<void()>& call) const {
  try {
    call();
    return true;
  } catch (const std::exception& e) {
    LogInfo(e.what());
  } catch (...) {
    LogInfo("unknown failure");
  }
  return false;
}

// ---- Creation and start ----

void AdCalls::OnCreate() {
  object().MarkPersistent();
  if (instance) {
    // The start-up scene was loaded again: the first manager keeps its ads and state.
    world().Destroy(object());
    // Returning here leaves sdks_ null and instance untouched in the second copy, so its OnStart
    // and OnUpdate do nothing.
    return;
  }
  instance = this;
  sdks_ = AdSdkSet::Installed();
}

void AdCalls::OnStart() {
  if (instance != this) return;
  // The id is kept rather than the pointer because this manager survives scene loads and the
  // consent object may not; each use looks the object up again.
  if (_consentController) consentObjectId_ = _consentController->id();
  if (!sdks_) {
    LogError("AdCalls: no ad SDKs are installed; the game goes on without ads");
    // Without SDKs no callback will ever come, so the start-up is released here.
    CallStartOpenAd("Loading");
    return;
  }
  if (TestAds) {
    // Replaces the unit ids set in the scene. It has to come before any initialisation, since the
    // ad requests that follow read these fields.
    Nirel_Interstitial_Android = "sample-units/interstitial";
    Nirel_Banner_Android1 = "sample-units/banner";
    Nirel_Banner_Android2 = "sample-units/banner";
    Nirel_Big_Banner_Android = "sample-units/banner";
    Nirel_Rewarded_Android = "sample-units/rewarded";
    Nirel_App_Open_ID1 = "sample-units/app-open";
  }
  PrimaryAdNetwork& primary = sdks_->primary();
  primary.SetiOSAppPauseOnBackground(true);
  primary.SetRaiseAdEventsOnMainThread(true);
  RequestConfiguration configuration;
  configuration.testDeviceIds = TestDeviceIds;
  // A game for children: every request says so.
  configuration.tagForChildDirectedTreatment = true;
  configuration.tagForUnderAgeOfConsent = true;
  // Set before either path below can initialise the network, so that no ad is requested without
  // the child tags.
  primary.SetRequestConfiguration(configuration);
  // Consent settled in an earlier run: initialise at once.
  if (sdks_->consent().CanRequestAds()) InitializeZentroMobileAds();
  // Runs even when the line above has started the network: consent is refreshed on each start, and
  // the second attempt to initialise returns early because _isInitialized already holds a value.
  InitializeZentroMobileAdsConsent();
}

void AdCalls::OnUpdate(float) {
  // The SDKs hand their results and events to this thread here, once a frame.
  if (instance == this && sdks_) sdks_->Pump(world().clock().realTime);
}

void AdCalls::OnDestroy() {
  // Stands before the instance test, so a handler is removed by whichever object attached it.
  if (appStateHandle_ && sdks_) sdks_->primary().RemoveAppStateHandler(*appStateHandle_);
  appStateHandle_.reset();
  if (instance != this) return;  // a second copy leaves the first alone
  DestroyAds();
  // Clears what the SDKs still have queued before instance and the initialisation state are reset
  // for a later manager.
  if (sdks_) sdks_->DropPending();
  instance = nullptr;
  _isInitialized.reset();
}

// Called with "Loading" when there are no SDKs or no network, and with "loading" once the primary
// network is up. The behaviour is found by class name and its StartOpenAd is run through the
// world.
void AdCalls::CallStartOpenAd(const char* behaviourClass) {
  Behaviour* b = world().FindBehaviour(behaviourClass);
  if (!b) return;  // the start-up behaviour is not in the loaded scenes
  world().Run(world().Bind(*b, "StartOpenAd"));
}

// ---- Consent ----

void AdCalls::InitializeZentroMobileAdsConsent() {
  if (!world().platform().networkReachable()) {
    CallStartOpenAd("Loading");
    return;
  }
  LogInfo("Zentro Mobile Ads gathering consent.");
  ConsentController* controller = FindConsentController(world(), consentObjectId_);
  if (!controller) {
    // A missing controller takes the same path as a failed request, so consent stored earlier is
    // still looked at.
    OnConsentGathered(
        std::string("AdCalls: _consentController names no object with a ConsentController"));
    return;
  }
  std::weak_ptr<int> alive = life_;
  controller->GatherConsent([this, alive](std::optional<std::string> error) {
    if (!alive.expired()) OnConsentGathered(std::move(error));
  });
}

void AdCalls::OnConsentGathered(std::optional<std::string> error) {
  if (error)
    LogError("Failed to gather consent with error: " + *error);
  else
    LogInfo(std::string("Zentro Mobile Ads consent updated: ") +
            ConsentStatusName(sdks_->consent().Status()));
  // Checked after an error as well: a failed update does not cancel consent that already allows
  // requests.
  if (sdks_->consent().CanRequestAds()) InitializeZentroMobileAds();
}

void AdCalls::OpenPrivacyOptions() {
  ConsentController* controller = FindConsentController(world(), consentObjectId_);
  if (!controller) {
    LogError(
        "Failed to show consent privacy form with error: "
        "AdCalls: _consentController names no object with a ConsentController");
    return;
  }
  std::weak_ptr<int> alive = life_;
  controller->ShowPrivacyOptionsForm([this, alive](std::optional<std::string> error) {
    if (alive.expired()) return;
    if (error)
      LogError("Failed to show consent privacy form with error: " + *error);
    else
      LogInfo("Privacy form opened successfully.");
  });
}

// ---- Primary initialisation ----

void AdCalls::InitializeZentroMobileAds() {
  if (_isInitialized.has_value() || !sdks_) return;  // running or done
  // Set before Initialize, so that a callback arriving during that call can still overwrite it and
  // a second caller is turned away meanwhile.
  _isInitialized = false;
  LogInfo("Zentro Mobile Ads Initializing.");
  std::weak_ptr<int> alive = life_;
  sdks_->primary().Initialize([this, alive](std::optional<InitializationStatus> status) {
    if (!alive.expired()) OnPrimaryInitialized(std::move(status));
  });
  sdks_->secondary().Initialize(VornikIdAndroid, TestAds, this);
}

void AdCalls::OnPrimaryInitialized(std::optional<InitializationStatus> status) {
  if (!status) {
    LogError("Zentro Mobile Ads initialization failed.");
    // Back to unset before the retry is scheduled; if it stayed false, InitializeZentroMobileAds
    // would return at its first line and the retry would do nothing.
    _isInitialized.reset();
    InitializeWithTimeDelay();
    return;
  }
  LogInfo("Zentro Mobile Ads initialization complete.");
  std::weak_ptr<int> alive = life_;
  sdks_->primary().RunOnMainThread([this, alive] {
    if (!alive.expired()) PostInitialization();
  });
  CallStartOpenAd("loading");
  _isInitialized = true;
}

// For example, a first failure sets the flag and waits 5 s; a second call within that time gets a
// sequence that does nothing, so the caller still receives a valid id but no second attempt is
// queued.
SequenceId AdCalls::InitializeWithTimeDelay() {
  Sequence retry;
  if (!initializedCalled) {
    retry.Do([this] { initializedCalled = true; }).WaitRealtime(5).Do([this] {
      // Cleared before the new attempt, so that if this one fails too, it can schedule the next
      // retry.
      initializedCalled = false;
      InitializeZentroMobileAds();
    });
  } else {
    retry.WaitRealtime(0);  // a retry is already pending
  }
  return world().StartSequence(*this, std::move(retry));
}

void AdCalls::PostInitialization() {
  CreateAndLoadRewardedAd();
  LoadAppOpenAd();
  // Invoked by step name with a delay of 7, which spreads the requests out: rewarded and app-open
  // go first, then the interstitial and banners.
  world().Invoke(*this, "InitializeRemainingAds", 7);
}

void AdCalls::InitializeRemainingAds() {
  RequestInterstitial1();
  RequestBanner1();
  RequestBigBanner();
  if (TwoBanners) RequestBanner2();
}

// ---- Ad inspector and app state ----

void AdCalls::OpenAdInspector() {
  if (!sdks_) return;
  LogInfo("Opening ad Inspector.");
  std::weak_ptr<int> alive = life_;
  sdks_->primary().OpenAdInspector([this, alive](std::optional<AdError> error) {
    if (alive.expired()) return;
    if (error)
      LogInfo("Ad Inspector failed to open with error: " + error->message);
    else
      LogInfo("Ad Inspector opened successfully.");
  });
}

void AdCalls::OnAppStateChanged(AppState state) {
  LogInfo(std::string("App State is ") + AppStateName(state));
  if (!sdks_) return;
  std::weak_ptr<int> alive = life_;
  // Availability is tested when the queued call runs, not when the event arrives, as the ad may
  // have gone in between. The test also keeps ShowAppOpenAd from logging an error when none is
  // held. Other states are only logged.
  sdks_->primary().RunOnMainThread([this, alive, state] {
    if (!alive.expired() && state == AppState::Foreground && IsAppOpenAdAvailable())
      ShowAppOpenAd();
  });
}

// ---- Secondary network callbacks ----

void AdCalls::OnInitializationComplete() {
  // Placements can be loaded only from here on, so both get their first ad now; later ones are
  // loaded as each show completes.
  loadVornikInterstitial();
  loadVornikRewarded();
  LogInfo("VornikAds OnInitializationComplete");
}

void AdCalls::OnInitializationFailed(SecondaryInitError, const std::string&) {
  LogInfo("VornikAds OnInitializationFailed");
}

void AdCalls::OnVornikAdsAdLoaded(const std::string&) {
  LogInfo("VornikAds OnVornikAdsAdLoaded");
}

void AdCalls::OnVornikAdsFailedToLoad(const std::string&, SecondaryLoadError, const std::string&) {
  LogInfo("VornikAds OnVornikAdsFailedToLoad");
}

void AdCalls::OnVornikAdsShowFailure(const std::string&, SecondaryShowError, const std::string&) {
  LogInfo("VornikAds OnVornikAdsShowFailure");
}

void AdCalls::OnVornikAdsShowStart(const std::string&) {
  LogInfo("VornikAds OnVornikAdsShowStart");
}

void AdCalls::OnVornikAdsShowClick(const std::string&) {
  LogInfo("VornikAds OnVornikAdsShowClick");
}

// Tells the two placements apart by id and loads a replacement for the one just used. With the
// default ids, "Rewarded_Android" runs successAction and then loads again, while
// "Interstitial_Android" only loads. Another id is just logged.
void AdCalls::OnVornikAdsShowComplete(const std::string& placement, ShowCompletionState) {
  // The completion state is not looked at: a skipped rewarded show rewards too.
  if (placement == myIntPlacementId) {
    loadVornikInterstitial();
    LogInfo("Vornik Int completed");
  } else if (placement == myRewPlacementId) {
    if (successAction) successAction();
    loadVornikRewarded();
    LogInfo("Vornik Rew completed");
  }
  LogInfo("VornikAds OnVornikAdsShowComplete");
}

void AdCalls::loadVornikInterstitial() {
  // The null test matters because scene buttons can call this step even when no SDKs are
  // installed. Results come back to this object as load listener.
  if (sdks_) sdks_->secondary().Load(myIntPlacementId, this);
}

void AdCalls::loadVornikRewarded() {
  if (sdks_) sdks_->secondary().Load(myRewPlacementId, this);
}

void AdCalls::showVornikInterstitial() {
  if (!sdks_) return;
  Guarded([this] {
    // This return leaves only the lambda, so an uninitialised network means nothing is shown and
    // nothing is logged.
    if (!sdks_->secondary().IsInitialized()) return;
    LogInfo("Showing Vornik Ad: " + VornikIdAndroid);
    sdks_->secondary().Show(myIntPlacementId, this);
  });
}

}  // namespace spud
