#include "engine/contacts.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/behaviour.hpp"
#include "engine/world.hpp"

namespace spud {

// ---- Outlines ----

namespace {

// Outlines with less area than this (square world units) count as having none.
constexpr float kMinArea = 1e-6f;

float Cross(Vec2 a, Vec2 b) {
  return a.x * b.y - a.y * b.x;
}
float Dot(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}

// Whether some edge normal of `q` separates the two outlines.
bool SeparatedByEdgesOf(const Quad& q, const Quad& a, const Quad& b) {
  for (int i = 0; i < 4; ++i) {
    const Vec2 e = q.p[(i + 1) % 4] - q.p[i];
    const Vec2 axis{-e.y, e.x};
    if (axis.x == 0 && axis.y == 0) continue;
    float minA = Dot(axis, a.p[0]), maxA = minA, minB = Dot(axis, b.p[0]), maxB = minB;
    for (int k = 1; k < 4; ++k) {
      const float da = Dot(axis, a.p[k]), db = Dot(axis, b.p[k]);
      minA = std::min(minA, da), maxA = std::max(maxA, da);
      minB = std::min(minB, db), maxB = std::max(maxB, db);
    }
    if (maxA < minB || maxB < minA) return true;
  }
  return false;
}

}  // namespace

Quad WorldQuad(const GameObject& object, const BoxCollider& box) {
  const Mat4 m = object.WorldMatrix();
  const float hx = box.size.x / 2, hy = box.size.y / 2;
  const Vec2 corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
  Quad q;
  for (int i = 0; i < 4; ++i) {
    const Vec3 w = m.TransformPoint({box.center.x + corners[i].x, box.center.y + corners[i].y, 0});
    q.p[i] = {w.x, w.y};
  }
  return q;
}

float SignedArea2(const Quad& q) {
  float s = 0;
  for (int i = 0; i < 4; ++i) s += Cross(q.p[i], q.p[(i + 1) % 4]);
  return s;
}

// An outline with a corner that is not a finite number (NaN or infinite) has no area: it
// touches nothing and holds no point.
bool HasArea(const Quad& q) {
  const float area = std::fabs(SignedArea2(q)) / 2;
  return std::isfinite(area) && area >= kMinArea;
}

bool Overlaps(const Quad& a, const Quad& b) {
  if (!HasArea(a) || !HasArea(b)) return false;
  // The outlines are convex (a box under an affine map is a parallelogram), so they overlap
  // exactly when no edge normal of either separates them.
  return !SeparatedByEdgesOf(a, a, b) && !SeparatedByEdgesOf(b, a, b);
}

bool Contains(const Quad& q, Vec2 point) {
  // A point that is not a finite number lies nowhere; written so that any NaN on the way
  // answers no.
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !HasArea(q)) return false;
  const float sign = SignedArea2(q) > 0 ? 1.0f : -1.0f;
  for (int i = 0; i < 4; ++i)
    if (!(Cross(q.p[(i + 1) % 4] - q.p[i], point - q.p[i]) * sign >= 0)) return false;
  return true;
}

// ---- Contacts ----

namespace {

using PairKey = std::pair<std::uint64_t, std::uint64_t>;  // object ids, smaller first

PairKey KeyOf(std::uint64_t a, std::uint64_t b) {
  return a < b ? PairKey{a, b} : PairKey{b, a};
}

BoxCollider* BoxOf(GameObject& o) {
  return o.collider.get();
}
BoxCollider* FlatOf(GameObject& o) {
  return o.flatCollider.get();
}

}  // namespace

struct Contacts::Impl {
  // Pairs of each set (0 box, 1 flat) that overlapped at the last check.
  std::set<PairKey> touching[2];
  // Ids of objects destroyed while a check runs; their memory may already be gone when a
  // callback replaced the scene, so they are never looked at again in that check.
  std::unordered_set<std::uint64_t> goneInPass;
  bool inPass = false;

  // One collider taking part in a check, with its outline cached until a callback runs.
  struct Entry {
    GameObject* object;
    std::uint64_t id;
    Quad quad;
    Vec2 lo, hi;              // the outline's bounding box
    std::uint64_t epoch = 0;  // the callback count the outline was taken at; 0: never
  };
  std::uint64_t epoch = 1;

  bool Gone(std::uint64_t id) const { return goneInPass.count(id) != 0; }
  void RunSet(World& world, int set);
  bool Usable(const Entry& e, BoxCollider* (*get)(GameObject&)) const;
  void Refresh(Entry& e, BoxCollider* (*get)(GameObject&)) const;
  void Tell(GameObject& to, std::uint64_t toId, GameObject& other, std::uint64_t otherId,
            BoxCollider* (*get)(GameObject&), bool flat);
};

bool Contacts::Impl::Usable(const Entry& e, BoxCollider* (*get)(GameObject&)) const {
  if (Gone(e.id) || e.object->destroyed() || !e.object->activeInHierarchy()) return false;
  const BoxCollider* c = get(*e.object);
  return c && c->enabled;
}

void Contacts::Impl::Refresh(Entry& e, BoxCollider* (*get)(GameObject&)) const {
  if (e.epoch == epoch) return;
  e.quad = WorldQuad(*e.object, *get(*e.object));
  e.lo = e.hi = e.quad.p[0];
  for (int i = 1; i < 4; ++i) {
    e.lo = {std::min(e.lo.x, e.quad.p[i].x), std::min(e.lo.y, e.quad.p[i].y)};
    e.hi = {std::max(e.hi.x, e.quad.p[i].x), std::max(e.hi.y, e.quad.p[i].y)};
  }
  e.epoch = epoch;
}

// Calls the enter callback on every live behaviour of `to`, telling it of `other`. Stops when
// either object goes or loses its collider, so no callback sees a dangling collider.
void Contacts::Impl::Tell(GameObject& to, std::uint64_t toId, GameObject& other,
                          std::uint64_t otherId, BoxCollider* (*get)(GameObject&), bool flat) {
  if (Gone(toId) || Gone(otherId)) return;
  const std::size_t count = to.behaviours().size();  // behaviours attached now hear nothing
  for (std::size_t k = 0; k < count; ++k) {
    if (Gone(toId) || Gone(otherId) || to.destroyed() || other.destroyed()) return;
    if (!get(to) || !get(other)) return;
    Behaviour& b = *to.behaviours()[k];
    if (b.removed()) continue;
    const ContactInfo info{&other, get(other)};
    ++epoch;  // anything may move in the callback
    if (flat)
      b.OnFlatTriggerEnter(info);
    else
      b.OnTriggerEnter(info);
  }
}

void Contacts::Impl::RunSet(World& world, int set) {
  const bool flat = set == 1;
  BoxCollider* (*get)(GameObject&) = flat ? &FlatOf : &BoxOf;
  std::vector<Entry> entries;
  for (auto& o : world.objects()) {
    BoxCollider* c = get(*o);
    if (c && c->enabled && !o->destroyed() && o->activeInHierarchy())
      entries.push_back({o.get(), o->id(), {}, {}, {}, 0});
  }
  std::set<PairKey> now;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    for (std::size_t j = i + 1; j < entries.size(); ++j) {
      // Re-checked for every pair: a callback may have turned either collider off.
      if (!Usable(entries[i], get)) break;
      Entry& a = entries[i];
      Entry& b = entries[j];
      if (!Usable(b, get)) continue;
      if (!get(*a.object)->trigger && !get(*b.object)->trigger) continue;
      Refresh(a, get);
      Refresh(b, get);
      if (a.hi.x < b.lo.x || b.hi.x < a.lo.x || a.hi.y < b.lo.y || b.hi.y < a.lo.y) continue;
      if (!Overlaps(a.quad, b.quad)) continue;
      const PairKey key = KeyOf(a.id, b.id);
      now.insert(key);
      if (touching[set].count(key)) continue;
      // The earlier object's behaviours hear first, then the later one's.
      Tell(*a.object, a.id, *b.object, b.id, get, flat);
      Tell(*b.object, b.id, *a.object, a.id, get, flat);
    }
  }
  for (auto it = now.begin(); it != now.end();)
    it = Gone(it->first) || Gone(it->second) ? now.erase(it) : std::next(it);
  touching[set] = std::move(now);
}

Contacts::Contacts() : impl_(std::make_unique<Impl>()) {}
Contacts::~Contacts() = default;

void Contacts::Step(World& world) {
  if (impl_->inPass) return;  // a callback that steps the contacts again changes nothing
  impl_->inPass = true;
  impl_->goneInPass.clear();
  impl_->RunSet(world, 0);
  impl_->RunSet(world, 1);
  impl_->goneInPass.clear();
  impl_->inPass = false;
}

void Contacts::OnObjectDestroyed(GameObject& object) {
  const std::uint64_t id = object.id();
  if (impl_->inPass) impl_->goneInPass.insert(id);
  for (auto& set : impl_->touching)
    for (auto it = set.begin(); it != set.end();)
      it = it->first == id || it->second == id ? set.erase(it) : std::next(it);
}

std::size_t Contacts::touchingCount() const {
  return impl_->touching[0].size();
}
std::size_t Contacts::flatTouchingCount() const {
  return impl_->touching[1].size();
}

}  // namespace spud
