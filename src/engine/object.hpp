// Scene objects: name, tag, activity, hierarchy, transform, components and behaviours.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/components.hpp"
#include "engine/math.hpp"

namespace spud {

class Behaviour;
class World;

// One named object of a scene. Objects are created and destroyed by the World.
class GameObject {
 public:
  GameObject(World& world, std::string name, std::uint64_t id);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  // Identity.
  const std::string& name() const { return name_; }
  std::uint64_t id() const { return id_; }
  World& world() const { return *world_; }
  std::string tag = "Untagged";

  // Activity: the object's own flag, and whether it and all its parents are active.
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  // Sets the own flag; behaviours whose effective state changes get OnEnable or OnDisable.
  void SetActive(bool active);

  // Hierarchy.
  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  // Makes this a child of `parent` (nullptr: the top level), keeping the world position.
  void SetParent(GameObject* parent);

  // Transform relative to the parent: position, Euler angles in degrees, scale.
  Vec3 localPosition;
  Vec3 localEuler;
  Vec3 localScale{1, 1, 1};

  // The parent's world matrix times the local translation * rotation * scale.
  Mat4 WorldMatrix() const;
  // World position.
  Vec3 Position() const;
  // Moves the object so that its world position is `p`.
  void SetPosition(Vec3 p);
  // World Euler angles, each wrapped into [0, 360). Parents' angles add up (exact for turns
  // about z, which is all a 2D scene uses on parents).
  Vec3 Euler() const;
  // Sets the world Euler angles (the parents' angles are taken off).
  void SetEuler(Vec3 worldEuler);
  // The product of the local scales up the hierarchy.
  Vec3 LossyScale() const;
  // Turns the object by `degrees` about its own z axis.
  void TurnZ(float degrees) { localEuler.z += degrees; }

  // Components; null when the object has none of that kind.
  std::unique_ptr<Sprite> sprite;
  std::unique_ptr<BoxCollider> collider;
  std::unique_ptr<BoxCollider> flatCollider;
  std::unique_ptr<SoundSource> sound;
  std::unique_ptr<ParticleEmitter> particles;
  std::unique_ptr<TapButton> tapButton;
  std::unique_ptr<UiButton> uiButton;
  std::unique_ptr<FillImage> fillImage;
  std::unique_ptr<Camera> camera;
  std::unique_ptr<ScrollMaterial> scroll;
  std::unique_ptr<TextLabel> text;

  // Behaviours, in the order they were attached; removed ones are skipped until freed.
  const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }
  // The first live behaviour of type T, or null.
  template <class T>
  T* Get() const;
  // The first live behaviour of the named class, or null.
  Behaviour* GetByClass(std::string_view className) const;

  // Whether the object outlives scene loads (set on top-level objects).
  bool persistent() const { return persistent_; }
  // Keeps the object, its children and behaviours alive across scene loads.
  void MarkPersistent();
  // True once Destroy has been called; the object is freed at the end of the frame.
  bool destroyed() const { return destroyed_; }

 private:
  friend class World;
  World* world_;
  std::string name_;
  std::uint64_t id_;
  bool active_ = true;
  bool persistent_ = false;
  bool destroyed_ = false;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Behaviour>> behaviours_;
};

}  // namespace spud
