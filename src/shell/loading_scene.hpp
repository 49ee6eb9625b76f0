// The loading screen between scenes: a bar fills over four seconds while a medium rectangle is
// up, an interstitial is asked for, then the scene whose index the shared state holds opens.
#pragma once

#include "engine/registry.hpp"
#include "shell/game_behaviour.hpp"

namespace spud {

class LoadingScene : public GameBehaviour {
 public:
  static void Describe(ClassBuilder<LoadingScene>& c) {
    c.field("fillBar", &LoadingScene::fillBar, {.components = kFillImage, .required = true})
        .field("loading", &LoadingScene::loading)
        .field("loadingAd", &LoadingScene::loadingAd)
        .step("ComplateLoading", &LoadingScene::ComplateLoading);
  }
  GameObject* fillBar = nullptr;    // carries the fill image
  GameObject* loading = nullptr;    // the plain panel
  GameObject* loadingAd = nullptr;  // the panel shown while the medium rectangle is up

  // Each time the object is enabled: the loading sequence.
  void OnEnable() override;
  // The last fill of the bar, then the scene load.
  void ComplateLoading();

 private:
  void FillBarFilling();
  void BarFull();
  // Tweens the bar's fill amount to `to` over `seconds`, then runs `done`.
  void FillTo(float to, float seconds, void (LoadingScene::*done)());
  void SetFill(float amount);
};

}  // namespace spud
