// Feedback effects: small self-running behaviours that make objects look alive or point the
// player at something. Each acts on its own object only.
#pragma once

#include "engine/registry.hpp"
#include "shell/game_behaviour.hpp"

namespace spud {

// Registers every effect class under its name.
void RegisterEffects(Registry& registry);

// Bobs back and forth between where the object starts and that point plus an offset (z 0).
class BobEffect : public GameBehaviour {
 public:
  void OnStart() override;

 protected:
  explicit BobEffect(Vec2 offset) : offset_(offset) {}

 private:
  Vec2 offset_;
};

// The four bobbing arrows: one shape, four offsets.
class UpArrowEffect : public BobEffect {
 public:
  UpArrowEffect() : BobEffect({0, 0.2f}) {}
  static void Describe(ClassBuilder<UpArrowEffect>&) {}
};
class DownArrowEffect : public BobEffect {
 public:
  DownArrowEffect() : BobEffect({0, -0.2f}) {}
  static void Describe(ClassBuilder<DownArrowEffect>&) {}
};
class LeftArrowEffect : public BobEffect {
 public:
  LeftArrowEffect() : BobEffect({0.2f, 0}) {}
  static void Describe(ClassBuilder<LeftArrowEffect>&) {}
};
class RightArrowEffect : public BobEffect {
 public:
  RightArrowEffect() : BobEffect({-0.2f, 0}) {}
  static void Describe(ClassBuilder<RightArrowEffect>&) {}
};

// A slight horizontal squeeze back and forth.
class ArrowEffect : public GameBehaviour {
 public:
  static void Describe(ClassBuilder<ArrowEffect>&) {}
  void OnStart() override;
};

// Pulses between its scale and 1.1.
class ScaleBtnEffect : public GameBehaviour {
 public:
  static void Describe(ClassBuilder<ScaleBtnEffect>&) {}
  void OnStart() override;
};

// Wobbles between 5 and -5 degrees.
class ButtonEffect : public GameBehaviour {
 public:
  static void Describe(ClassBuilder<ButtonEffect>&) {}
  void OnStart() override;
};

// Spins clockwise without end.
class LoopRotate : public GameBehaviour {
 public:
  static void Describe(ClassBuilder<LoopRotate>&) {}
  void OnStart() override;
};

// One long, slow clockwise spin, then it stops.
class Rotation : public GameBehaviour {
 public:
  static void Describe(ClassBuilder<Rotation>&) {}
  void OnStart() override;
};

// Blinks: 0.2 s as it was, then 0.2 s visible and 0.2 s transparent, without end.
class ReadyEffect : public GameBehaviour {
 public:
  static void Describe(ClassBuilder<ReadyEffect>&) {}
  void OnStart() override;
};

// Blinks at random: each phase lasts between 0 and 1 s.
class BlinkEffect : public GameBehaviour {
 public:
  static void Describe(ClassBuilder<BlinkEffect>&) {}
  void OnStart() override;

 private:
  float time = 0;  // the length of the current random wait
};

// Drifts along its own axes every frame; no wrap-around.
class ScrollScript : public GameBehaviour {
 public:
  static void Describe(ClassBuilder<ScrollScript>& c) {
    c.field("speed", &ScrollScript::speed).field("direction", &ScrollScript::direction);
  }
  Vec2 speed{3, 0};
  Vec2 direction{-1, 0};
  void OnUpdate(float dt) override;
};

// Scrolls the object's material and starts the "collision" and "partical1" emitters.
class bgScrollling : public GameBehaviour {
 public:
  static void Describe(ClassBuilder<bgScrollling>& c);
  float speed = 0;  // texture widths per second
  void OnStart() override;
  void OnUpdate(float dt) override;
  void OnDisable() override;

 private:
  Vec2 savedOffset;
  bool saved_ = false;
};

// Turns with the pointer dragged around it.
class RotateAxix : public GameBehaviour {
 public:
  static void Describe(ClassBuilder<RotateAxix>&) {}
  void OnPress() override;
  void OnDrag() override;

 private:
  float Bearing() const;
  float baseAngle = 0;
};

// The one keeper of the background music; survives scene loads, and a second copy destroys
// its whole object at creation.
class BgSoundController : public GameBehaviour {
 public:
  static void Describe(ClassBuilder<BgSoundController>&) {}
  // The keeper, or null before the first one is created.
  static BgSoundController* Instance() { return instance; }
  void OnCreate() override;
  void OnDestroy() override;

 private:
  static BgSoundController* instance;
};

// Holds three timing values and does nothing with them.
class TimeHandler : public GameBehaviour {
 public:
  static void Describe(ClassBuilder<TimeHandler>& c) {
    c.field("f_Seconds", &TimeHandler::f_Seconds)
        .field("f_Munites", &TimeHandler::f_Munites)
        .field("f_Miliseconds", &TimeHandler::f_Miliseconds);
  }
  float f_Seconds = 50;
  float f_Munites = 0;
  float f_Miliseconds = 0;
};

}  // namespace spud
