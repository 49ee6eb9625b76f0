// The ad manager's ad kinds: banners, the medium rectangle, the interstitial, the rewarded ad
// and the app-open ad. The manager owns every ad object it holds and destroys it before it
// holds another in its place.
#include "ads/ad_calls.hpp"
#include "engine/world.hpp"

namespace spud {

namespace {

// Both parts of a load result are optional, so an ad may be missing with no error given. The log
// line then ends in an empty text instead of the code reading through an empty optional.
std::string ErrorText(const std::optional<AdError>& error) {
  return error ? error->message : std::string();
}

// A template, so that one helper serves the smart pointer of each ad kind. Freeing the C++ object
// does not by itself call the SDK's Destroy, so that call comes first. An empty pointer is left
// alone, which lets callers use this without knowing whether an ad is held.
template <class Ad>
void DestroyHeld(std::unique_ptr<Ad>& ad) {
  if (!ad) return;
  ad->Destroy();
  ad.reset();
}

}  // namespace

void AdCalls::DestroyAds() {
  // Destroy may raise a failure in an SDK; the manager is going anyway.
  Guarded([this] {
    DestroyHeld(interstitial1);
    DestroyHeld(rewardedAd);
    DestroyHeld(appOpenAd);
    DestroyHeld(bannerView1);
    DestroyHeld(bannerView2);
    DestroyHeld(BigBannerView);
  });
}

// ---- Banners ----

std::unique_ptr<BannerView> AdCalls::MakeBanner(const std::string& unit, AdSize size,
                                                int position) {
  // The test is on the plain int, before the cast, so an out-of-range setting never becomes an
  // AdPosition. For example, 7 and -1 are both logged and become Bottom, while 6 passes unchanged.
  if (position < 0 || position > static_cast<int>(AdPosition::Center)) {
    LogError("AdCalls: banner position " + std::to_string(position) +
             " is not an ad position (0 to 6); using 1 (bottom)");
    position = static_cast<int>(AdPosition::Bottom);
  }
  return sdks_->primary().CreateBannerView(unit, size, static_cast<AdPosition>(position));
}

void AdCalls::RequestBanner1() {
  if (!sdks_) return;
  LogInfo("Banner Ad 1 Req");
  // The guard keeps a failure in the old view's Destroy from stopping the new request. The pointer
  // may then still be set, and the assignment below frees the old object.
  Guarded([this] { DestroyHeld(bannerView1); });  // the view it replaces
  // One exact value of _bannerType gives the fixed size; every other value, including unknown
  // ones, gives the smart banner.
  const AdSize size =
      _bannerType == static_cast<int>(AdSizes::Banner) ? AdSize::Banner() : AdSize::SmartBanner();
  bannerView1 = MakeBanner(Nirel_Banner_Android1, size, _bannerPosition1);
  // The network may hand back no view, and then there is nothing to load.
  if (bannerView1) bannerView1->LoadAd(AdRequest{});
}

void AdCalls::RequestBanner2() {
  if (!sdks_) return;
  LogInfo("Banner Ad 2 Req");
  Guarded([this] { DestroyHeld(bannerView2); });  // the view it replaces
  const AdSize size =
      _bannerType == static_cast<int>(AdSizes::Banner) ? AdSize::Banner() : AdSize::SmartBanner();
  bannerView2 = MakeBanner(Nirel_Banner_Android2, size, _bannerPosition2);
  if (bannerView2) bannerView2->LoadAd(AdRequest{});
}

void AdCalls::ShowBanner() {
  // Showing means requesting anew: each call replaces the view rather than revealing the one
  // already held.
  RequestBanner1();
  if (TwoBanners) RequestBanner2();
}

// Takes down the two ordinary banners only; the medium rectangle is kept and has its own hide
// call.
void AdCalls::RemoveBanner() {
  Guarded([this] {
    DestroyHeld(bannerView1);
    DestroyHeld(bannerView2);
  });
}

// ---- Medium rectangle ----

void AdCalls::RequestBigBanner() {
  if (!sdks_) return;
  LogInfo("Big Banner Ad Req");
  DestroyHeld(BigBannerView);
  BigBannerView = sdks_->primary().CreateBannerView(
      Nirel_Big_Banner_Android, AdSize::MediumRectangle(), AdPosition::BottomLeft);
  if (!BigBannerView) return;
  // The handler goes on before LoadAd, so the loaded event cannot come before anyone listens for
  // it.
  BigBannerView->OnBannerAdLoaded.Add([this] { BigBannerAdLoaded(); });
  BigBannerView->LoadAd(AdRequest{});
}

void AdCalls::BigBannerAdLoaded() {
  LogInfo("Big Banner Ad Loaded");
  // Shown only through showBigBanner; every new load hides it again.
  if (BigBannerView) BigBannerView->Hide();
  // Until this is set, showBigBanner and hideBigBanner return at once, even though a view is
  // already held.
  isBigBannerLoaded = true;
}

void AdCalls::showBigBanner() {
  if (!isBigBannerLoaded || !BigBannerView) return;
  Guarded([this] { BigBannerView->Show(); });
}

void AdCalls::hideBigBanner() {
  if (!isBigBannerLoaded || !BigBannerView) return;
  Guarded([this] { BigBannerView->Hide(); });
}

// ---- Interstitial ----

void AdCalls::RequestInterstitial1() {
  if (!sdks_) return;
  // The held ad goes before the new load starts, so nothing can be shown from this slot until the
  // callback delivers.
  DestroyHeld(interstitial1);
  LogInfo("Loading the interstitial ad1.");
  // The result comes later, perhaps after the manager has gone. The weak pointer expires with
  // life_, so the callback must test it before touching a member through `this`.
  std::weak_ptr<int> alive = life_;
  sdks_->primary().LoadInterstitial(
      Nirel_Interstitial_Android, AdRequest{},
      [this, alive](std::unique_ptr<InterstitialAd> ad, std::optional<AdError> error) {
        if (alive.expired() || !ad || error) {
          // An ad can arrive together with an error or after the manager has gone. Nobody will
          // hold it then, so it is destroyed here.
          if (ad) ad->Destroy();
          if (!alive.expired())
            LogError("interstitial ad1 failed to load an ad with error : " + ErrorText(error));
          return;
        }
        LogInfo("Interstitial ad1 loaded with response : ");
        DestroyHeld(interstitial1);  // two loads in flight: the later one replaces the earlier
        interstitial1 = std::move(ad);
        // RequestInterstitial1 destroys the very ad whose event is running. That works because
        // AdEvent::Raise runs a copy of the handlers and does not need the ad afterwards.
        interstitial1->OnAdFullScreenContentClosed.Add([this] {
          LogInfo("Interstitial ad1 full screen content closed.");
          RequestInterstitial1();
        });
      });
}

void AdCalls::showInterstitial() {
  if (!sdks_) return;
  Guarded([this] {
    // The primary ad has first call. When it cannot show, the secondary network is tried if it is
    // initialized; otherwise a secondary load is started for a later call.
    if (interstitial1 && interstitial1->CanShowAd()) {
      interstitial1->Show();
      return;
    }
    if (sdks_->secondary().IsInitialized()) {
      sdks_->secondary().Show(myIntPlacementId, this);
    } else {
      LogInfo("No Interstital was Loaded");
      loadVornikInterstitial();
    }
    // Reached only when the primary ad could not show, so a fresh one is requested here. After a
    // successful show, the closed handler does this instead.
    RequestInterstitial1();
    LogInfo("Nirel not Loaded");
  });
}

// ---- Rewarded ----

void AdCalls::CreateAndLoadRewardedAd() {
  if (!sdks_) return;
  DestroyHeld(rewardedAd);
  LogInfo("Loading the rewarded ad.");
  std::weak_ptr<int> alive = life_;
  sdks_->primary().LoadRewarded(
      Nirel_Rewarded_Android, AdRequest{},
      [this, alive](std::unique_ptr<RewardedAd> ad, std::optional<AdError> error) {
        if (alive.expired() || !ad || error) {
          if (ad) ad->Destroy();
          // Must come before the log line and the flag below, because the flag is a member of the
          // manager.
          if (alive.expired()) return;
          LogError("Rewarded ad failed to load an ad with error : " + ErrorText(error));
          // With the flag down, the next ShowRewardedAd goes to the secondary network.
          isRewardedAdLoaded = false;
          return;
        }
        LogInfo("Rewarded ad loaded with response : ");
        DestroyHeld(rewardedAd);
        rewardedAd = std::move(ad);
        // Set only once the ad is held, since ShowRewardedAd reads the flag first and the pointer
        // after it.
        isRewardedAdLoaded = true;
        rewardedAd->OnAdFullScreenContentClosed.Add([this] {
          CreateAndLoadRewardedAd();
          LogInfo("Rewarded ad full screen content closed.");
        });
      });
}

void AdCalls::ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail) {
  // Both actions are kept in members because the outcome can arrive long after this call returns,
  // from the reward callback or the secondary network's listener. A second call replaces the pair
  // of the first.
  successAction = std::move(Success);
  failAction = std::move(Fail);
  LogInfo("Adcall Show Rewarded Video Called");
  if (!sdks_) {
    if (failAction) failAction();  // no network at all: nothing can reward
    return;
  }
  const bool shown = Guarded([this] {
    if (!isRewardedAdLoaded) {
      LogInfo("Inside Vornik Rewarded Show");
      if (sdks_->secondary().IsInitialized()) {
        // The success action runs from the show-complete callback.
        sdks_->secondary().Show(myRewPlacementId, this);
        LogInfo("Vornik Rewarded Show");
      } else {
        // Neither network can show now, so the caller hears of it at once and a load is started
        // for the next try.
        if (failAction) failAction();
        CreateAndLoadRewardedAd();
        LogInfo("Inside Vornik Rewarded Failed");
      }
      return;
    }
    if (rewardedAd && rewardedAd->CanShowAd()) {
      // The callback reads successAction when the reward comes, not when the show starts, so it
      // runs whichever action was stored last.
      rewardedAd->Show([this](const Reward&) {
        if (successAction) successAction();
        LogInfo("Rewarded Ad Reward Given");
      });
      LogInfo("Nirel Can Show Rewarded true");
    }
    // Loaded once but nothing held that can show: neither action runs.
  });
  if (!shown) LogInfo("Inside Show Rewarded Exception");
}

// ---- App-open ----

void AdCalls::LoadAppOpenAd() {
  if (!sdks_) return;
  DestroyHeld(appOpenAd);
  LogInfo("Loading the app open ad.");
  std::weak_ptr<int> alive = life_;
  sdks_->primary().LoadAppOpen(
      Nirel_App_Open_ID1, Orientation::LandscapeLeft, AdRequest{},
      [this, alive](std::unique_ptr<AppOpenAd> ad, std::optional<AdError> error) {
        if (alive.expired() || !ad || error) {
          if (ad) ad->Destroy();
          if (!alive.expired())
            LogError("app open ad failed to load an ad with error : " + ErrorText(error));
          return;
        }
        LogInfo("App open ad loaded with response : ");
        DestroyHeld(appOpenAd);
        appOpenAd = std::move(ad);
        // Done after the ad is in its slot, because the closed handler calls LoadAppOpenAd, which
        // destroys what appOpenAd holds.
        RegisterEventHandlers(*appOpenAd);
      });
}

void AdCalls::RegisterEventHandlers(AppOpenAd& ad) {
  ad.OnAdFullScreenContentClosed.Add([this] {
    LogInfo("App open ad full screen content closed.");
    LoadAppOpenAd();
  });
  // A failed opening is only logged; unlike closing, it starts no new load here.
  ad.OnAdFullScreenContentFailed.Add([this](const AdError& error) {
    LogError("App open ad failed to open full screen content with error : " + error.message);
  });
}

bool AdCalls::IsAppOpenAdAvailable() const {
  return appOpenAd && appOpenAd->CanShowAd();
}

void AdCalls::ShowAppOpenAd() {
  if (!sdks_) return;
  // Like the other show operations, a failure raised by the SDK is caught and logged.
  Guarded([this] {
    if (IsAppOpenAdAvailable()) {
      LogInfo("Showing app open ad.");
      appOpenAd->Show();
    } else {
      LogError("App open ad is not ready yet.");
      // The load serves a later call: when the ad arrives it is stored, not shown.
      LoadAppOpenAd();
    }
  });
}

}  // namespace spud
