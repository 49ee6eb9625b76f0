// The driver's monkey: seeded random play over whatever scene is up, for finding crashes. It
// presses, moves, releases, taps, drags and presses the back key, at what the scene offers to
// touch or anywhere on the screen, through the same InputFeed as scripts. Header-only, like
// the feed.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "app/input_feed.hpp"
#include "app/script.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"

namespace spud {

// The same seed makes the same choices, and against the same game (headless frames, the same
// --seed) the same play, so that a failing seed can be run again exactly. Its numbers come
// from std::mt19937, whose sequence the language fixes, mapped to ranges here rather than by
// the library's distributions, which differ between standard libraries.
class Monkey {
 public:
  explicit Monkey(std::uint32_t seed) : engine_(seed) {}

  // One frame: plans the next gesture once the last one is done, and feeds its frame.
  void Tick(World& world) {
    if (feed_.idle()) Plan(world);
    feed_.Feed(world);
  }
  // How many gestures it has begun.
  std::uint64_t gestures() const { return gestures_; }
  // How many pointer and back-key events its gestures have made so far.
  std::uint64_t events() const { return feed_.events(); }

 private:
  // A whole number in [0, n).
  std::uint32_t Below(std::uint32_t n) {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(engine_()) * n) >> 32);
  }
  // A number in [a, b).
  double Between(double a, double b) {
    return a + (b - a) * (static_cast<double>(engine_()) / 4294967296.0);
  }
  std::int64_t Frames(double a, double b) {
    return static_cast<std::int64_t>(Between(a, b) * InputFeed::kStepsPerSecond);
  }

  // Two times in three a point on something the scene offers to touch (an active UI button
  // or an enabled, solid collider), a little off its centre; otherwise anywhere on the screen
  // or just beyond its edge.
  Vec3 Target(World& world) {
    if (Below(3) != 0) {
      std::vector<const GameObject*> touchable;
      for (const auto& o : world.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        if (o->uiButton || (o->collider && o->collider->enabled && !o->collider->trigger))
          touchable.push_back(o.get());
      }
      if (!touchable.empty()) {
        const GameObject* o = touchable[Below(static_cast<std::uint32_t>(touchable.size()))];
        Vec3 at = TouchPoint(world, *o);
        at.x += static_cast<float>(Between(-0.3, 0.3));
        at.y += static_cast<float>(Between(-0.3, 0.3));
        return at;
      }
    }
    const Vec2 size = world.screenSize;
    return world.ScreenToWorld({static_cast<float>(Between(-0.05, 1.05) * size.x),
                                static_cast<float>(Between(-0.05, 1.05) * size.y)});
  }

  void Plan(World& world) {
    ++gestures_;
    const std::uint32_t pick = Below(100);
    if (pick < 30) {  // a tap, now and then held a little
      feed_.Press(Target(world));
      if (Below(4) == 0) feed_.Idle(Frames(0.05, 0.5));
      feed_.Release();
    } else if (pick < 55) {  // a drag
      feed_.Press(Target(world));
      feed_.Move(Target(world), Between(0.1, 1.5));
      feed_.Release();
    } else if (pick < 65) {  // a press that stays down
      feed_.Press(Target(world));
    } else if (pick < 77) {  // a move, with the pointer up or down
      feed_.Move(Target(world), Between(0.05, 1.0));
    } else if (pick < 86) {
      feed_.Release();
    } else if (pick < 87) {
      feed_.Back();
    } else {  // a pause
      feed_.Idle(Frames(0.1, 2.0));
    }
  }

  std::mt19937 engine_;
  InputFeed feed_;
  std::uint64_t gestures_ = 0;
};

}  // namespace spud
