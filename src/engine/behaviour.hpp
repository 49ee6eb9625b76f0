// Behaviours: the game's code on scene objects, with one lifecycle and steps by name.
//
// Lifecycle, in order, for every behaviour:
//   OnCreate   when it is attached (at scene load, or at run time);
//   OnEnable   right after, if it is enabled and its object is active in the hierarchy,
//              and again each time that becomes true;
//   OnStart    once, at the start of the first frame in which it is enabled and active;
//   OnUpdate   every frame while enabled and active, after pointer input and OnStart;
//   OnDisable  each time it stops being enabled and active, and before OnDestroy;
//   OnDestroy  when it is removed or its object or scene ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math.hpp"

namespace spud {

class GameObject;
class World;
struct BehaviourClass;
struct BoxCollider;

// The collider that met a trigger, with the object that carries it.
struct ContactInfo {
  GameObject* object = nullptr;
  BoxCollider* collider = nullptr;
};

// Base class of every behaviour. Derived classes describe themselves to the registry
// (steps, fields, scene contract) with a static `Describe`.
class Behaviour {
 public:
  virtual ~Behaviour() = default;

  // Lifecycle (see the file comment for the order).
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnUpdate(float /*dt*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Pointer on the object's collider: press, every frame while held, release anywhere.
  virtual void OnPress() {}
  virtual void OnDrag() {}
  virtual void OnRelease() {}

  // Whether this behaviour asks for a touch on its object (a drag handler does): the object
  // is drawn live while the behaviour is enabled (see TouchLook).
  virtual bool InvitesTouch() const { return false; }

  // Another collider entered a trigger of this object (box colliders, then flat colliders).
  virtual void OnTriggerEnter(const ContactInfo& /*other*/) {}
  virtual void OnFlatTriggerEnter(const ContactInfo& /*other*/) {}

  // The object this behaviour lives on, and its world.
  GameObject& object() const { return *object_; }
  World& world() const;
  // The class record this behaviour was made from.
  const BehaviourClass& cls() const { return *class_; }
  // A unique number; delayed calls and completions refer to behaviours by it.
  std::uint64_t id() const { return id_; }

  // Whether the behaviour takes part in updates; setting it calls OnEnable or OnDisable.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, not removed, and its object active in the hierarchy.
  bool isActiveAndEnabled() const;
  // True once removed; the behaviour is freed at the end of the frame.
  bool removed() const { return removed_; }

 private:
  friend class World;
  GameObject* object_ = nullptr;
  const BehaviourClass* class_ = nullptr;
  std::uint64_t id_ = 0;
  bool enabled_ = true;
  bool removed_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and no OnDisable since
};

}  // namespace spud
