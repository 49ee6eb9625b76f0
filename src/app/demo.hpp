// A tiny behaviour for the demo scene: it greets, then nudges its object every second.
#pragma once

#include "engine/registry.hpp"
#include "engine/world.hpp"

namespace spud {

class DemoStepper : public Behaviour {
 public:
  static void Describe(ClassBuilder<DemoStepper>& c) {
    c.step("Nudge", &DemoStepper::Nudge)
        .field("stepX", &DemoStepper::stepX)
        .needs("ground", kSprite);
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

#include "engine/pointer.hpp"

namespace spud {

// Plain dragging for fixture scenes: the object follows the pointer, keeping the offset
// taken at the press, and stays where it is let go.
class DemoDrag : public Behaviour {
 public:
  static void Describe(ClassBuilder<DemoDrag>&) {}
  void OnPress() override {
    offset_ = object().Position() - world().pointer().WorldPosition(world());
  }
  void OnDrag() override {
    const Vec3 p = world().pointer().WorldPosition(world()) + offset_;
    object().SetPosition({p.x, p.y, 0});
  }
  void OnRelease() override { world().platform().SetCursorVisible(true); }

 private:
  Vec3 offset_;
};

// Writes a log line whenever another collider enters one of this object's triggers.
class TriggerLogger : public Behaviour {
 public:
  static void Describe(ClassBuilder<TriggerLogger>&) {}
  void OnTriggerEnter(const ContactInfo& other) override {
    world().log().Info("Trigger enter " + object().name() + " " + other.object->name());
  }
  void OnFlatTriggerEnter(const ContactInfo& other) override {
    world().log().Info("Flat trigger enter " + object().name() + " " + other.object->name());
  }
};

}  // namespace spud
