// The ad placement facade: one static operation per ad placement of the game. Each forwards to
// the ad manager through AdCalls::instance and does nothing when there is none, so callers
// never need to know whether the manager exists or which network serves an ad.
#pragma once

namespace spud {

class QuillAdHandler {
 public:
  QuillAdHandler() = delete;

  // Once per run: hands the user's consent to the secondary network (metadata "gdpr",
  // entry "consent"). Later calls do nothing.
  static void initializeSDK(bool consent);
  // The app-open ad (AdCalls::ShowAppOpenAd).
  static void ShowOpenAd();
  // The medium rectangle (AdCalls::showBigBanner, hideBigBanner).
  static void showMREC();
  static void hideMREC();
  // An interstitial (AdCalls::showInterstitial), under five placement names.
  static void showSuccessInterstitial();
  static void showPlayButtonInterstitial();
  static void showExitInterstitial();
  static void showFailureInterstitial();
  static void showPauseInterstitial();
  // Removes banners 1 and 2 for the rest of the run (AdCalls::RemoveBanner).
  static void hideBanner();
  // No effect: banners removed by hideBanner stay removed.
  static void showBanner();
  // No effect: the manager keeps a rewarded ad loaded by itself, and a rewarded show needs
  // the caller's success and failure actions (AdCalls::ShowRewardedAd).
  static void loadRewaredVideo();
  static void showRewardedVideo();
};

}  // namespace spud
