/*
 * Takes the batches through two dispensers in one loop of steps, with `counter` choosing the batch
 * and its two portions. Rides and drops start the next step when their tween ends, while each lit
 * button holds the loop until it is tapped. Only PotatoMove advances `counter`, so the steps
 * between two of its calls work on the same batch.
 */
#include "stages/scene6.hpp"

namespace spud {

namespace {
constexpr int kBatches = 6;
constexpr float kBeltY = -2.1f;  // the batches' height on the belt
}  // namespace

void scene6::Describe(ClassBuilder<scene6>& c) {
  DescribeStage(c, 6);
  c.field("counter", &scene6::counter);
  c.step("PotatoMove", &scene6::PotatoMove)
      .step("FlavourBtnTrue", &scene6::FlavourBtnTrue)
      .step("FlavourBtn", &scene6::FlavourBtn)
      .step("FlavourDown", &scene6::FlavourDown)
      .step("PotatoMoveNext", &scene6::PotatoMoveNext)
      .step("SpiceBtnTrue", &scene6::SpiceBtnTrue)
      .step("SpiceBtn", &scene6::SpiceBtn)
      .step("SpiceDown", &scene6::SpiceDown)
      .step("PotatoMoveOut", &scene6::PotatoMoveOut);
  c.needsTap("flavour", "FlavourBtn").needsTap("spice", "SpiceBtn");
  c.needs("Arrow1", kSprite).needs("Arrow2", kSprite);
  c.needsNumbered("cpt", 1, kBatches)
      .needsNumbered("f", 1, kBatches, kSprite)
      .needsNumbered("s", 1, kBatches, kSprite);
  c.needs("Hit1", kParticles).needs("Hit5", kParticles);
  c.needs("tasksound2", kSound).needs("tasksound", kSound);
}

void scene6::Light(const char* button, const char* arrow) {
  StopClip("belt");
  Show(arrow);
  Arm(button, true);
}

// The button is disarmed at once, so a second tap during the 0.75 s wait cannot start a second
// drop.
void scene6::PutOut(const char* button, const char* arrow, const char* then) {
  Hide(arrow);
  Arm(button, false);
  Invoke(then, 0.75f);
}

// The move carries `then` because it ends last: at 1.2 s, against 0.7 s for the growth and 1.1 s
// for the turn.
void scene6::DropPortion(const char* stem, float x, float y, const char* then) {
  const std::string portion = Numbered(stem, counter);
  Move(portion, {.x = x, .y = y}, {.time = 1, .delay = 0.2f, .ease = Ease::Linear}, then);
  Scale(portion, {.x = 1, .y = 1}, {.time = 0.7f, .ease = Ease::Linear});
  Rotate(portion, {.z = -2100}, {.time = 1, .delay = 0.1f, .ease = Ease::Linear});
}

void scene6::LandAndRide(const char* stem, const char* emitter, const char* sound, float x,
                         const char* then) {
  const std::string portion = Numbered(stem, counter);
  const std::string batch = Numbered("cpt", counter);
  // Whatever tweens the portion still has are halted before it becomes the batch's child, so that
  // from here on only the batch's ride moves it.
  PauseTweens(portion);
  SetParent(portion, batch);
  PlayDefaultClip("belt");
  PlayParticles(emitter);
  PlaySound(sound);
  Move(batch, {.x = x, .y = kBeltY}, {.time = 1.2f, .delay = 0.1f, .ease = Ease::Linear}, then);
}

// ---- The ride to the flavour dispenser ----

void scene6::PotatoMove() {
  // Counts before use: the first call makes 0 into 1, and the seventh makes 7, which resets the
  // counter and schedules Step20 instead of a ride.
  if (++counter > kBatches) {
    counter = 0;
    Invoke("Step20", 1);
    return;
  }
  PlayDefaultClip("belt");
  Move(Numbered("cpt", counter), {.x = 2.4f, .y = kBeltY},
       {.time = 1.2f, .delay = 0.1f, .ease = Ease::Linear}, "FlavourBtnTrue");
}

// ---- Flavour ----

void scene6::FlavourBtnTrue() {
  Light("flavour", "Arrow1");
}

void scene6::FlavourBtn() {
  PutOut("flavour", "Arrow1", "FlavourDown");
}

void scene6::FlavourDown() {
  DropPortion("f", 2.13f, -1.994f, "PotatoMoveNext");
}

// Batch 1 stopped at x 2.4 and f1 fell to 2.13; both now ride to 7.2, close to the 7.27 where s1
// will fall.
void scene6::PotatoMoveNext() {
  LandAndRide("f", "Hit1", "tasksound2", 7.2f, "SpiceBtnTrue");
}

// ---- Spice ----

void scene6::SpiceBtnTrue() {
  Light("spice", "Arrow2");
}

void scene6::SpiceBtn() {
  PutOut("spice", "Arrow2", "SpiceDown");
}

void scene6::SpiceDown() {
  DropPortion("s", 7.27f, -1.953f, "PotatoMoveOut");
}

void scene6::PotatoMoveOut() {
  LandAndRide("s", "Hit5", "tasksound", 10.3f, "PotatoMove");
}

}  // namespace spud
