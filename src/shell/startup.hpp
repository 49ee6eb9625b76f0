// The start-up scene's behaviours and the splash: told by the ad manager to go on, they ask
// for the app-open ad and then open the main menu.
#pragma once

#include "engine/registry.hpp"
#include "shell/game_behaviour.hpp"

namespace spud {

// What `Loading` and `loading` share; they differ only in the main menu's scene name.
class StartupBehaviour : public GameBehaviour {
 public:
  // Schedules the menu after 10 s and the app-open ad after 8 s, unless one of the two
  // start-up behaviours was told so already.
  void StartOpenAd();
  // Asks for the app-open ad.
  void ShowOpenAd();
  // Opens the main menu.
  void ChangeScene();
  // Whether StartOpenAd has run.
  bool toldToGoOn() const { return toldToGoOn_; }

  template <class T>
  static void DescribeStartup(ClassBuilder<T>& c) {
    c.step("StartOpenAd", &T::StartOpenAd)
        .step("ShowOpenAd", &T::ShowOpenAd)
        .step("ChangeScene", &T::ChangeScene);
  }

 protected:
  explicit StartupBehaviour(const char* menuScene) : menuScene_(menuScene) {}
  // Whether either start-up behaviour of the scene has been told to go on.
  bool OneWasToldToGoOn();

 private:
  const char* menuScene_;
  bool toldToGoOn_ = false;
};

// Started by the ad manager when the device has no network (or, as a safety net, by itself).
class Loading : public StartupBehaviour {
 public:
  Loading() : StartupBehaviour("0.MainMenu") {}
  static void Describe(ClassBuilder<Loading>& c) {
    DescribeStartup(c);
    c.step("GoOnAnyway", &Loading::GoOnAnyway);
  }
  // Arms the safety net: the start-up never waits for the ad set-up for ever.
  void OnStart() override { Invoke("GoOnAnyway", kPatience); }
  // If neither start-up behaviour has been told to go on, goes on now.
  void GoOnAnyway();
  static constexpr float kPatience = 30;  // seconds after the start-up scene began
};

// Started by the ad manager when the primary ad network has initialised.
class loading : public StartupBehaviour {
 public:
  loading() : StartupBehaviour("mainmenu") {}
  static void Describe(ClassBuilder<loading>& c) { DescribeStartup(c); }
};

// The splash: hands the user's consent to the ad facade, then opens the loading screen.
class Appoen : public GameBehaviour {
 public:
  static void Describe(ClassBuilder<Appoen>& c) {
    c.step("ShowOpenAd", &Appoen::ShowOpenAd).step("ChangeScene", &Appoen::ChangeScene);
  }
  void OnStart() override;
  // Does nothing: the splash's app-open request is left out on purpose.
  void ShowOpenAd() {}
  void ChangeScene();
};

}  // namespace spud
