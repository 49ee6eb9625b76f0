/*
 * Starts looping tweens and timed sequences that keep objects moving, blinking or pulsing, and
 * scrolls or turns others from frame and drag callbacks. The tween effects do all their work in
 * OnStart and then leave the motion to the world's tween service. The background scroller, the
 * pointer-turned object and the single-instance keeper instead save something in an early callback
 * that a later one relies on.
 */
#include "interaction/effects.hpp"

#include <cmath>
#include <cstdio>

#include "engine/pointer.hpp"

namespace spud {

namespace {
constexpr float kRadToDeg = 57.29578f;

// A float as the log shows it: up to seven significant digits.
std::string FloatText(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}
}  // namespace

void BobEffect::OnStart() {
  // The start point is read once, so the end stays fixed: from (1, 2) an offset of (0, -0.2) ends
  // at (1, 1.8).
  const Vec3 p = object().Position();
  world().tweens().Move(object(), {.x = p.x + offset_.x, .y = p.y + offset_.y, .z = 0},
                        {.time = 0.5f, .ease = Ease::OutSine, .loop = Loop::PingPong});
}

void ArrowEffect::OnStart() {
  world().tweens().Scale(object(), {.x = 0.98f},
                         {.speed = 0.1f, .ease = Ease::Linear, .loop = Loop::PingPong});
}

void ScaleBtnEffect::OnStart() {
  world().tweens().Scale(object(), {.x = 1.1f, .y = 1.1f},
                         {.time = 0.5f, .ease = Ease::OutElastic, .loop = Loop::PingPong});
}

void ButtonEffect::OnStart() {
  // Turned before the tween starts, so that the swing begins at one end; otherwise it would run
  // between the object's own angle and -5.
  object().TurnZ(5);
  world().tweens().Rotate(object(), {.z = -5},
                          {.speed = 45, .ease = Ease::Linear, .loop = Loop::PingPong});
}

void LoopRotate::OnStart() {
  // -1080 is three whole turns, so each restart from angle 0 shows no jump; keep it a multiple of
  // 360.
  world().tweens().Rotate(object(), {.z = -1080},
                          {.speed = 45, .ease = Ease::Linear, .loop = Loop::Restart});
}

void Rotation::OnStart() {
  object().TurnZ(5);
  world().tweens().Rotate(object(), {.z = -15000}, {.speed = 20, .ease = Ease::Linear});
}

namespace {
// Sets the object's own sprite to white with alpha `a`.
void Alpha(GameObject& o, float a) {
  // Without a sprite nothing happens, and the blinking sequences simply run on.
  if (o.sprite) o.sprite->color = {1, 1, 1, a};
}
}  // namespace

void ReadyEffect::OnStart() {
  GameObject& o = object();
  // The last step leaves alpha 0, so on every repeat the leading wait serves as the transparent
  // phase.
  world().StartSequence(*this, Sequence()
                                   .Wait(0.2f)
                                   .Do([&o] { Alpha(o, 1); })
                                   .Wait(0.2f)
                                   .Do([&o] { Alpha(o, 0); })
                                   .Repeat());
}

void BlinkEffect::OnStart() {
  GameObject& o = object();
  Random& random = world().random();
  // Each length is drawn just before its wait. Wait gets a function because a plain value would be
  // read while the sequence is built, when time is still 0.
  world().StartSequence(*this, Sequence()
                                   .Do([&o] { Alpha(o, 0); })
                                   .Do([this, &random] { time = random.Range(0, 1); })
                                   .Wait([this] { return time; })
                                   .Do([&o] { Alpha(o, 1); })
                                   .Do([this, &random] { time = random.Range(0, 1); })
                                   .Wait([this] { return time; })
                                   .Repeat());
}

void ScrollScript::OnUpdate(float dt) {
  // Along the object's own axes: the step turned by the object's world rotation.
  const Vec3 local{speed.x * direction.x * dt, speed.y * direction.y * dt, 0};
  // Only rotation is applied, so the object's scale does not change its pace.
  const Vec3 step = Mat4::Rotate(object().Euler()).TransformVector(local);
  object().SetPosition(object().Position() + step);
}

void bgScrollling::Describe(ClassBuilder<bgScrollling>& c) {
  c.field("speed", &bgScrollling::speed)
      .needs("collision", kParticles)
      .needs("partical1", kParticles);
}

void bgScrollling::OnStart() {
  // saved_ tells OnDisable that there is an offset to put back.
  if (object().scroll) {
    savedOffset = object().scroll->offset;
    saved_ = true;
  }
  for (const char* name : {"collision", "partical1"}) {
    GameObject* o = Find(name);
    if (!o || !o->particles) continue;
    o->particles->sortingOrder = 50;
    world().PlayParticles(*o);
  }
}

void bgScrollling::OnUpdate(float) {
  const double t = world().clock().gameTime * static_cast<double>(speed);
  // Keeps the fraction, taken in double before narrowing: 1.25 gives 0.25, and -0.25 gives 0.75,
  // so a negative speed wraps too.
  const float u = static_cast<float>(t - std::floor(t));
  Log("X1 :" + FloatText(u));
  if (object().scroll) object().scroll->offset = {u, 0};
}

void bgScrollling::OnDisable() {
  if (saved_ && object().scroll) object().scroll->offset = savedOffset;
}

// Angle in degrees from the object's centre to the pointer on screen: 100 right and 100 up gives
// 45.
float RotateAxix::Bearing() const {
  const Vec2 centre = world().WorldToScreen(object().Position());
  const Vec2 p = world().pointer().screenPosition();
  // Screen y grows downwards; bearings are measured with y up.
  return std::atan2(-(p.y - centre.y), p.x - centre.x) * kRadToDeg;
}

void RotateAxix::OnPress() {
  Log("123");
  const Vec3 right = object().WorldMatrix().TransformVector({1, 0, 0});
  // Keeps the gap between pointer and object, so that the object does not jump when grabbed: at 30
  // degrees, pressed at 50, the gap is 20, and dragging to 90 turns it to 70.
  baseAngle = Bearing() - std::atan2(right.y, right.x) * kRadToDeg;
}

void RotateAxix::OnDrag() {
  // The bearing jumps by 360 when it crosses the left side, which leaves the visible angle
  // unchanged.
  object().SetEuler({0, 0, Bearing() - baseAngle});
}

BgSoundController* BgSoundController::instance = nullptr;

void BgSoundController::OnCreate() {
  // A second copy must leave before it claims the pointer or marks itself persistent.
  if (instance && instance != this) {
    world().Destroy(object());
    return;
  }
  instance = this;
  object().MarkPersistent();
}

void BgSoundController::OnDestroy() {
  // A destroyed second copy also comes through here and must not clear the first one's pointer.
  if (instance == this) instance = nullptr;
}

void RegisterEffects(Registry& r) {
  // BobEffect is missing here because it is only the base of the four arrows.
  r.Add<UpArrowEffect>("UpArrowEffect");
  r.Add<DownArrowEffect>("DownArrowEffect");
  r.Add<LeftArrowEffect>("LeftArrowEffect");
  r.Add<RightArrowEffect>("RightArrowEffect");
  r.Add<ArrowEffect>("ArrowEffect");
  r.Add<ScaleBtnEffect>("ScaleBtnEffect");
  r.Add<ButtonEffect>("ButtonEffect");
  r.Add<LoopRotate>("LoopRotate");
  r.Add<Rotation>("Rotation");
  r.Add<ReadyEffect>("ReadyEffect");
  r.Add<BlinkEffect>("BlinkEffect");
  r.Add<ScrollScript>("ScrollScript");
  r.Add<bgScrollling>("bgScrollling");
  r.Add<RotateAxix>("RotateAxix");
  r.Add<BgSoundController>("BgSoundController");
  r.Add<TimeHandler>("TimeHandler");
}

}  // namespace spud
