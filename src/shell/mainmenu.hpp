// The main menu: an intro (the farmer walks in, the truck drives in, the title drops, the rate
// button flies in and keeps pulsing), then play, rate, the privacy panel and the exit dialog.
#pragma once

#include <functional>

#include "engine/registry.hpp"
#include "shell/game_behaviour.hpp"

namespace spud {

class mainmenu : public GameBehaviour {
 public:
  static void Describe(ClassBuilder<mainmenu>& c);
  GameObject* Policy = nullptr;     // the privacy-policy panel
  GameObject* CloseBtns = nullptr;  // its close button

  void OnStart() override;
  void OnUpdate(float dt) override;

  // The intro chain.
  void step();
  void canIn();
  void buttonComesIn();
  void step1();
  void step2();
  void step4();
  void exit1();
  // The exit dialog.
  void yes();
  void no();
  // The grown-ups' panel (privacy, music, sounds, the ads answer), behind the gate.
  void PrivacyPolicy();
  void CloseBtn();
  void ToggleMusic();
  void ToggleSounds();
  void ChangeAdsAnswer();
  // Play and rate.
  void play();
  void rate();
  // Cloud resets (nothing in the menu calls them).
  void cd1() { SetLocalPosition("cloud1", {-6, 1.98f, 0}); }
  void cd2() { SetLocalPosition("cloud2", {-6, 1.98f, 0}); }

 private:
  // Enables or disables "play", "rate" and the privacy button together.
  void EnableButtons(bool enabled);
  // Opens the gate with the menu's buttons and back key held; `passed` runs if it is passed.
  void ThroughGate(std::function<void()> passed);
  void ShowPanel();
  // Writes the panel's words and the toggles' state.
  void PanelTexts();
  // Puts the panel's buttons on its card, wherever the card is drawn on this screen.
  void PlacePanelButtons();
  bool check = true;  // the menu accepts the back key
};

}  // namespace spud
