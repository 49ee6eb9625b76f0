// Trigger contacts between box colliders, and between flat colliders.
#pragma once

#include <memory>

namespace spud {

class GameObject;
class World;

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

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace spud
