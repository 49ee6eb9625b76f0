// The one pointer (mouse or touch) and the back key.
#pragma once

#include <memory>
#include <functional>

#include "engine/math.hpp"

namespace spud {

class GameObject;
class World;

// One pointer input event, in screen pixels.
struct PointerEvent {
  enum Kind { Press, Move, Release } kind;
  Vec2 screen;
};

// Takes input events in screen pixels and dispatches press, drag, release and taps.
class Pointer {
 public:
  Pointer();
  ~Pointer();
  Pointer(const Pointer&) = delete;
  Pointer& operator=(const Pointer&) = delete;

  // Input events, queued until the next dispatch.
  void Press(Vec2 screen);
  void MoveTo(Vec2 screen);
  void Release();
  // The back key went down and up.
  void Back();

  // Whether the back key was released in the current frame.
  bool backReleased() const;
  // Whether the pointer is down, and where it is.
  bool down() const;
  Vec2 screenPosition() const;
  // The pointer's world position through the main camera (z = 0).
  Vec3 WorldPosition(const World& world) const;
  // The object that took the current press, or null.
  GameObject* held() const;

  // Sets a function that sees every event first; an event it returns true for (consumed, as
  // by a full-screen ad) never reaches the game. Null removes it.
  void SetInterceptor(std::function<bool(const PointerEvent&)> interceptor);

  // Frame step 2: applies the queued events and calls press, drag, release and taps.
  void Dispatch(World& world);
  // Forgets an object that is being destroyed.
  void OnObjectDestroyed(GameObject& object);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace spud
