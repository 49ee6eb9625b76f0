#include "stages/scene8.hpp"

namespace spud {

namespace {
constexpr int kCartons = 4;
constexpr int kPackets = 4;
constexpr float kBeltY = -1.6943f;  // a carton's height on the belt
}  // namespace

void scene8::Describe(ClassBuilder<scene8>& c) {
  DescribeStage(c, 8);
  c.field("counter", &scene8::counter).field("PackCounter", &scene8::PackCounter);
  c.step("OpenIn", &scene8::OpenIn)
      .step("UpButtonTrue", &scene8::UpButtonTrue)
      .step("UpBtn", &scene8::UpBtn)
      .step("PacketsMoves", &scene8::PacketsMoves)
      .step("CloseButtonTrue", &scene8::CloseButtonTrue)
      .step("CloseBtn", &scene8::CloseBtn)
      .step("Camera1", &scene8::Camera1)
      .step("CloseMove", &scene8::CloseMove)
      .step("CloseDrag", &scene8::CloseDrag)
      .step("CloseInTruck", &scene8::CloseInTruck)
      .step("Camera2", &scene8::Camera2)
      .step("TruckOut", &scene8::TruckOut);
  c.needsTap("Up", "UpBtn").needs("Up", kSprite).needs("Down", kSprite);
  for (int n = 1; n <= kCartons; ++n) {
    c.needsTap(Numbered("close", n), "CloseBtn").needs(Numbered("close", n), kSprite);
    for (const char* part : {"open", "inner", "upper"}) c.needs(Numbered(part, n), kSprite);
  }
  c.needsNumbered("pack", 1, kPackets)
      .needs("belt", kSprite | kClips)
      .needs("belt2", kSprite | kClips)
      .needs("StageCamera", kCamera)
      .needs("truck", kSprite);
  for (const char* arrow : {"Arrow", "Arrow2", "Arrow3", "Arrow4"}) c.needs(arrow, kSprite);
  for (const char* emitter : {"Hit1", "Hit2", "Hit4"}) c.needs(emitter, kParticles);
  for (const char* sound : {"click", "niceworksound", "tasksound", "tasksound2"})
    c.needs(sound, kSound);
}

// ---- A carton rides in and is filled ----

void scene8::OpenIn() {
  ++counter;
  PlayDefaultClip("belt2");
  PlayDefaultClip("belt");
  Move(Carton("open"), {.x = -6.719f, .y = kBeltY},
       {.time = 1.5f, .delay = 0.1f, .ease = Ease::Linear}, "UpButtonTrue");
}

void scene8::UpButtonTrue() {
  StopClip("belt");
  Show("Arrow2");
  Arm("Up", true);
  Show("Up");
  Hide("Down");
}

void scene8::UpBtn() {
  Hide("Arrow2");
  Arm("Up", false);
  Hide("Up");
  Show("Down");
  PlayParticles("Hit1");
  PlaySound("tasksound2");
  Invoke("PacketsMoves", 0.5f);
}

void scene8::PacketsMoves() {
  if (++PackCounter > kPackets) {
    PackCounter = 0;
    Invoke("CloseButtonTrue", 0.5f);
    return;
  }
  // Each packet lands at its own spot across the carton's mouth.
  const float x = world().random().Range(-6.925f, -6.623f);
  Move(Numbered("pack", PackCounter), {.x = x, .y = -1.38f},
       {.time = 1, .delay = 0.1f, .ease = Ease::Linear}, "PacketsMoves");
}

// ---- The carton is closed and rides out ----

void scene8::CloseButtonTrue() {
  Show("Arrow3");
  Arm(Carton("close"), true);
}

void scene8::CloseBtn() {
  Hide("Arrow3");
  Arm(Carton("close"), false);
  // The packets go back up into the machine for the next carton.
  for (int k = 1; k <= kPackets; ++k) SetLocalPosition(Numbered("pack", k), {-6.925f, -0.132f, 0});
  Show(Carton("close"));
  for (const char* part : {"open", "inner", "upper"}) Hide(Carton(part));
  PlayParticles("Hit2");
  PlaySound("tasksound");
  Invoke("Camera1", 0.5f);
  Invoke("CloseMove", 0.5f);
}

void scene8::Camera1() {
  Move("StageCamera", {.x = 3.25f, .y = 0}, {.time = 2, .delay = 0.2f, .ease = Ease::Linear});
}

void scene8::CloseMove() {
  Show("Up");
  Hide("Down");
  PlayDefaultClip("belt");
  Move(Carton("close"), {.x = 0.35f, .y = kBeltY}, {.time = 2, .delay = 0.1f, .ease = Ease::Linear},
       "CloseDrag");
}

void scene8::CloseDrag() {
  StopClip("belt");
  Show("Arrow4");
  AttachByClass(Carton("close"), "s8_Drag1");
  EnableCollider(Carton("close"), true);
}

// ---- Aboard the truck ----

void scene8::CloseInTruck() {
  Move(Carton("close"), {.x = 5, .y = -0.1362f}, {.time = 2, .delay = 0.1f, .ease = Ease::Linear},
       "Camera2");
}

void scene8::Camera2() {
  SetParent(Carton("close"), "truck");
  // The carton is stowed out of sight in the box: the truck's picture shows it in the hold.
  SetSprite("truck", Numbered("truck_", counter));
  if (counter > kCartons - 1) {
    counter = 0;
    Invoke("TruckOut", 1);
    return;
  }
  Move("StageCamera", {.x = -4.8f, .y = 0}, {.time = 2, .delay = 0.2f, .ease = Ease::Linear},
       "OpenIn");
}

void scene8::TruckOut() {
  Move("truck", {.x = 16, .y = -0.64f}, {.speed = 2, .ease = Ease::Linear}, "Step20");
  // A full turn clockwise every second: the target folds to 720 degrees on from a wheel at
  // rest, and the loop starts that turn again for as long as the wheels run.
  for (const char* tyre : {"tyre1", "tyre2", "tyre3"})
    Rotate(tyre, {.z = -1080}, {.speed = 360, .ease = Ease::Linear, .loop = Loop::Restart});
}

}  // namespace spud
