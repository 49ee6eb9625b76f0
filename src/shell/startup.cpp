#include "shell/startup.hpp"

#include "ads/quill_ad_handler.hpp"

namespace spud {

void StartupBehaviour::StartOpenAd() {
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
  auto* other = static_cast<StartupBehaviour*>(world().FindBehaviour("loading"));
  if (toldToGoOn() || (other && other->toldToGoOn())) return;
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
