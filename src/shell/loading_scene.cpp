/*
 * Fills the loading bar and then opens the scene whose index the shared game state holds. The bar
 * runs to 0.99 in four seconds, BarFull then hides the loading objects and the MREC and asks for
 * the interstitial, and a last 0.075-second stretch to 1 ends in the scene load.
 */
#include "shell/loading_scene.hpp"

#include "ads/quill_ad_handler.hpp"

namespace spud {

void LoadingScene::OnEnable() {
  if (world().platform().networkReachable()) {
    if (loadingAd) loadingAd->SetActive(true);
    if (loading) loading->SetActive(false);
  }
  FillBarFilling();
  QuillAdHandler::showMREC();
}

void LoadingScene::FillBarFilling() {
  SetFill(0);
  FillTo(0.99f, 4, &LoadingScene::BarFull);
}

void LoadingScene::BarFull() {
  if (loadingAd) loadingAd->SetActive(false);
  if (loading) loading->SetActive(false);
  QuillAdHandler::hideMREC();
  QuillAdHandler::showSuccessInterstitial();
  ComplateLoading();
}

void LoadingScene::ComplateLoading() {
  // The target is read only now, when the bar is full.
  FillTo(1, 0.075f, nullptr);
}

void LoadingScene::FillTo(float to, float seconds, void (LoadingScene::*done)()) {
  // The tween drives the whole chain, so without a fill image neither `done` nor the scene load
  // follows.
  if (!fillBar || !fillBar->fillImage) {
    LogError("LoadingScene on \"" + object().name() + "\": fillBar has no fill image");
    return;
  }
  world().tweens().Value(
      object(), fillBar->fillImage->fillAmount, to, {.time = seconds, .ease = Ease::Linear},
      [this](float v) { SetFill(v); },
      [this, done] {
        // A null `done` marks the last stretch.
        if (done)
          (this->*done)();
        else
          world().LoadScene(gm().sceneNumber);
      });
}

void LoadingScene::SetFill(float amount) {
  if (fillBar && fillBar->fillImage) fillBar->fillImage->fillAmount = amount;
}

}  // namespace spud
