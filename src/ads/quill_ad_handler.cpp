/*
 * Game placements reach the ad manager through AdCalls::instance, read afresh at each forwarding
 * call, and the other interstitial placements all run through showSuccessInterstitial. Consent
 * takes another path, straight to the secondary network of the installed SDK set.
 */
#include "ads/quill_ad_handler.hpp"

#include "ads/ad_calls.hpp"
#include "shell/game_manager.hpp"

namespace spud {

void QuillAdHandler::initializeSDK(bool consent) {
  if (GameConstants::firstTimeCheck) return;
  // Set whether or not an SDK set is installed, so the set has to be in place before the first
  // call for the consent to arrive.
  GameConstants::firstTimeCheck = true;
  MetaData gdpr("gdpr");
  gdpr.Set("consent", consent);
  if (AdSdkSet* sdks = AdSdkSet::Installed()) sdks->secondary().SetMetaData(gdpr);
}

void QuillAdHandler::ShowOpenAd() {
  if (AdCalls* m = AdCalls::instance) m->ShowAppOpenAd();
}

void QuillAdHandler::showMREC() {
  if (AdCalls* m = AdCalls::instance) m->showBigBanner();
}

void QuillAdHandler::hideMREC() {
  if (AdCalls* m = AdCalls::instance) m->hideBigBanner();
}

void QuillAdHandler::showSuccessInterstitial() {
  if (AdCalls* m = AdCalls::instance) m->showInterstitial();
}

void QuillAdHandler::showPlayButtonInterstitial() {
  showSuccessInterstitial();
}
void QuillAdHandler::showExitInterstitial() {
  showSuccessInterstitial();
}
void QuillAdHandler::showFailureInterstitial() {
  showSuccessInterstitial();
}
void QuillAdHandler::showPauseInterstitial() {
  showSuccessInterstitial();
}

void QuillAdHandler::hideBanner() {
  if (AdCalls* m = AdCalls::instance) m->RemoveBanner();
}

void QuillAdHandler::showBanner() {}
void QuillAdHandler::loadRewaredVideo() {}
void QuillAdHandler::showRewardedVideo() {}

}  // namespace spud
