// The one way the driver's players (scripts, the monkey, the autoplay player) put input into the
// game: gestures in world units, queued and fed to the world's pointer one action a frame.
// Header-only, so that every player of the driver shares it without a library of its own.
#pragma once

#include <cmath>
#include <cstdint>
#include <deque>

#include "engine/math.hpp"
#include "engine/pointer.hpp"
#include "engine/world.hpp"

namespace spud {

// Queued pointer actions. Each press, release, back press and move step takes one frame; a
// move is kept as one entry and works out its steps as it goes, so a long move costs no memory.
// Points are world units, taken to the screen through the main camera when their frame comes.
class InputFeed {
 public:
  // Steps per second of game time that moves are cut into (the headless frame rate).
  static constexpr double kStepsPerSecond = 60;
  // The most frames one move or idle span may take: an hour at kStepsPerSecond.
  static constexpr std::int64_t kMaxSteps = 3600 * 60;

  // Puts the pointer down at `at`.
  void Press(Vec3 at) { queue_.push_back({Action::kPress, at}); }
  // Puts the pointer down at a point of the screen in pixels, for what is drawn over the world
  // and stays put when the camera moves (a full-screen ad's close button).
  void PressScreen(Vec2 at) { queue_.push_back({Action::kPress, {at.x, at.y, 0}, 1, 0, {}, true}); }
  // Moves the pointer in a straight line to `to`, from where it is when the move begins, one
  // step a frame over `seconds` (at least one step, at most kMaxSteps).
  void Move(Vec3 to, double seconds) {
    queue_.push_back({Action::kMove, to, StepsFor(seconds / (1.0 / kStepsPerSecond))});
  }
  // Lifts the pointer.
  void Release() { queue_.push_back({Action::kRelease, {}}); }
  // Presses and releases the back key.
  void Back() { queue_.push_back({Action::kBack, {}}); }
  // Lets frames pass with no input (at least one, at most kMaxSteps).
  void Idle(std::int64_t frames) {
    queue_.push_back({Action::kIdle, {}, StepsFor(static_cast<double>(frames))});
  }

  // Feeds the action of the coming frame to the pointer; false when none is queued.
  bool Feed(World& world) {
    if (queue_.empty()) return false;
    Action& a = queue_.front();
    Pointer& pointer = world.pointer();
    ++a.done;
    if (a.kind != Action::kIdle) ++events_;
    switch (a.kind) {
      case Action::kPress:
        pointer.Press(a.screen ? Vec2{a.to.x, a.to.y} : world.WorldToScreen(a.to));
        break;
      case Action::kMove: {
        if (a.done == 1) a.from = pointer.WorldPosition(world);
        const float t = static_cast<float>(a.done) / static_cast<float>(a.steps);
        pointer.MoveTo(world.WorldToScreen(a.from + (a.to - a.from) * t));
        break;
      }
      case Action::kRelease:
        pointer.Release();
        break;
      case Action::kBack:
        pointer.Back();
        break;
      case Action::kIdle:
        break;
    }
    if (a.done >= a.steps) queue_.pop_front();
    return true;
  }
  // Whether nothing is queued.
  bool idle() const { return queue_.empty(); }
  // How many pointer and back-key events it has fed.
  std::uint64_t events() const { return events_; }
  // Drops everything queued.
  void Clear() { queue_.clear(); }

 private:
  struct Action {
    enum Kind { kPress, kMove, kRelease, kBack, kIdle } kind;
    Vec3 to;
    std::int64_t steps = 1;  // frames the action takes
    std::int64_t done = 0;   // frames of it already fed
    Vec3 from;               // a move's start, taken at its first step
    bool screen = false;     // `to` is in screen pixels (x, y), not world units
  };

  // Whole steps for a span: at least one, at most kMaxSteps; what is not a number counts as one.
  static std::int64_t StepsFor(double steps) {
    const double whole = std::round(steps);
    if (!(whole >= 1)) return 1;
    if (whole >= static_cast<double>(kMaxSteps)) return kMaxSteps;
    return static_cast<std::int64_t>(whole);
  }

  std::deque<Action> queue_;
  std::uint64_t events_ = 0;
};

}  // namespace spud
