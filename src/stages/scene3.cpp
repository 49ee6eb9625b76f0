/*
 * Takes six potatoes through tank, wash and steam, as a chain of steps that name their successors.
 * Four taps pace it: one step shows an arrow and arms a button, and the button's handler disarms
 * it before anything else can start. The belt is crossed twice through NextPotato, while a second
 * set of potato objects, named with the suffix `a`, tumbles in the water between the passes.
 */
#include "stages/scene3.hpp"

namespace spud {

namespace {
// Sets the length of each pass and loop as well as how many objects of both sets Describe asks
// for.
constexpr int kPotatoes = 6;
constexpr float kBeltY = -2.223f;  // the potatoes' height on the belt
}  // namespace

void scene3::Describe(ClassBuilder<scene3>& c) {
  DescribeStage(c, 3);
  c.field("counter", &scene3::counter);
  c.step("WaterbuttonTrue", &scene3::WaterbuttonTrue)
      .step("Button1", &scene3::Button1)
      .step("WaterStop", &scene3::WaterStop)
      .step("PotatoMove1", &scene3::PotatoMove1)
      .step("UpButtontrue", &scene3::UpButtontrue)
      .step("UpBtn", &scene3::UpBtn)
      .step("PotatoMove2", &scene3::PotatoMove2)
      .step("DownButtonTrue", &scene3::DownButtonTrue)
      .step("DownBtn", &scene3::DownBtn)
      .step("PotatoStop", &scene3::PotatoStop)
      .step("Camera1", &scene3::Camera1)
      .step("SteamButtonTrue", &scene3::SteamButtonTrue)
      .step("Button2", &scene3::Button2)
      .step("PotatoMove3", &scene3::PotatoMove3);
  c.needsTap("button1", "Button1")
      .needsTap("Up", "UpBtn")
      .needsTap("Down", "DownBtn")
      .needsTap("button2", "Button2");
  for (const char* button : {"button1", "Up", "Down", "button2"}) c.needs(button, kSprite);
  c.needsNumbered("Arrow", 1, 4, kSprite)
      .needs("water", kSprite | kClips)
      .needs("waterP", kParticles)
      .needs("belt", kSprite | kClips)
      .needsNumbered("p", 1, kPotatoes, kSprite)
      .needs("StageCamera", kCamera)
      .needs("Steam", kParticles);
  for (int k = 1; k <= kPotatoes; ++k) c.needs(Numbered("p", k, "a"), kSprite);
  for (const char* emitter : {"Hit1", "Hit3", "Hit4"}) c.needs(emitter, kParticles);
  for (const char* sound :
       {"tasksound", "tasksound2", "coolsound", "machinesound1", "machinesound"})
    c.needs(sound, kSound);
}

// Sends one potato along the belt and has its tween call `self`, which must name the calling step
// or the pass breaks off. Six calls move p1 to p6 in turn; the seventh clears `counter` for the
// next pass, stops the belt and schedules `passEnd`. The first pass thus takes 6 x (0.1 + 3.5) =
// 21.6 s, plus the closing second.
void scene3::NextPotato(float x, float time, const char* self, const char* passEnd) {
  if (++counter > kPotatoes) {
    counter = 0;
    StopClip("belt");
    Invoke(passEnd, 1);
    return;
  }
  PlayDefaultClip("belt");
  Move(Numbered("p", counter), {.x = x, .y = kBeltY},
       {.time = time, .delay = 0.1f, .ease = Ease::Linear}, self);
}

// ---- Filling the tank ----

void scene3::WaterbuttonTrue() {
  Show("Arrow1");
  Arm("button1", true);
}

void scene3::Button1() {
  Hide("Arrow1");
  Arm("button1", false);
  PlayParticles("waterP");
  PlayParticles("Hit3");
  PlaySound("tasksound");
  // The tank is full 9.3 s after the tap (1.3 delay plus 8), and only then does WaterStop end the
  // pouring.
  Scale("water", {.x = 1, .y = 1}, {.time = 8, .delay = 1.3f, .ease = Ease::Linear}, "WaterStop");
}

void scene3::WaterStop() {
  StopParticles("waterP");
  Invoke("PotatoMove1", 1);
}

// ---- The first pass ----

void scene3::PotatoMove1() {
  NextPotato(-2.91f, 3.5f, "PotatoMove1", "UpButtontrue");
}

// ---- The wash ----

void scene3::UpButtontrue() {
  for (int k = 1; k <= kPotatoes; ++k) Show(Numbered("p", k, "a"));
  Show("Arrow2");
  Arm("Up", true);
}

void scene3::UpBtn() {
  Hide("Arrow2");
  Arm("Up", false);
  Hide("Up");
  // Down is visible at once but stays unarmed until DownButtonTrue, 4.3 s later, so the wash
  // cannot be cut short.
  Show("Down");
  PlayDefaultClip("water");
  PlayParticles("Hit4");
  PlaySound("tasksound2");
  Invoke("PotatoMove2", 0.3f);
}

void scene3::PotatoMove2() {
  // Each potato tumbles from its place to its own point, drawn once, over and over.
  Random& random = world().random();
  for (int k = 1; k <= kPotatoes; ++k) {
    const float x = random.Range(-3.75f, -1.95f);
    const float y = random.Range(-2.25f, -0.65f);
    Move(Numbered("p", k, "a"), {.x = x, .y = y},
         {.time = 1, .delay = 0.1f, .ease = Ease::Linear, .loop = Loop::Restart});
  }
  // The looping moves never finish and name no next step, so a timer has to lead on.
  Invoke("DownButtonTrue", 4);
}

void scene3::DownButtonTrue() {
  Show("Arrow3");
  Arm("Down", true);
}

void scene3::DownBtn() {
  Hide("Arrow3");
  Arm("Down", false);
  Show("Up");
  Hide("Down");
  StopClip("water");
  PlayParticles("Hit3");
  PlaySound("tasksound");
  PotatoStop();
}

void scene3::PotatoStop() {
  // The tumbling would go on for ever, so it is stopped here explicitly.
  for (int k = 1; k <= kPotatoes; ++k) StopTweens(Numbered("p", k, "a"));
  for (int k = 1; k <= kPotatoes; ++k) Hide(Numbered("p", k, "a"));
  Invoke("Camera1", 0.6f);
}

// ---- Steaming and the second pass ----

void scene3::Camera1() {
  Move("StageCamera", {.x = 4.8f, .y = 0}, {.time = 2, .delay = 0.2f, .ease = Ease::Linear},
       "SteamButtonTrue");
}

void scene3::SteamButtonTrue() {
  Show("Arrow4");
  Arm("button2", true);
}

void scene3::Button2() {
  Hide("Arrow4");
  Arm("button2", false);
  PlayParticles("Steam");
  PlayParticles("Hit1");
  PlaySound("coolsound");
  PlaySound("machinesound1");
  // All six change picture together, before the first of them moves again.
  for (int k = 1; k <= kPotatoes; ++k) SetSprite(Numbered("p", k), "washed");
  Invoke("PotatoMove3", 0.5f);
}

// Each potato sets off from x -2.91, where the first pass left it, and the last arrival ends the
// stage through Step20.
void scene3::PotatoMove3() {
  NextPotato(10.8f, 4.5f, "PotatoMove3", "Step20");
}

}  // namespace spud
