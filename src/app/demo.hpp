// A tiny behaviour for the demo scene: it greets, then nudges its object every second.
#pragma once

#include "engine/registry.hpp"
#include "engine/world.hpp"

namespace spud {

class DemoStepper : public Behaviour {
 public:
  static void Describe(ClassBuilder<DemoStepper>& c) {
    c.step("Nudge", &DemoStepper::Nudge).field("stepX", &DemoStepper::stepX).needs("ground", kSprite);
  }
  float stepX = 0.5f;  // how far each nudge moves the object

  void OnStart() override {
    world().log().Info("Demo started");
    world().Invoke(*this, "Nudge", 1);
  }
  // Moves the object to the right and schedules the next nudge.
  void Nudge() {
    object().localPosition.x += stepX;
    world().log().Info("Nudge " + std::to_string(++count_));
    world().Invoke(*this, "Nudge", 1);
  }

 private:
  int count_ = 0;
};

}  // namespace spud
