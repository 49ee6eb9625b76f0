// Trigger contacts between box colliders, and between flat colliders, and the outlines that
// both contacts and the pointer test against.
//
// A collider's outline is its box (size around its centre, in the object's own space) taken
// through the object's full world transform and laid on the screen plane (x, y): a turned,
// mirrored, scaled or tilted object collides as it is drawn.
//
// Once a frame every pair of enabled colliders on live, active objects of which at least one
// is a trigger is checked. A pair that overlaps now and did not at the last check (or was not
// checked then, because a collider was off or its object inactive) enters: the behaviours of
// both objects hear of the other. Pairs are taken in scene order of the objects as they stood
// when the check began: (1st, 2nd), (1st, 3rd), ..., (2nd, 3rd), ...; box colliders first,
// then flat colliders; the two sets never meet. See docs/input.md.
#pragma once

#include <memory>

#include "engine/math.hpp"

namespace spud {

class GameObject;
class World;
struct BoxCollider;

// A collider's outline on the screen plane: four corners, in order around it.
struct Quad {
  Vec2 p[4];
};

// The outline of a box on an object, through the object's world transform.
Quad WorldQuad(const GameObject& object, const BoxCollider& box);
// Twice the outline's signed area (negative when mirrored once).
float SignedArea2(const Quad& q);
// Whether the outline has any area; one of no area (a box scaled to nothing, or turned
// edge-on) touches nothing.
bool HasArea(const Quad& q);
// Whether two outlines overlap; touching edges count.
bool Overlaps(const Quad& a, const Quad& b);
// Whether a point lies in the outline; its edge counts.
bool Contains(const Quad& q, Vec2 point);

// Finds colliders that entered a trigger since the last check and tells their behaviours.
class Contacts {
 public:
  Contacts();
  ~Contacts();
  Contacts(const Contacts&) = delete;
  Contacts& operator=(const Contacts&) = delete;

  // Checks every pair once; calls OnTriggerEnter / OnFlatTriggerEnter on entering pairs.
  void Step(World& world);
  // Forgets an object that is being destroyed.
  void OnObjectDestroyed(GameObject& object);

  // How many pairs of each set overlapped at the last check (for tests and benchmarks).
  std::size_t touchingCount() const;
  std::size_t flatTouchingCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace spud
