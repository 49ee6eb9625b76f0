// The one pointer (mouse or touch) and the back key.
//
// Input is queued as it arrives and applied in frame step 3, event by event, in order:
//   press    UI push buttons first (the later one in scene order in front), else the frontmost
//            enabled, non-trigger box collider under the pointer on an active object
//            (frontmost: the highest sprite sorting order, no sprite counting as 0, then the
//            later object in scene order); that object's live behaviours get OnPress;
//   move     the pointer goes there;
//   release  the behaviours that got the press get OnRelease, wherever the pointer is; then a
//            tap, if there is one, calls its step.
// After the events, every frame after the press's own while the pointer stays down, the
// behaviours that got the press get OnDrag, moved or not. Triggers never take the pointer.
// See docs/input.md for taps, UI buttons and the interceptor.
#pragma once

#include <functional>
#include <memory>

#include "engine/math.hpp"

namespace spud {

class GameObject;
class World;

// One pointer input event, in screen pixels.
struct PointerEvent {
  enum Kind { Press, Move, Release, Back } kind;  // Back: the back key went down and up
  Vec2 screen;
};

// How an object answers a touch, as a child sees it. Live: an item with an enabled behaviour
// that invites a touch on an enabled collider, or a tap button that is armed (its button and
// collider enabled). Dead: a tap button that is disarmed (and no item to carry). None: the rest.
enum class TouchLook { None, Live, Dead };
TouchLook TouchLookOf(const GameObject& object);

// Takes input events in screen pixels and dispatches press, drag, release and taps.
class Pointer {
 public:
  Pointer();
  ~Pointer();
  Pointer(const Pointer&) = delete;
  Pointer& operator=(const Pointer&) = delete;

  // Input events, queued until the next dispatch. A press while the pointer is already down
  // first releases it.
  void Press(Vec2 screen);
  void MoveTo(Vec2 screen);
  void Release();
  // The back key went down and up.
  void Back();

  // Whether the back key was released in the current frame.
  bool backReleased() const;
  // Whether the pointer is down, and where it is, as of the last dispatch.
  bool down() const;
  Vec2 screenPosition() const;
  // The pointer's world position through the main camera (z = 0).
  Vec3 WorldPosition(const World& world) const;
  // The object that took the current press, or null.
  GameObject* held() const;
  // The object a press at this screen point would go to (a UI button or a collider), or null.
  GameObject* TargetAt(const World& world, Vec2 screen) const;

  // Sets a function that sees every event first; an event it returns true for (consumed, as
  // by a full-screen ad) never reaches the game. Null removes it.
  void SetInterceptor(std::function<bool(const PointerEvent&)> interceptor);

  // Frame step 3: applies the queued events and calls press, drag, release and taps.
  void Dispatch(World& world);
  // Forgets an object that is being destroyed.
  void OnObjectDestroyed(GameObject& object);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace spud
