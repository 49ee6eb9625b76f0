/*
 * Runs the start and the end that the stages have in common, taking the values from the stage's
 * table row. OnStart takes the row's objects out of play and schedules its first steps; the
 * stage's own steps then lead to Step20, which goes on to next1 and, on a tap, play, or in stage 9
 * to next11, move2, move3 and ssf. Steps are started by name, through Invoke or as the last
 * argument of a move, so a string here must match a name registered in DescribeStage.
 */
#include "stages/stage_controller.hpp"

#include "shell/grownups.hpp"

namespace spud {

void StageController::OnStart() {
  SetStartFields();
  BeforeDisabling();
  for (const Untouchable& u : row_.disabled) {
    if (u.tapButton) EnableTap(u.object, false);
    if (u.collider) EnableCollider(u.object, false);
  }
  AfterDisabling();
  for (const char* step : row_.firstSteps) Invoke(step, row_.firstDelay);
}

void StageController::OnUpdate(float) {
  ForceLandscape();
  // At its target a cloud runs cd1 or cd2, which puts it back at x = -6; the next frame's request
  // then starts a new drift of 12 units at 0.3 a second, 40 seconds in all.
  if (StageHasClouds(row_.stage)) {
    // Issued every frame: an equal request is dropped while the drift runs.
    Move("cloud1", {.x = 6, .y = 1.98f}, {.speed = 0.3f, .ease = Ease::Linear}, "cd1");
    Move("cloud2", {.x = 6, .y = 1.98f}, {.speed = 0.3f, .ease = Ease::Linear}, "cd2");
  }
  AfterClouds();
}

void StageController::Step20() {
  EndResets();
  Log(row_.endLog);
  Invoke(row_.stage == 9 ? "next11" : "next1", 1);
}

void StageController::next1() {
  particles();
  Move("next", {.x = row_.nextTarget.x, .y = row_.nextTarget.y},
       {.time = 1, .ease = Ease::OutBounce});
  Scale("next", {.x = 1.1f, .y = 1.1f},
        {.time = 0.5f, .ease = Ease::InBounce, .loop = Loop::PingPong});
}

void StageController::particles() {
  PlaySound(row_.sound);
  PlayParticles(row_.emitter);
}

void StageController::play() {
  BeforeHandOver();
  gm().sceneNumber = row_.sceneNumber;
  world().LoadScene(1);
  AfterHandOver();
}

void StageController::cd1() {
  SetLocalPosition("cloud1", {-6, 1.98f, 0});
}
void StageController::cd2() {
  SetLocalPosition("cloud2", {-6, 1.98f, 0});
}

void StageController::Pause1() {
  StopSound("trucksound");
  for (const char* tyre : {"tyre1", "tyre2", "tyre3"}) PauseTweens(tyre);
}

void StageController::Resume1() {
  PlaySound("trucksound");
  for (const char* tyre : {"tyre1", "tyre2", "tyre3"}) ResumeTweens(tyre);
}

void StageController::BringInEndButton(const char* name, Vec2 to, float spin, const char* then) {
  Move(name, {.x = to.x, .y = to.y}, {.time = 1, .ease = Ease::OutBounce}, then);
  Scale(name, {.x = 1.1f, .y = 1.1f},
        {.time = 0.5f, .ease = Ease::OutElastic, .loop = Loop::PingPong});
  Rotate(name, {.z = spin},
         {.time = 4, .delay = 0.1f, .ease = Ease::OutElastic, .loop = Loop::Restart});
}

void StageController::next11() {
  particles();
  BringInEndButton("replay", {3, -2.36f}, -1080, "move2");
}

void StageController::move2() {
  BringInEndButton("home", {3, -0.73f}, 1080, "move3");
}

void StageController::move3() {
  BringInEndButton("rateUs", {3, 0.9f}, -1080, "ssf");
}

void StageController::ssf() {
  // Stage 9's row turns these taps off at the start, so a button still bouncing in cannot be
  // pressed; they come on together after the third arrives.
  for (const char* button : {"replay", "home", "rateUs"}) EnableTap(button, true);
}

void StageController::replay() {
  gm().sceneNumber = 2;
  world().LoadScene(1);
}

void StageController::home() {
  gm().sceneNumber = 11;
  world().LoadScene(1);
}

void StageController::rateUs() {
  // The store page leaves the game: a grown-up opens it, through the gate.
  Platform& platform = world().platform();
  // The lambda refers to the platform object itself, not to this function's local name, so it may
  // run after rateUs has returned as long as the platform lives.
  GrownUpGate::Open(
      world(), [&platform] { platform.OpenUrl(platform.storeUrl); }, nullptr);
}

}  // namespace spud
