// The tween facility: move, rotate and scale tweens on objects, and value tweens of one float.
//
// Rules every request follows (docs/tweens.md has the long form):
//   - start values are taken when the tween starts: at once without a delay, after it otherwise;
//     with a speed, the duration is the distance to the target divided by the speed, fixed then;
//   - when a move, rotate or scale tween starts on an object that already runs (or holds paused)
//     one of that kind, the newcomer is dropped if its request is equal in every parameter, and
//     otherwise stops that one and takes its place; a request equal to one still waiting out
//     its delay is dropped at once; value tweens are never dropped or replaced;
//   - rotate targets are folded once against the current angle a in [0, 360): t + 360 when
//     t - a < -180, t - 360 when t - a > 180;
//   - at its end a tween writes its exact target, is removed, and then its completion step runs;
//   - a tween requested during a frame first advances in the next frame.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/math.hpp"
#include "engine/timers.hpp"

namespace spud {

class GameObject;
class World;

// Ease curves; names in scene files and logs are "linear", "spring", "easeInQuad", ...
// clang-format off
enum class Ease {
  Linear, Spring,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InSine, OutSine, InOutSine,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  InElastic, OutElastic, InOutElastic,
};
// clang-format on

// The eased value of t in [0, 1].
float ApplyEase(Ease ease, float t);
// Looks an ease up by its name; false when there is none of that name.
bool ParseEase(std::string_view name, Ease& out);
// The name of an ease.
const char* EaseName(Ease ease);

// What a tween does when it reaches its end.
enum class Loop { None, Restart, PingPong };

// The components a request changes; unset ones keep their value.
struct Target {
  std::optional<float> x, y, z;
  friend bool operator==(const Target&, const Target&) = default;
};

// How a tween runs.
struct TweenSpec {
  float time = 1;   // seconds, when no speed is given
  float speed = 0;  // units or degrees per second; 0 means use `time`
  float delay = 0;  // seconds before it starts and takes its start values
  Ease ease = Ease::OutExpo;
  Loop loop = Loop::None;
  bool local = false;  // move: local position instead of world position
  StepRef then;        // completion step, run after the tween is removed
  friend bool operator==(const TweenSpec&, const TweenSpec&) = default;
};

// The three kinds of object tweens.
enum class TweenKind { Move, Rotate, Scale };

// All tweens of a world.
class Tweens {
 public:
  Tweens();
  ~Tweens();
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  // Moves the object's world (or local) position.
  void Move(GameObject& object, Target to, TweenSpec spec);
  // Rotates the object's Euler angles in degrees (targets folded against the current angle).
  void Rotate(GameObject& object, Target to, TweenSpec spec);
  // Scales the object's local scale.
  void Scale(GameObject& object, Target to, TweenSpec spec);
  // Tweens one float owned by `owner` from `from` to `to`, calling `update` every frame and
  // `complete` at the end.
  void Value(GameObject& owner, float from, float to, TweenSpec spec,
             std::function<void(float)> update, std::function<void()> complete);

  // Pauses all tweens of the object, progress and delays kept.
  void Pause(GameObject& object);
  // Resumes the paused tweens of the object.
  void Resume(GameObject& object);
  // Stops all tweens of the object; it stays where it is.
  void Stop(GameObject& object);
  // Number of tweens the object has (running, delayed or paused), value tweens included.
  int Count(const GameObject& object) const;
  // Number of tweens of one kind the object has (running, delayed or paused).
  int Count(const GameObject& object, TweenKind kind) const;

  // Advances every tween by `dt` seconds and runs completion steps.
  void Step(World& world, float dt);
  // Forgets every tween of an object that is being destroyed.
  void OnObjectDestroyed(GameObject& object);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace spud
