#include "shell/mainmenu.hpp"

#include "engine/pointer.hpp"

namespace spud {

void mainmenu::Describe(ClassBuilder<mainmenu>& c) {
  c.field("Policy", &mainmenu::Policy).field("CloseBtns", &mainmenu::CloseBtns);
  c.step("step", &mainmenu::step)
      .step("canIn", &mainmenu::canIn)
      .step("buttonComesIn", &mainmenu::buttonComesIn)
      .step("step1", &mainmenu::step1)
      .step("step2", &mainmenu::step2)
      .step("step4", &mainmenu::step4)
      .step("exit1", &mainmenu::exit1)
      .step("yes", &mainmenu::yes)
      .step("no", &mainmenu::no)
      .step("PrivacyPolicy", &mainmenu::PrivacyPolicy)
      .step("CloseBtn", &mainmenu::CloseBtn)
      .step("play", &mainmenu::play)
      .step("rate", &mainmenu::rate)
      .step("cd1", &mainmenu::cd1)
      .step("cd2", &mainmenu::cd2);
  c.needs("man").needs("truck").needsNumbered("tyre", 1, 3).needs("text");
  c.needsTap("rate", "rate").needsTap("play", "play");
  c.needs("PrivacyPolicies", kUiButton).needs("pop").needs("click", kSound);
  c.needs("cloud1").needs("cloud2");
}

// ---- Intro ----

void mainmenu::OnStart() {
  check = true;
  gm().exit = true;
  Invoke("step", 0.5f);
}

void mainmenu::step() {
  Move("man", {.x = 3.35f, .y = -0.828f}, {.time = 2, .ease = Ease::Linear}, "canIn");
}

void mainmenu::canIn() {
  Move("truck", {.x = -0.7233f, .y = -1.92f}, {.speed = 2, .ease = Ease::Linear}, "buttonComesIn");
  for (const char* tyre : {"tyre1", "tyre2", "tyre3"})
    Rotate(tyre, {.z = -1080}, {.speed = 360, .ease = Ease::Linear, .loop = Loop::Restart});
}

void mainmenu::buttonComesIn() {
  for (const char* tyre : {"tyre1", "tyre2", "tyre3"}) PauseTweens(tyre);
  Invoke("step1", 1);
}

void mainmenu::step1() {
  Move("text", {.x = 0, .y = 0.65f}, {.time = 1, .ease = Ease::OutBounce}, "step2");
}

void mainmenu::step2() {
  Move("rate", {.x = -3.72f, .y = 0.0293f}, {.time = 1, .ease = Ease::InOutElastic}, "step4");
  Scale("rate", {.x = 1.1f, .y = 1.1f},
        {.time = 0.5f, .ease = Ease::InOutElastic, .loop = Loop::PingPong});
  Rotate("rate", {.z = -1080},
         {.time = 4, .delay = 0.1f, .ease = Ease::OutElastic, .loop = Loop::Restart});
}

void mainmenu::step4() {
  Invoke("exit1", 1);
}

void mainmenu::exit1() {
  gm().exit = true;
}

// ---- Every frame: the back key opens the exit dialog ----

void mainmenu::OnUpdate(float) {
  ForceLandscape();
  if (check && world().pointer().backReleased() && gm().exit) {
    check = false;
    Move("pop", {.x = 0, .y = 0}, {.time = 1.5f, .ease = Ease::OutElastic});
    EnableButtons(false);
  }
}

void mainmenu::yes() {
  PlaySound("click");
  world().platform().Quit();
}

void mainmenu::no() {
  check = true;
  PlaySound("click");
  Move("pop", {.x = 10.6f, .y = 0}, {.time = 1.5f, .ease = Ease::OutElastic});
  EnableButtons(true);
}

// ---- The privacy panel ----

void mainmenu::PrivacyPolicy() {
  if (Policy) Policy->SetActive(true);
  if (CloseBtns) CloseBtns->SetActive(true);
  check = false;
  EnableButtons(false);
}

void mainmenu::CloseBtn() {
  if (Policy) Policy->SetActive(false);
  if (CloseBtns) CloseBtns->SetActive(false);
  EnableButtons(true);
  check = true;
}

// ---- Play and rate ----

void mainmenu::play() {
  gm().exit = false;
  gm().sceneNumber = 2;
  world().LoadScene(1);
}

void mainmenu::rate() {
  world().platform().OpenUrl(world().platform().storeUrl);
}

void mainmenu::EnableButtons(bool enabled) {
  EnableTap("play", enabled);
  EnableTap("rate", enabled);
  EnableUiButton("PrivacyPolicies", enabled);
}

}  // namespace spud
