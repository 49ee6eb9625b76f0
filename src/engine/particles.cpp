/*
 * Keeps a small state per emitting object, keyed by object id, and advances it once per Step. Play
 * and Stop only set flags and counters there; Step then ages and moves the live particles, drops
 * the dead and emits new ones. The total in live_ must match the sizes of all the live lists, so
 * emitting, dying and destroying an object each adjust it. All emitters draw from one random
 * state, so the order of the draws shapes what each one shows.
 */
#include "engine/particles.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene.hpp"
#include "engine/world.hpp"

namespace spud {

namespace {
constexpr float kPi = 3.14159265358979f;
// Longest frame a stream catches up on, so that a stall does not dump a heap of particles.
constexpr float kMaxStep = 0.1f;

float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}
}  // namespace

// The shift by 8 leaves 24 bits, which a float holds exactly; dividing by 2^24 gives a fraction
// from 0 up to but not including 1. A state of 0 would stay 0 for good, so the seed must not be 0.
float Particles::Uniform(float a, float b) {
  // xorshift32: small, fast and the same on every platform.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return a + (b - a) * static_cast<float>(state_ >> 8) * (1.0f / 16777216.0f);
}

void Particles::Play(GameObject& object) {
  if (!object.particles) return;
  ParticleEmitter& p = *object.particles;
  // Creates the entry on the first Play. On a later one, particles still in flight stay in the
  // list.
  Emitter& e = emitters_[object.id()];
  e.elapsed = 0;
  e.owed = 0;
  if (p.mode == EmitterMode::Burst) {
    e.burstDue = true;
  } else {
    e.emitting = true;
    e.owed = 1;  // a stream shows its first particle at once
  }
  p.playing = true;
}

void Particles::Stop(GameObject& object) {
  if (!object.particles) return;
  object.particles->playing = false;
  auto it = emitters_.find(object.id());
  if (it == emitters_.end()) return;
  it->second.burstDue = false;
  it->second.emitting = false;
}

bool Particles::IsPlaying(const GameObject& object) const {
  return object.particles && object.particles->playing;
}

void Particles::PlayOnStart(World& world, std::size_t first) {
  auto& objects = world.objects();
  for (std::size_t i = first; i < objects.size(); ++i) {
    GameObject& o = *objects[i];
    if (o.particles && !o.destroyed() && o.particles->playOnStart) Play(o);
  }
}

void Particles::Emit(GameObject& object, Emitter& e, int n) {
  if (n <= 0 || live_ >= kMaxLive) return;
  // Cuts the request to the room left: with 9990 live and 30 wanted, 10 come out. The other 20 are
  // dropped, not owed.
  n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(n), kMaxLive - live_));
  live_ += static_cast<std::size_t>(n);
  const ParticleEmitter& p = *object.particles;
  const Mat4 m = object.WorldMatrix();
  const Vec3 origin = m.TransformPoint({});
  for (int i = 0; i < n; ++i) {
    // The cone is given in the object's space, so a turned or mirrored emitter sprays along.
    const float deg = p.direction + Uniform(-0.5f, 0.5f) * p.spread;
    const Vec3 local{std::cos(deg * kPi / 180), std::sin(deg * kPi / 180), 0};
    Vec3 dir = m.TransformVector(local);
    dir.z = 0;
    const float len = Length(dir);
    // Scaling to length 1 keeps the object's scale out of the speed. A direction that has shrunk
    // to nothing, as with a zero scale, falls back to straight up.
    dir = len > 1e-6f ? dir * (1 / len) : Vec3{0, 1, 0};
    Particle q;
    q.position = origin;
    const float speed = p.speed * Uniform(0.6f, 1.0f);
    q.velocity = {dir.x * speed, dir.y * speed};
    // The floor keeps the lifetime above zero even when the emitter's own is 0.
    q.lifetime = std::max(0.01f, p.lifetime * Uniform(0.75f, 1.0f));
    q.angle = Uniform(0, 360);
    q.spin = Uniform(-180, 180);
    q.scale = Uniform(0.8f, 1.15f);
    e.live.push_back(q);
  }
}

void Particles::Step(World& world, float dt) {
  dt = std::max(0.0f, dt);
  for (auto& o : world.objects()) {
    if (!o->particles || o->destroyed()) continue;
    auto it = emitters_.find(o->id());
    if (it == emitters_.end()) continue;
    // An emitter on an inactive object waits, its particles frozen and hidden.
    if (!o->activeInHierarchy()) continue;
    ParticleEmitter& p = *o->particles;
    Emitter& e = it->second;

    // Age and move what is out, then drop the dead.
    for (Particle& q : e.live) {
      // Ageing uses the whole dt; only the emission below is capped at kMaxStep.
      q.age += dt;
      q.velocity.y -= p.gravity * dt;
      q.position.x += q.velocity.x * dt;
      q.position.y += q.velocity.y * dt;
      q.angle += q.spin * dt;
    }
    const auto dead = std::remove_if(e.live.begin(), e.live.end(),
                                     [](const Particle& q) { return q.age >= q.lifetime; });
    // Must come before the erase, while the distance from `dead` to the end still counts the dead.
    live_ -= static_cast<std::size_t>(e.live.end() - dead);
    e.live.erase(dead, e.live.end());

    // Emit.
    if (e.burstDue) {
      e.burstDue = false;
      // Emitting after the ageing pass means new particles start at age 0 where they were emitted,
      // and the room left by the dead can be used again.
      Emit(*o, e, std::clamp(p.count, 0, kMaxParticleCount));
    }
    if (e.emitting) {
      const float step = std::min(dt, kMaxStep);
      float run = step;
      // Only the part of the step inside the duration earns particles: with a duration of 1, 0.95
      // elapsed and a step of 0.1, run is 0.05.
      if (!p.loop && e.elapsed + step > p.duration) run = std::max(0.0f, p.duration - e.elapsed);
      e.elapsed += step;
      e.owed += run * static_cast<float>(std::clamp(p.count, 0, kMaxParticleCount));
      // Emits the whole part and carries the fraction over. At a count of 20 and steps of 0.016 s,
      // each step earns 0.32, so the first takes owed from 1 to 1.32, emits one and keeps 0.32.
      const int n = static_cast<int>(e.owed);
      e.owed -= n;
      Emit(*o, e, n);
      if (!p.loop && e.elapsed >= p.duration) {
        e.emitting = false;
        p.playing = false;
      }
    }
    // A burst plays until its last particle has died.
    if (p.mode == EmitterMode::Burst && p.playing && !e.burstDue && e.live.empty())
      p.playing = false;
  }
}

// The reference points into the emitter's entry, so it must not be used after OnObjectDestroyed
// has erased that entry.
const std::vector<Particle>& Particles::LiveOf(const GameObject& object) const {
  static const std::vector<Particle> kNone;
  auto it = emitters_.find(object.id());
  return it == emitters_.end() ? kNone : it->second.live;
}

void Particles::OnObjectDestroyed(GameObject& object) {
  auto it = emitters_.find(object.id());
  if (it == emitters_.end()) return;
  // Takes the object's particles off the total before their list goes; otherwise they would use up
  // room under kMaxLive for good.
  live_ -= it->second.live.size();
  emitters_.erase(it);
}

Color Particles::ColorOf(const ParticleEmitter& emitter, const Particle& p) {
  const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
  const Color& a = emitter.startColor;
  const Color& b = emitter.endColor;
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

float Particles::SizeOf(const ParticleEmitter& emitter, const Particle& p) {
  const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
  // The size is held at 0 or above before the particle's own factor applies: halfway from 0.4 to 0
  // is 0.2, and a factor of 1.15 makes it 0.23.
  return std::max(0.0f, Lerp(emitter.sizeOverLife.x, emitter.sizeOverLife.y, t)) * p.scale;
}

}  // namespace spud
