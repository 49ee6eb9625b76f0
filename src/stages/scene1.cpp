/*
 * Runs the stage as a chain of short steps, where a tween or a timer names the step that follows
 * it. Digging, sowing and watering each loop over the five holes through NextHole, and growing
 * keeps the same count itself. The hole number lives in `counter` and is copied to the shared
 * ColliderCount, from which Hole() builds object names, so the two must stay equal while a hole is
 * worked on. The chain pauses wherever the player has to act: the drag steps and ManShow2 schedule
 * nothing.
 */
#include "stages/scene1.hpp"

namespace spud {

void scene1::Describe(ClassBuilder<scene1>& c) {
  DescribeStage(c, 1);
  c.field("counter", &scene1::counter);
  // Moves, turns and timers refer to these steps by string, so renaming one means changing its
  // entry here and each string that names it.
  c.step("ShowelIn", &scene1::ShowelIn)
      .step("ShowelDrag", &scene1::ShowelDrag)
      .step("ShowelRotate", &scene1::ShowelRotate)
      .step("MudMove", &scene1::MudMove)
      .step("ShowelRotateBack", &scene1::ShowelRotateBack)
      .step("ShowelMoveBack", &scene1::ShowelMoveBack)
      .step("ShowelOut", &scene1::ShowelOut)
      .step("ManIn", &scene1::ManIn)
      .step("ManShow2", &scene1::ManShow2)
      .step("ArmBtn", &scene1::ArmBtn)
      .step("SeedMove", &scene1::SeedMove)
      .step("SeedSeedha", &scene1::SeedSeedha)
      .step("ManOut", &scene1::ManOut)
      .step("ManStop", &scene1::ManStop)
      .step("WaterIn", &scene1::WaterIn)
      .step("WaterDrag", &scene1::WaterDrag)
      .step("WaterRotate", &scene1::WaterRotate)
      .step("WaterParticlesPlay", &scene1::WaterParticlesPlay)
      .step("WaterSeedha", &scene1::WaterSeedha)
      .step("WaterBack", &scene1::WaterBack)
      .step("WaterOut", &scene1::WaterOut)
      .step("Harvest", &scene1::Harvest)
      .step("PlantGrow", &scene1::PlantGrow);
  // The numbered objects run from 1 to 5 to match the limit in NextHole; a sixth hole would need
  // both changed.
  c.needs("showel", kSprite | kCollider)
      .needs("ShowelCollider", kCollider, {}, "ShowelCollider")
      .needsNumbered("dig", 1, 5, kSprite | kCollider, "dig")
      .needsNumbered("mud", 1, 5, kSprite)
      .needs("man", kSprite | kClips)
      .needs("man2", kSprite)
      .needsTap("arm", "ArmBtn")
      .needsNumbered("seed", 1, 5, kSprite)
      .needsNumbered("plant", 1, 5, kSprite)
      .needs("water", kSprite | kCollider)
      .needs("WaterCollider", kCollider, {}, "WaterCollider")
      .needs("waterP", kParticles)
      .needs("watersound", kSound);
  for (const char* emitter : {"spiral1", "spiral2", "Hit1", "Hit4"}) c.needs(emitter, kParticles);
  for (const char* sound : {"tasksound", "tasksound1", "tasksound2", "niceworksound", "click"})
    c.needs(sound, kSound);
  for (const char* arrow : {"Arrow", "Arrow1", "Arrow2", "Arrow6"}) c.needs(arrow, kSprite);
}

// Counts up before testing, so a phase must begin with `counter` at 0: five calls give holes 1 to
// 5, and the sixth clears both counts for the next phase and schedules `phaseEnd`. On false the
// caller must return at once, because Hole() would then build a name with number 0.
bool scene1::NextHole(const char* phaseEnd) {
  if (++counter > 5) {
    counter = 0;
    gm().ColliderCount = 0;
    Invoke(phaseEnd, 0.5f);
    return false;
  }
  gm().ColliderCount = counter;
  return true;
}

// ---- Digging ----

void scene1::ShowelIn() {
  if (!NextHole("ShowelOut")) return;
  EnableCollider(Hole("dig"), true);
  Move("showel", {.x = 4, .y = 1.8f}, {.time = 0.5f, .ease = Ease::OutBounce}, "ShowelDrag");
}

// The chain rests here until ShowelRotate is called, which no step of this class does.
void scene1::ShowelDrag() {
  Show("Arrow1");
  AttachByClass("showel", "s1_Drag1");
  EnableCollider("showel", true);
}

void scene1::ShowelRotate() {
  Show(Hole("dig"));
  Rotate("showel", {.z = -20}, {.time = 1, .delay = 0.1f, .ease = Ease::Linear}, "MudMove");
}

void scene1::MudMove() {
  const Vec3 dig = LocalPosition(Hole("dig"));
  // From here the mud hangs under the stage object, so it no longer follows whatever carried it
  // before.
  SetParent(Hole("mud"), "scene1");
  Move(Hole("mud"), {.x = dig.x - 0.7f, .y = dig.y + 0.7f},
       {.time = 0.7f, .delay = 0.3f, .ease = Ease::Linear}, "ShowelRotateBack");
  // A full 1080 degrees at 360 a second takes about three seconds, but the move above ends after
  // one (0.3 delay plus 0.7), so the mud is still spinning when ShowelRotateBack levels it.
  Rotate(Hole("mud"), {.z = 1080}, {.speed = 360, .ease = Ease::Linear});
}

void scene1::ShowelRotateBack() {
  PlayParticles("spiral2");
  PlaySound("tasksound");
  SetOrder(Hole("mud"), 12);
  Rotate(Hole("mud"), {.z = 0}, {.time = 0.1f, .delay = 0.1f, .ease = Ease::Linear});
  Rotate("showel", {.z = 20}, {.time = 0.7f, .delay = 0.1f, .ease = Ease::Linear},
         "ShowelMoveBack");
}

// Closes the loop: ShowelIn picks the next hole. For holes 2 to 5 its move starts with the showel
// already at this same spot.
void scene1::ShowelMoveBack() {
  Move("showel", {.x = 4, .y = 1.8f}, {.time = 0.5f, .ease = Ease::OutBounce}, "ShowelIn");
}

void scene1::ShowelOut() {
  Log("Showel Out From Scene  ");
  Move("showel", {.x = 12, .y = 1.8f}, {.time = 1, .ease = Ease::OutBounce}, "ManIn");
}

// ---- Sowing ----

void scene1::ManIn() {
  if (!NextHole("ManOut")) return;
  // Testing for 4 alone is enough: nothing later in the sowing or the walk out sets the scale
  // back, so hole 5 keeps the flip.
  if (counter == 4) {
    SetLocalScale("man", {-1, 1, 1});  // from here on the farmer faces the other way
    for (const char* seed : {"seed1", "seed2", "seed3"}) SetOrder(seed, 49);
  }
  PlayDefaultClip("man");
  Show("man");
  Hide("man2");
  Hide("arm");
  const Vec3 dig = LocalPosition(Hole("dig"));
  Move("man", {.x = dig.x + 0.95f, .y = dig.y + 1}, {.time = 3, .ease = Ease::Linear}, "ManShow2");
}

// Swaps the walking figure for the still one with its separate arm, then waits for a tap on the
// arm, which runs ArmBtn.
void scene1::ManShow2() {
  StopClip("man");
  Hide("man");
  Show("man2");
  Show("arm");
  Show("Arrow6");
  Arm("arm", true);
}

void scene1::ArmBtn() {
  Hide("Arrow6");
  // Disarmed first, so a second tap cannot send another seed to the same hole.
  Arm("arm", false);
  Rotate("arm", {.y = 160, .z = 60}, {.time = 0.2f, .ease = Ease::Linear});
  // The return waits 0.3 s, longer than the 0.2 s swing out, so the arm pauses briefly and the
  // seed leaves 0.5 s after the tap.
  Rotate("arm", {.y = 0, .z = 0}, {.time = 0.2f, .delay = 0.3f, .ease = Ease::Linear}, "SeedMove");
}

void scene1::SeedMove() {
  const Vec3 dig = LocalPosition(Hole("dig"));
  SetParent(Hole("seed"), "scene1");
  Show(Hole("seed"));
  // Growing takes 0.7 s and the flight 1 s, so only the endless spin is left to cut when
  // SeedSeedha stops the seed's tweens.
  Scale(Hole("seed"), {.x = 1, .y = 1}, {.time = 0.7f, .ease = Ease::Linear});
  Rotate(Hole("seed"), {.z = -600}, {.speed = 360, .ease = Ease::Linear, .loop = Loop::Restart});
  Move(Hole("seed"), {.x = dig.x, .y = dig.y + 0.1f}, {.time = 1, .ease = Ease::Linear},
       "SeedSeedha");
}

void scene1::SeedSeedha() {
  StopTweens(Hole("seed"));  // the spin ends wherever it has got to
  PlayParticles("Hit4");
  PlaySound("tasksound1");
  Invoke("ManIn", 0.3f);
}

void scene1::ManOut() {
  Log(" Man Out from Scene  ");
  PlayDefaultClip("man");
  Show("man");
  Hide("man2");
  Hide("arm");
  Move("man", {.x = 12}, {.time = 4, .ease = Ease::Linear}, "ManStop");
}

void scene1::ManStop() {
  StopClip("man");
  Log(" Water Can In ");
  // All five holes carry the tag that Describe asks for again before watering begins.
  for (int n = 1; n <= 5; ++n) SetTag(Numbered("dig", n), "dig");
  Invoke("WaterIn", 0.5f);
}

// ---- Watering ----

void scene1::WaterIn() {
  if (!NextHole("WaterOut")) return;
  EnableCollider(Hole("dig"), true);
  Move("water", {.x = -2.35f, .y = 0.3677f}, {.time = 0.5f, .ease = Ease::OutBounce}, "WaterDrag");
}

void scene1::WaterDrag() {
  Show("Arrow2");
  AttachByClass("water", "s1_Drag2");
  EnableCollider("water", true);
}

void scene1::WaterRotate() {
  // Holes 3 and 4 tip the can one way, by 55 degrees, and holes 1, 2 and 5 the other way, by 45.
  const bool rightSide = gm().ColliderCount == 3 || gm().ColliderCount == 4;
  Rotate("water", {.z = rightSide ? 55.0f : -45.0f},
         {.time = 0.7f, .delay = 0.1f, .ease = Ease::Linear}, "WaterParticlesPlay");
}

void scene1::WaterParticlesPlay() {
  PlayParticles("waterP");
  PlaySound("watersound");
  // The spray and its sound have no end set here; WaterSeedha stops both after these two seconds.
  Invoke("WaterSeedha", 2);
}

void scene1::WaterSeedha() {
  StopParticles("waterP");
  StopSound("watersound");
  PlayParticles("Hit1");
  PlaySound("niceworksound");
  Rotate("water", {.z = 0}, {.time = 0.7f, .delay = 0.1f, .ease = Ease::Linear}, "WaterBack");
}

void scene1::WaterBack() {
  Move("water", {.x = -2.35f, .y = 0.3677f}, {.time = 0.7f, .ease = Ease::OutBounce}, "WaterIn");
}

void scene1::WaterOut() {
  Log(" Water Out from Scene ");
  Move("water", {.x = -12.35f, .y = 0.3677f}, {.time = 0.5f, .ease = Ease::OutBounce}, "Harvest");
}

// ---- Growing ----

void scene1::Harvest() {
  Log(" Harvest Startss ");
  PlantGrow();
}

// Calls itself through the plant's tween, one plant every three seconds, and relies on NextHole
// having left `counter` at 0. Unlike NextHole it plays the effects before the test, so they also
// sound on the sixth call, which ends the stage.
void scene1::PlantGrow() {
  ++counter;
  PlayParticles("spiral1");
  PlaySound("tasksound2");
  if (counter > 5) {
    counter = 0;
    gm().ColliderCount = 0;
    Invoke("Step20", 0.5f);
    return;
  }
  gm().ColliderCount = counter;
  // The seed shrinks in 2.5 s, half a second before its plant is full size and the next hole
  // starts.
  Scale(Hole("seed"), {.x = 0.1f, .y = 0.1f}, {.time = 2.5f, .ease = Ease::InOutExpo});
  Scale(Hole("plant"), {.x = 0.4f, .y = 0.4f}, {.time = 3, .ease = Ease::InOutExpo}, "PlantGrow");
}

}  // namespace spud
