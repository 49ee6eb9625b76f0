#include "shell/startup.hpp"

#include "ads/quill_ad_handler.hpp"

namespace spud {

// The two start-up behaviours may both be told to go on (the safety net fires, then the ad
// network comes up a moment later): only the first ask schedules the ad and the menu, or the
// second ad would replace the first while it shows.
bool StartupBehaviour::OneWasToldToGoOn() {
  for (const char* name : {"Loading", "loading"}) {
    auto* b = static_cast<StartupBehaviour*>(world().FindBehaviour(name));
    if (b && b->toldToGoOn()) return true;
  }
  return false;
}

void StartupBehaviour::StartOpenAd() {
  if (OneWasToldToGoOn()) return;
  toldToGoOn_ = true;
  Invoke("ChangeScene", 10);
  Invoke("ShowOpenAd", 8);
}

void StartupBehaviour::ShowOpenAd() {
  QuillAdHandler::ShowOpenAd();
}

void StartupBehaviour::ChangeScene() {
  world().LoadScene(menuScene_);
}

void Loading::GoOnAnyway() {
  StartOpenAd();
}

void Appoen::OnStart() {
  QuillAdHandler::initializeSDK(true);
  Invoke("ShowOpenAd", 5);
  Invoke("ChangeScene", 8);
}

void Appoen::ChangeScene() {
  world().LoadScene(1);
}

}  // namespace spud
