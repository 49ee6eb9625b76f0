// What the nine stage controllers share: the stage start, the per-frame body, and the end of
// every stage (Step20, the Next button, the celebration, the hand-over to the next stage), and
// stage 9's end with its replay, home and rate buttons. Each stage's own values are one row of
// the stage table (stage_table.cpp).
#pragma once

#include <vector>

#include "engine/registry.hpp"
#include "shell/game_behaviour.hpp"

namespace spud {

// An object the player may not touch when its stage starts: its tap button, then its collider.
struct Untouchable {
  const char* object;
  bool tapButton;
  bool collider;
};

// One stage's row of the start and end tables.
struct StageRow {
  int stage;
  std::vector<Untouchable> disabled;    // in order
  std::vector<const char*> firstSteps;  // scheduled in order
  float firstDelay;
  const char* lastStep;  // "Step20" ("step20" in stage 2)
  const char* endLog;    // written by the last step
  Vec2 nextTarget;       // where "next" bounces in (stages 1 to 8)
  const char* sound;     // celebration sound object
  const char* emitter;   // celebration particle object
  int sceneNumber;       // build index `play` hands over to (stages 1 to 8)
};

// The row of stage 1 to 9.
const StageRow& StageTableRow(int stage);
// Stages whose clouds drift, whose truck can pause, whose tyres spin, whose belt runs.
bool StageHasClouds(int stage);
bool StageHasTruck(int stage);
bool StageHasTyres(int stage);
bool StageHasBelt(int stage);

// The base of scene1 ... scene9.
class StageController : public GameBehaviour {
 public:
  // The stage start: fields, untouchable objects, the first delayed steps.
  void OnStart() override;
  // Every frame: landscape-left; in stages 1, 2 and 9 the cloud drift; then the stage's own.
  void OnUpdate(float dt) override;

  // The end of stages 1 to 8 (stage 9 replaces next1 by next11).
  void Step20();
  void next1();
  void particles();
  void play();
  // Cloud resets.
  void cd1();
  void cd2();
  // The truck's engine and tyres.
  void Pause1();
  void Resume1();
  // The end of stage 9.
  void next11();
  void move2();
  void move3();
  void ssf();
  void replay();
  void home();
  void rateUs();

  // Registers the shared steps and scene contract of stage `stage` for class T.
  template <class T>
  static void DescribeStage(ClassBuilder<T>& c, int stage);

 protected:
  explicit StageController(int stage) : row_(StageTableRow(stage)) {}
  const StageRow& row() const { return row_; }

  // Hooks for the stage's own values: its fields at start, what comes before and after the
  // start's disabling, its resets in Step20, what `play` does around the hand-over, and its
  // own per-frame work after the clouds.
  virtual void SetStartFields() {}
  virtual void BeforeDisabling() {}
  virtual void AfterDisabling() {}
  virtual void EndResets() {}
  virtual void BeforeHandOver() {}
  virtual void AfterHandOver() {}
  virtual void AfterClouds() {}

 private:
  // One of stage 9's end buttons: move in, pulse and spin.
  void BringInEndButton(const char* name, Vec2 to, float spin, const char* then);
  const StageRow& row_;
};

template <class T>
void StageController::DescribeStage(ClassBuilder<T>& c, int stage) {
  const StageRow& r = StageTableRow(stage);
  c.step(r.lastStep, &T::Step20).step("particles", &T::particles);
  c.needs(r.sound, kSound).needs(r.emitter, kParticles);
  if (stage == 9) {
    c.step("next11", &T::next11).step("move2", &T::move2).step("move3", &T::move3);
    c.step("ssf", &T::ssf).step("replay", &T::replay).step("home", &T::home);
    c.step("rateUs", &T::rateUs);
    c.needsTap("replay", "replay").needsTap("home", "home").needsTap("rateUs", "rateUs");
  } else {
    c.step("next1", &T::next1).step("play", &T::play).needsTap("next", "play");
  }
  if (StageHasClouds(stage))
    c.step("cd1", &T::cd1).step("cd2", &T::cd2).needs("cloud1").needs("cloud2");
  if (StageHasTruck(stage))
    c.step("Pause1", &T::Pause1).step("Resume1", &T::Resume1).needs("trucksound", kSound);
  if (StageHasTyres(stage)) c.needsNumbered("tyre", 1, 3);
  if (StageHasBelt(stage)) c.needs("belt", kSprite | kClips);
  for (const Untouchable& u : r.disabled)
    c.needs(u.object,
            (u.tapButton ? unsigned(kTapButton) : 0u) | (u.collider ? unsigned(kCollider) : 0u));
}

}  // namespace spud
