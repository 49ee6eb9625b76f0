/*
 * Works out an object's world transform and activity by walking the parent links on each call. No
 * result is cached, so a change to a parent shows in its children at their next read. Position
 * goes through the parents' full matrices, while angles are summed and scales multiplied per axis.
 * SetParent builds on these getters and setters to carry the world values over to the new parent.
 */
#include "engine/object.hpp"

#include <algorithm>

#include "engine/behaviour.hpp"
#include "engine/world.hpp"

namespace spud {

GameObject::GameObject(World& world, std::string name, std::uint64_t id)
    : world_(&world), name_(std::move(name)), id_(id) {}

// Defined here because the header only declares Behaviour, and destroying the unique_ptrs in
// behaviours_ needs the full type.
GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->active_ || o->destroyed_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  world_->RefreshActivity(*this);
}

Mat4 GameObject::WorldMatrix() const {
  Mat4 local = Mat4::Compose(localPosition, localEuler, localScale);
  return parent_ ? parent_->WorldMatrix() * local : local;
}

Vec3 GameObject::Position() const {
  return parent_ ? parent_->WorldMatrix().TransformPoint(localPosition) : localPosition;
}

void GameObject::SetPosition(Vec3 p) {
  localPosition = parent_ ? parent_->WorldMatrix().AffineInverse().TransformPoint(p) : p;
}

Vec3 GameObject::Euler() const {
  Vec3 e = localEuler;
  for (const GameObject* o = parent_; o; o = o->parent_) e = e + o->localEuler;
  return {WrapDegrees(e.x), WrapDegrees(e.y), WrapDegrees(e.z)};
}

void GameObject::SetEuler(Vec3 worldEuler) {
  Vec3 parents;
  for (const GameObject* o = parent_; o; o = o->parent_) parents = parents + o->localEuler;
  // Stored unwrapped: a world angle of 10 under a parent at 350 gives -340, which Euler adds back
  // up to 10.
  localEuler = worldEuler - parents;
}

Vec3 GameObject::LossyScale() const {
  Vec3 s = localScale;
  for (const GameObject* o = parent_; o; o = o->parent_)
    s = {s.x * o->localScale.x, s.y * o->localScale.y, s.z * o->localScale.z};
  return s;
}

void GameObject::SetParent(GameObject* parent) {
  if (parent == parent_ || parent == this) return;
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == this) return;  // a child cannot become its own ancestor
  // These four must be read before parent_ changes, since each depends on the old chain of
  // parents.
  const Vec3 position = Position();
  const Vec3 euler = Euler();
  const Vec3 scale = LossyScale();
  const bool wasActive = activeInHierarchy();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  // Keep the world position exactly, and the world angle and scale as far as the parents'
  // own angles and scales allow.
  SetPosition(position);
  SetEuler(euler);
  Vec3 ps = parent_ ? parent_->LossyScale() : Vec3{1, 1, 1};
  // A parent scale of 0 cannot be divided out, so the world scale is then stored as it is.
  // Otherwise a world scale of 2 under a parent scaled by 4 becomes 0.5.
  auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
  localScale = {safeDiv(scale.x, ps.x), safeDiv(scale.y, ps.y), safeDiv(scale.z, ps.z)};
  if (wasActive != activeInHierarchy()) world_->RefreshActivity(*this);
}

Behaviour* GameObject::GetByClass(std::string_view className) const {
  for (auto& b : behaviours_)
    if (!b->removed() && b->cls().name == className) return b.get();
  return nullptr;
}

// Only the topmost object gets the flag; persistent() on a child does not change.
void GameObject::MarkPersistent() {
  GameObject* root = this;
  while (root->parent_) root = root->parent_;
  root->persistent_ = true;
}

}  // namespace spud
