// The showcase scene's one behaviour: it keeps the scene lively on its own (the grass strip
// scrolls, the hint arrow bounces) without the tween facility, so that the scene's pictures
// depend on the drawing code alone, and its step replays the scene's bursts.
#pragma once

#include <cmath>

#include "engine/registry.hpp"
#include "engine/world.hpp"

namespace spud {

class ShowcaseCues : public Behaviour {
 public:
  static void Describe(ClassBuilder<ShowcaseCues>& c) {
    c.step("Replay", &ShowcaseCues::Replay)
        .field("strip", &ShowcaseCues::strip)
        .field("arrow", &ShowcaseCues::arrow)
        .field("scrollSpeed", &ShowcaseCues::scrollSpeed);
  }
  GameObject* strip = nullptr;  // an object with a scrolling strip
  GameObject* arrow = nullptr;  // the hint arrow that bounces
  float scrollSpeed = 0.05f;    // strip widths per second

  void OnStart() override {
    if (arrow) arrowY_ = arrow->localPosition.y;
  }
  void OnUpdate(float) override {
    const double t = world().clock().gameTime;
    if (strip && strip->scroll) {
      const double u = t * scrollSpeed;
      strip->scroll->offset.x = static_cast<float>(u - std::floor(u));
    }
    if (arrow)
      arrow->localPosition.y = arrowY_ + 0.18f * std::fabs(std::sin(static_cast<float>(t) * 3.5f));
  }
  // Plays every burst emitter of the scene again.
  void Replay() {
    for (auto& o : world().objects())
      if (o->particles && o->particles->mode == EmitterMode::Burst && !o->destroyed())
        world().PlayParticles(*o);
  }

 private:
  float arrowY_ = 0;
};

}  // namespace spud
