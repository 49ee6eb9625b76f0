#include "shell/mainmenu.hpp"

#include "engine/display.hpp"
#include "engine/pointer.hpp"
#include "shell/grownups.hpp"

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
      .step("ToggleMusic", &mainmenu::ToggleMusic)
      .step("ToggleSounds", &mainmenu::ToggleSounds)
      .step("ChangeAdsAnswer", &mainmenu::ChangeAdsAnswer)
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
  SoundSettings::Install(world());
  PanelTexts();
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
  PlacePanelButtons();  // a window may change its shape while the panel is open
  // A back key that closed the grown-ups' gate in this frame was the gate's.
  if (check && world().pointer().backReleased() && gm().exit &&
      GrownUpGate::closedFrame != world().clock().frame) {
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
  ThroughGate([this] { ShowPanel(); });
}

void mainmenu::ShowPanel() {
  PanelTexts();
  if (GameObject* note = world().FindQuiet("policyNote")) note->text->text.clear();
  if (Policy) Policy->SetActive(true);
  if (CloseBtns) CloseBtns->SetActive(true);
  PlacePanelButtons();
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
  // The store page leaves the game: a grown-up opens it, through the gate.
  ThroughGate([this] { world().platform().OpenUrl(world().platform().storeUrl); });
}

void mainmenu::ThroughGate(std::function<void()> passed) {
  const bool wasChecking = check;
  if (!GrownUpGate::Open(world(), std::move(passed), [this, wasChecking] {
        EnableButtons(true);
        check = wasChecking;
      }))
    return;
  check = false;
  EnableButtons(false);
}

// ---- The grown-ups' settings ----

void mainmenu::ToggleMusic() {
  SoundSettings s(world());
  s.SetMusic(!s.music());
  PanelTexts();
}

void mainmenu::ToggleSounds() {
  SoundSettings s(world());
  s.SetSounds(!s.sounds());
  PanelTexts();
}

void mainmenu::ChangeAdsAnswer() {
  // The ad manager shows the consent form again; the sandbox keeps the new answer, and the ads
  // of this run were started with the old one.
  if (Behaviour* ads = world().FindBehaviour("AdCalls"))
    world().Call(ads->object(), "OpenPrivacyOptions");
  else
    LogError("The ads answer cannot be changed: no ad manager is running");
  if (GameObject* note = world().FindQuiet("policyNote"))
    note->text->text = GrownUpTexts::Of(world())["changeAdsNote"];
}

void mainmenu::PanelTexts() {
  const GrownUpTexts& t = GrownUpTexts::Of(world());
  const SoundSettings s(world());
  auto set = [&](const char* name, const std::string& text) {
    if (GameObject* o = world().FindQuiet(name)) {
      if (o->text) o->text->text = text;
      if (o->uiButton) o->uiButton->label = text;
    }
  };
  set("policyTitle", t["panelTitle"]);
  set("musicToggle", t[s.music() ? "musicOn" : "musicOff"]);
  set("soundsToggle", t[s.sounds() ? "soundsOn" : "soundsOff"]);
  set("adsAnswer", t["changeAds"]);
  for (std::size_t i = 0; i < 7; ++i)
    set(("policyLine" + std::to_string(i + 1)).c_str(), i < t.privacy.size() ? t.privacy[i] : "");
}

void mainmenu::PlacePanelButtons() {
  // The card is drawn in the world, which keeps its shape on every screen, while UI rectangles
  // stretch with the screen: the buttons take their rectangles from the card's place, in a row
  // below its title band (world units from the card's centre: centre x, centre y, width, height).
  struct Place {
    const char* name;
    float x, y, w, h;
  };
  static const Place kPlaces[] = {{"musicToggle", -2.125f, 0.82f, 1.45f, 0.46f},
                                  {"soundsToggle", -0.575f, 0.82f, 1.45f, 0.46f},
                                  {"adsAnswer", 1.55f, 0.82f, 2.6f, 0.46f}};
  if (!Policy || !Policy->activeInHierarchy()) return;
  const Vec3 c = Policy->Position();
  for (const Place& p : kPlaces) {
    GameObject* o = world().FindQuiet(p.name);
    if (!o || !o->uiButton) continue;
    const Vec2 topLeft = world().WorldToScreen({c.x + p.x - p.w / 2, c.y + p.y + p.h / 2, 0});
    const Vec2 bottomRight = world().WorldToScreen({c.x + p.x + p.w / 2, c.y + p.y - p.h / 2, 0});
    o->uiButton->rect =
        ScreenToUi({topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y},
                   world().screenSize);
  }
}

void mainmenu::EnableButtons(bool enabled) {
  EnableTap("play", enabled);
  EnableTap("rate", enabled);
  EnableUiButton("PrivacyPolicies", enabled);
}

}  // namespace spud
