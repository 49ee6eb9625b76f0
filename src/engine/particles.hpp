// Particle emitters brought to life: bursts and streams of small shapes that fly, fall, grow
// or shrink and fade in world space. The world steps them in frame step 8, with or without a
// display, so that `ParticleEmitter::playing` means the same in headless runs. Their random
// numbers come from a generator of their own, so visual randomness never changes the game's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/components.hpp"
#include "engine/math.hpp"

namespace spud {

class GameObject;
class World;

// One live particle, in world space.
struct Particle {
  Vec3 position;
  Vec2 velocity;       // world units per second
  float age = 0;       // seconds since it was emitted
  float lifetime = 1;  // seconds it lives
  float angle = 0;     // degrees, for shapes that show a turn
  float spin = 0;      // degrees per second
  float scale = 1;     // its own size factor
};

// The particles of every emitter of a world.
class Particles {
 public:
  // Live particles of a world at most: emitters emit no more while there are this many, so
  // that bursts played again and again cannot pile up.
  static constexpr std::size_t kMaxLive = 10000;

  explicit Particles(std::uint32_t seed = 20260u) : seed_(seed), state_(seed) {}

  // Starts the object's emitter: a burst emits all its particles in the next step, a stream
  // starts emitting. Playing again restarts (a burst adds another burst).
  void Play(GameObject& object);
  // Stops emitting; particles already out fly on until their lifetime ends.
  void Stop(GameObject& object);
  // Whether the emitter plays: a burst until its last particle has died, a stream until it is
  // stopped or (when it does not loop) its duration has run out.
  bool IsPlaying(const GameObject& object) const;
  // Plays the emitters marked to play when their scene starts, among the objects from scene
  // position `first` on.
  void PlayOnStart(World& world, std::size_t first);
  // Frame step 8: emits, moves and ages the particles of every emitter on an active object.
  void Step(World& world, float dt);
  // The live particles of the object's emitter (empty when none).
  const std::vector<Particle>& LiveOf(const GameObject& object) const;
  // Forgets an object that is being destroyed.
  void OnObjectDestroyed(GameObject& object);
  // Starts the random numbers anew (at each scene load, so that scenes look the same each run).
  void Reseed() { state_ = seed_; }

  // The colour and size of a particle of this emitter at its age.
  static Color ColorOf(const ParticleEmitter& emitter, const Particle& p);
  static float SizeOf(const ParticleEmitter& emitter, const Particle& p);

 private:
  struct Emitter {
    std::vector<Particle> live;
    float elapsed = 0;  // seconds since Play
    float owed = 0;     // stream particles owed but not yet emitted
    bool burstDue = false;
    bool emitting = false;
  };
  float Uniform(float a, float b);
  void Emit(GameObject& object, Emitter& e, int n);

  std::uint32_t seed_;
  std::uint32_t state_;
  std::unordered_map<std::uint64_t, Emitter> emitters_;
  std::size_t live_ = 0;  // particles of all emitters
};

}  // namespace spud
