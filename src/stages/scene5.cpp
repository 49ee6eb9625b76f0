#include "stages/scene5.hpp"

namespace spud {

namespace {
constexpr int kPotatoes = 6;
constexpr float kLiftX = -3.045f;  // the peeling lift above the belt
constexpr float kBeltY = -2.223f;  // the potatoes' height on the belt

TweenSpec Linear(float time, float delay) {
  return {.time = time, .delay = delay, .ease = Ease::Linear};
}

// Lowered, all six potatoes stand in one place on the belt at the foot of the lift. There each
// is drawn by its child picture "pile" N, at its own place on a heap left of the lift: potato 6,
// down first, at the bottom next to the lift, potato 1 on top. Offsets from the potato's place;
// the whole heap lies beyond the left edge of the widest screen once the camera has panned to
// the slicer.
constexpr Vec2 kOnPile[kPotatoes] = {{-1.105f, 0.72f}, {-1.405f, 0.36f}, {-0.805f, 0.36f},
                                     {-1.705f, 0},     {-1.105f, 0},     {-0.505f, 0}};

TweenSpec LinearLocal(float time, float delay) {
  return {.time = time, .delay = delay, .ease = Ease::Linear, .local = true};
}
}  // namespace

void scene5::Describe(ClassBuilder<scene5>& c) {
  DescribeStage(c, 5);
  c.field("counter", &scene5::counter);
  c.step("PotatoMove1", &scene5::PotatoMove1)
      .step("PotatoMovingUp", &scene5::PotatoMovingUp)
      .step("CutterIn", &scene5::CutterIn)
      .step("CutterDrag", &scene5::CutterDrag)
      .step("CutterOut", &scene5::CutterOut)
      .step("UpButtonTrue", &scene5::UpButtonTrue)
      .step("UpBtn", &scene5::UpBtn)
      .step("PotatoDown", &scene5::PotatoDown)
      .step("Camera1", &scene5::Camera1)
      .step("PotatoMoveRight", &scene5::PotatoMoveRight)
      .step("PotatoDrag", &scene5::PotatoDrag)
      .step("PotatoMovingDiagonal", &scene5::PotatoMovingDiagonal)
      .step("PotatoNeechy", &scene5::PotatoNeechy)
      .step("ButtonTrue1", &scene5::ButtonTrue1)
      .step("Button1", &scene5::Button1)
      .step("PotatoCuttingDown", &scene5::PotatoCuttingDown)
      .step("PotatoOut", &scene5::PotatoOut);
  c.needsNumbered("p", 1, kPotatoes, kSprite | kCollider, "potato")
      .needsNumbered("cut", 1, kPotatoes)
      .needsNumbered("peel", 1, kPotatoes, kSprite)
      .needsNumbered("cp", 1, kPotatoes)
      .needsNumbered("cpt", 1, kPotatoes)
      .needsNumbered("pile", 1, kPotatoes, kSprite)
      .needs("cutter", kSprite | kCollider)
      .needs("CutterCollider", kCollider, {}, "CutterCollider")
      .needsTap("Up", "UpBtn")
      .needsTap("button1", "Button1")
      .needs("Up", kSprite)
      .needs("Down", kSprite | kTapButton | kCollider)
      .needs("StageCamera", kCamera)
      .needs("An1", kSprite | kClips);
  for (const char* arrow : {"Arrow", "Arrow1", "Arrow2", "Arrow4", "Arrow5"})
    c.needs(arrow, kSprite);
  for (const char* emitter : {"spiral1", "Hit1", "Hit2", "spiral2"}) c.needs(emitter, kParticles);
  for (const char* sound : {"coolsound", "bestsound", "welldonesound", "tasksound2", "click"})
    c.needs(sound, kSound);
}

bool scene5::NextPass(const char* then, bool stopBelt) {
  if (++counter <= kPotatoes) return true;
  counter = 0;
  if (stopBelt) StopClip("belt");
  Invoke(then, 0.5f);
  return false;
}

// ---- Raising ----

void scene5::PotatoMove1() {
  if (!NextPass("CutterIn", true)) return;
  PlayDefaultClip("belt");
  Move(Numbered("p", counter), {.x = kLiftX, .y = kBeltY}, Linear(2, 0.1f), "PotatoMovingUp");
}

void scene5::PotatoMovingUp() {
  const float height = LocalPosition(Numbered("cut", counter)).y;
  Move(Numbered("p", counter), {.x = kLiftX, .y = height}, Linear(1, 0.1f), "PotatoMove1");
}

// ---- Peeling ----

void scene5::CutterIn() {
  PlayParticles("spiral1");
  PlaySound("coolsound");
  Move("cutter", {.x = -5.729f, .y = -0.275f}, {.time = 1, .delay = 0.1f, .ease = Ease::OutBounce},
       "CutterDrag");
}

void scene5::CutterDrag() {
  Show("Arrow1");
  AttachByClass("cutter", "s5_Drag1");
  EnableCollider("cutter", true);
}

void scene5::CutterOut() {
  gm().LeftCount = 0;
  // Taken off while the peeler is still held: the handler's release never comes.
  RemoveByClass("cutter", "s5_Drag1");
  if (GameObject* cutter = Find("cutter")) cutter->collider.reset();
  Hide("Arrow");
  PlayParticles("Hit1");
  PlaySound("bestsound");
  Move("cutter", {.x = -13.045f}, {.time = 1, .delay = 0.1f, .ease = Ease::InOutElastic},
       "UpButtonTrue");
}

// ---- Lowering ----

void scene5::UpButtonTrue() {
  if (!NextPass("Camera1", false)) return;
  Show("Arrow2");
  Arm("Up", true);
  Show("Up");
  Hide("Down");
}

void scene5::UpBtn() {
  Hide("Arrow2");
  Arm("Up", false);
  Hide("Up");
  Show("Down");
  Invoke("PotatoDown", 0.5f);
}

void scene5::PotatoDown() {
  // The top potato rose first and comes down last.
  const int k = kPotatoes + 1 - counter;
  Move(Numbered("p", k), {.x = kLiftX, .y = kBeltY}, Linear(0.7f, 0.1f), "UpButtonTrue");
  RollOntoPile(k);
}

void scene5::RollOntoPile(int k) {
  const std::string pile = Numbered("pile", k);
  Hide(Numbered("p", k));
  Show(pile);
  Move(pile, {.x = kOnPile[k - 1].x, .y = kOnPile[k - 1].y}, LinearLocal(0.7f, 0.1f));
}

// ---- Feeding the slicer ----

void scene5::Camera1() {
  Move("StageCamera", {.x = 4.8f, .y = 0}, Linear(2, 0.2f), "PotatoMoveRight");
}

void scene5::PotatoMoveRight() {
  if (!NextPass("ButtonTrue1", true)) return;
  PlayDefaultClip("belt");
  Move(Numbered("p", counter), {.x = 1, .y = kBeltY}, Linear(0.7f, 0.1f), "PotatoDrag");
  // Its picture rolls off the heap with it and comes to rest on the potato's own place.
  Move(Numbered("pile", counter), {.x = 0, .y = 0}, LinearLocal(0.7f, 0.1f));
}

void scene5::PotatoDrag() {
  const std::string potato = Numbered("p", counter);
  Hide(Numbered("pile", counter));
  Show(potato);
  Show("Arrow5");
  AttachByClass(potato, "s5_Drag2");
  EnableCollider(potato, true);
  StopClip("belt");
}

void scene5::PotatoMovingDiagonal() {
  PlayParticles("Hit2");
  PlaySound("welldonesound");
  Move(Numbered("p", counter), {.x = 5.316f, .y = 0.88f}, Linear(1.7f, 0.1f), "PotatoNeechy");
}

void scene5::PotatoNeechy() {
  const Vec3 place = LocalPosition(Numbered("cp", counter));
  Move(Numbered("p", counter), {.x = place.x, .y = place.y}, Linear(0.7f, 0.1f), "PotatoMoveRight");
}

// ---- Slicing ----

void scene5::ButtonTrue1() {
  if (!NextPass("Step20", true)) return;
  Show("Arrow4");
  Arm("button1", true);
}

void scene5::Button1() {
  Hide("Arrow4");
  Arm("button1", false);
  PlayDefaultClip("An1");
  Invoke("PotatoCuttingDown", 2);
}

void scene5::PotatoCuttingDown() {
  PlayDefaultClip("belt");
  Hide(Numbered("p", kPotatoes + 1 - counter));
  PlayParticles("spiral2");
  PlaySound("tasksound2");
  Move(Numbered("cpt", counter), {.x = 6.75f, .y = -2.1f}, Linear(0.7f, 0.1f), "PotatoOut");
}

void scene5::PotatoOut() {
  Move(Numbered("cpt", counter), {.x = 10.3f, .y = -2.1f}, Linear(1.2f, 0.1f), "ButtonTrue1");
}

}  // namespace spud
