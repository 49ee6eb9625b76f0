// The tween facility.
//
// Tweens live in a pool of slots that never move in memory, so a callback may add tweens while
// the frame's pass holds a reference to the one it is running. `order` lists the live slots in
// the order they were requested; each object's tweens are chained through their slots, and
// `first` maps an object to the head of its chain. A slot that ends is marked dead at once
// (and unchained, so a completion step may repeat its own request) but is handed out again only
// after the pass has swept it out of `order`.
//
// Each tween advances in two halves: time bookkeeping (delay, elapsed time, loop legs), which
// yields a point t in [0, 1] on the curve, and interpolation, which writes start + (end -
// start) * ease(t) to the object.
#include "engine/tween.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/object.hpp"
#include "engine/world.hpp"

namespace spud {

// ---- Eases ----

namespace {

constexpr float kPi = 3.14159265358979f;

float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Elastic curves: period 0.3 (0.45 for in-out), amplitude 1.
float InElastic(float t) {
  constexpr float p = 0.3f, s = p / 4;
  const float u = t - 1;
  return -(std::pow(2.0f, 10 * u) * std::sin((u - s) * 2 * kPi / p));
}

float OutElastic(float t) {
  constexpr float p = 0.3f, s = p / 4;
  return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / p) + 1;
}

float InOutElastic(float t) {
  constexpr float p = 0.45f, s = p / 4;
  const float u = 2 * t - 1;
  const float wave = std::sin((u - s) * 2 * kPi / p);
  if (u < 0) return -0.5f * std::pow(2.0f, 10 * u) * wave;
  return 0.5f * std::pow(2.0f, -10 * u) * wave + 1;
}

constexpr float kBack = 1.70158f;  // overshoot of the back curves

float InOutBack(float t) {
  constexpr float s = kBack * 1.525f;
  const float v = 2 * t;
  if (v < 1) return v * v * ((s + 1) * v - s) / 2;
  const float w = v - 2;
  return (w * w * ((s + 1) * w + s) + 2) / 2;
}

struct EaseEntry {
  Ease ease;
  const char* name;
};

// In the order of the enum, so that EaseName can index it.
constexpr std::array<EaseEntry, 32> kEases{{
    {Ease::Linear, "linear"},
    {Ease::Spring, "spring"},
    {Ease::InQuad, "easeInQuad"},
    {Ease::OutQuad, "easeOutQuad"},
    {Ease::InOutQuad, "easeInOutQuad"},
    {Ease::InCubic, "easeInCubic"},
    {Ease::OutCubic, "easeOutCubic"},
    {Ease::InOutCubic, "easeInOutCubic"},
    {Ease::InQuart, "easeInQuart"},
    {Ease::OutQuart, "easeOutQuart"},
    {Ease::InOutQuart, "easeInOutQuart"},
    {Ease::InQuint, "easeInQuint"},
    {Ease::OutQuint, "easeOutQuint"},
    {Ease::InOutQuint, "easeInOutQuint"},
    {Ease::InSine, "easeInSine"},
    {Ease::OutSine, "easeOutSine"},
    {Ease::InOutSine, "easeInOutSine"},
    {Ease::InExpo, "easeInExpo"},
    {Ease::OutExpo, "easeOutExpo"},
    {Ease::InOutExpo, "easeInOutExpo"},
    {Ease::InCirc, "easeInCirc"},
    {Ease::OutCirc, "easeOutCirc"},
    {Ease::InOutCirc, "easeInOutCirc"},
    {Ease::InBack, "easeInBack"},
    {Ease::OutBack, "easeOutBack"},
    {Ease::InOutBack, "easeInOutBack"},
    {Ease::InBounce, "easeInBounce"},
    {Ease::OutBounce, "easeOutBounce"},
    {Ease::InOutBounce, "easeInOutBounce"},
    {Ease::InElastic, "easeInElastic"},
    {Ease::OutElastic, "easeOutElastic"},
    {Ease::InOutElastic, "easeInOutElastic"},
}};

constexpr bool EasesInEnumOrder() {
  for (std::size_t i = 0; i < kEases.size(); ++i)
    if (static_cast<std::size_t>(kEases[i].ease) != i) return false;
  return true;
}
static_assert(EasesInEnumOrder() &&
              kEases.size() == static_cast<std::size_t>(Ease::InOutElastic) + 1);

}  // namespace

float ApplyEase(Ease ease, float t) {
  // Every curve starts exactly at 0 and ends exactly at 1.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  const float u = t - 1;  // t measured from the end
  // clang-format off
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::Spring:
      return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) *
             (1 + 1.2f * (1 - t));
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * u * u;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return u * u * u + 1;
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 4 * u * u * u + 1;
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: return 1 - u * u * u * u;
    case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - 8 * u * u * u * u;
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: return u * u * u * u * u + 1;
    case Ease::InOutQuint: return t < 0.5f ? 16 * t * t * t * t * t : 16 * u * u * u * u * u + 1;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return (1 - std::cos(t * kPi)) / 2;
    case Ease::InExpo: return std::pow(2.0f, 10 * u);
    case Ease::OutExpo: return 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, 10 - 20 * t)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - u * u);
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - 4 * u * u) + 1) / 2;
    case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
    case Ease::OutBack: return u * u * ((kBack + 1) * u + kBack) + 1;
    case Ease::InOutBack: return InOutBack(t);
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    case Ease::InElastic: return InElastic(t);
    case Ease::OutElastic: return OutElastic(t);
    case Ease::InOutElastic: return InOutElastic(t);
  }
  // clang-format on
  return t;
}

bool ParseEase(std::string_view name, Ease& out) {
  for (const EaseEntry& e : kEases)
    if (name == e.name) {
      out = e.ease;
      return true;
    }
  return false;
}

const char* EaseName(Ease ease) {
  const auto i = static_cast<std::size_t>(ease);
  return i < kEases.size() ? kEases[i].name : "linear";
}

// ---- The pool ----

namespace {

constexpr std::uint32_t kNone = UINT32_MAX;
// Slack for sums of frame times: sixty frames of 1/60 s make one second.
constexpr double kSlack = 1e-6;
constexpr std::uint32_t kChunk = 256;  // slots per block of the pool

enum class Kind : std::uint8_t { Move, Rotate, Scale, Value };
enum class State : std::uint8_t { Free, Waiting, Running, Dead };

Kind KindOf(TweenKind k) {
  if (k == TweenKind::Rotate) return Kind::Rotate;
  if (k == TweenKind::Scale) return Kind::Scale;
  return Kind::Move;
}

const std::optional<float>& Component(const Target& t, int i) {
  return i == 0 ? t.x : (i == 1 ? t.y : t.z);
}

// A rotate target taken against the current angle a in [0, 360), so that a turn never goes
// more than half a turn past the target's own wrap.
float FoldAngle(float target, float current) {
  const float d = target - current;
  if (d < -180) return target + 360;
  if (d > 180) return target - 360;
  return target;
}

// Where a tween stands on its curve after the time bookkeeping.
struct Phase {
  float t = 0;
  bool done = false;
};

}  // namespace

struct Tweens::Impl {
  struct Tween {
    // Read every frame.
    GameObject* object = nullptr;
    Kind kind = Kind::Move;
    State state = State::Free;
    bool paused = false;
    bool backward = false;  // on the way back of a ping-pong
    bool local = false;     // move: local position
    Loop loop = Loop::None;
    Ease ease = Ease::OutExpo;
    std::uint8_t changes = 0;  // bit i set: component i has a target
    std::uint64_t bornFrame = 0;
    double wait = 0;      // delay left
    double elapsed = 0;   // time into the current leg
    double duration = 0;  // fixed when the tween starts
    Vec3 from, to;
    // The request as made (for the repeated-request rule), callbacks, the object's chain.
    Target target;
    TweenSpec spec;
    std::function<void(float)> update;
    std::function<void()> complete;
    std::uint32_t prev = kNone, next = kNone;
  };

  std::vector<std::unique_ptr<Tween[]>> blocks;
  std::uint32_t size = 0;  // slots handed out so far
  std::vector<std::uint32_t> freeSlots;
  std::vector<std::uint32_t> order;
  std::size_t deadCount = 0;
  std::unordered_map<std::uint64_t, std::uint32_t> first;  // object id -> head of its chain

  Tween& at(std::uint32_t i) const { return blocks[i / kChunk][i % kChunk]; }

  std::uint32_t Head(const GameObject& o) const {
    auto it = first.find(o.id());
    return it == first.end() ? kNone : it->second;
  }

  std::uint32_t Allocate() {
    if (!freeSlots.empty()) {
      const std::uint32_t i = freeSlots.back();
      freeSlots.pop_back();
      return i;
    }
    if (size % kChunk == 0) blocks.push_back(std::make_unique<Tween[]>(kChunk));
    return size++;
  }

  void Link(std::uint32_t i) {
    Tween& w = at(i);
    // The object's entry stays until the object ends, so steady requests allocate nothing.
    std::uint32_t& head = first.try_emplace(w.object->id(), kNone).first->second;
    w.prev = kNone;
    w.next = head;
    if (head != kNone) at(head).prev = i;
    head = i;
  }

  void Unlink(std::uint32_t i) {
    Tween& w = at(i);
    if (w.prev != kNone)
      at(w.prev).next = w.next;
    else
      first.find(w.object->id())->second = w.next;
    if (w.next != kNone) at(w.next).prev = w.prev;
    w.prev = w.next = kNone;
  }

  // Ends a tween now; its slot is reused after the pass has swept it out of `order`. The
  // callbacks are kept until then, as one of them may be running.
  void Kill(std::uint32_t i) {
    Tween& w = at(i);
    if (w.state == State::Dead || w.state == State::Free) return;
    Unlink(i);
    w.state = State::Dead;
    ++deadCount;
  }

  // The started (running or paused) tween of that kind on the object, or kNone.
  std::uint32_t Started(const GameObject& o, Kind kind, std::uint32_t except) const {
    for (std::uint32_t k = Head(o); k != kNone; k = at(k).next)
      if (k != except && at(k).kind == kind && at(k).state == State::Running) return k;
    return kNone;
  }

  static bool SameRequest(const Tween& w, const Target& to, const TweenSpec& spec) {
    return w.target == to && w.spec == spec;
  }

  // The repeated-request rule for a tween that starts now: false when the newcomer is to be
  // dropped; otherwise the started one of its kind, if any, has been stopped.
  bool Admit(const GameObject& o, Kind kind, const Target& to, const TweenSpec& spec,
             std::uint32_t self) {
    if (kind == Kind::Value) return true;
    const std::uint32_t rival = Started(o, kind, self);
    if (rival == kNone) return true;
    if (SameRequest(at(rival), to, spec)) return false;
    Kill(rival);
    return true;
  }

  // Takes the start values and fixes the duration.
  void Begin(Tween& w) {
    GameObject& o = *w.object;
    if (w.kind != Kind::Value) {
      switch (w.kind) {
        case Kind::Move:
          w.from = w.local ? o.localPosition : o.Position();
          break;
        case Kind::Rotate:
          w.from = o.Euler();
          break;
        default:
          w.from = o.localScale;
          break;
      }
      w.to = w.from;
      for (int i = 0; i < 3; ++i)
        if (const auto& c = Component(w.target, i)) {
          w.to[i] = w.kind == Kind::Rotate ? FoldAngle(*c, w.from[i]) : *c;
        }
    }
    if (w.spec.speed > 0) {
      const Vec3 d = w.to - w.from;
      float sum = 0;
      for (int i = 0; i < 3; ++i)
        if (w.changes & (1u << i)) sum += d[i] * d[i];
      w.duration = std::sqrt(sum) / w.spec.speed;
    } else {
      w.duration = w.spec.time;
    }
    w.elapsed = 0;
    w.backward = false;
    w.state = State::Running;
  }

  // Time bookkeeping: moves the tween on by `dt` seconds.
  static Phase Advance(Tween& w, double dt) {
    w.elapsed += dt;
    if (w.loop == Loop::None) {
      if (w.elapsed >= w.duration - kSlack) return {1, true};
      return {static_cast<float>(w.elapsed / w.duration), false};
    }
    if (w.duration <= kSlack) return {1, false};  // a loop of no length rests at its end
    if (w.elapsed >= w.duration - kSlack) {
      const double legs = std::floor((w.elapsed + kSlack) / w.duration);
      w.elapsed = std::max(0.0, w.elapsed - legs * w.duration);
      if (w.loop == Loop::PingPong && std::fmod(legs, 2.0) != 0) w.backward = !w.backward;
    }
    const float u = static_cast<float>(w.elapsed / w.duration);
    return {w.backward ? 1 - u : u, false};
  }

  // Interpolation: writes the values at eased point `e` (or the exact end values).
  static void Update(Tween& w, float e, bool atEnd) {
    GameObject& o = *w.object;
    auto lerp = [&](int i) { return atEnd ? w.to[i] : w.from[i] + (w.to[i] - w.from[i]) * e; };
    switch (w.kind) {
      case Kind::Move:
        if (w.local || !o.parent()) {
          for (int i = 0; i < 3; ++i)
            if (w.changes & (1u << i)) o.localPosition[i] = lerp(i);
        } else {
          Vec3 p = o.Position();
          for (int i = 0; i < 3; ++i)
            if (w.changes & (1u << i)) p[i] = lerp(i);
          o.SetPosition(p);
        }
        break;
      case Kind::Rotate:
        // Written unwrapped, so that a turn of several rounds is seen as one.
        if (!o.parent()) {
          for (int i = 0; i < 3; ++i)
            if (w.changes & (1u << i)) o.localEuler[i] = lerp(i);
        } else {
          Vec3 a = o.Euler();
          for (int i = 0; i < 3; ++i)
            if (w.changes & (1u << i)) a[i] = lerp(i);
          o.SetEuler(a);
        }
        break;
      case Kind::Scale:
        for (int i = 0; i < 3; ++i)
          if (w.changes & (1u << i)) o.localScale[i] = lerp(i);
        break;
      case Kind::Value:
        if (w.update) w.update(lerp(0));
        break;
    }
  }

  // The end of a tween that does not loop: exact end values, removal, then its completion.
  void Finish(World& world, std::uint32_t i) {
    Tween& w = at(i);
    Update(w, 1, true);
    if (w.state == State::Dead) return;  // a value update stopped its own tween
    std::function<void()> complete = std::move(w.complete);
    const StepRef then = w.spec.then;
    Kill(i);
    if (complete) complete();
    world.Run(then);
  }

  // Sweeps dead slots out of `order` and frees them for reuse.
  void Sweep() {
    if (deadCount == 0) return;
    std::size_t keep = 0;
    for (std::uint32_t i : order) {
      Tween& w = at(i);
      if (w.state != State::Dead) {
        order[keep++] = i;
        continue;
      }
      w.update = nullptr;
      w.complete = nullptr;
      w.object = nullptr;
      w.state = State::Free;
      freeSlots.push_back(i);
    }
    order.resize(keep);
    deadCount = 0;
  }

  void Request(Kind kind, GameObject& o, const Target& to, TweenSpec spec, float from,
               float toValue, std::function<void(float)> update, std::function<void()> complete);
};

namespace {

// Clamps what cannot be meant (negative or not-a-number times) with an error line.
void Sanitize(GameObject& o, TweenSpec& spec) {
  auto check = [&](float& v, const char* what) {
    if (v >= 0) return;
    o.world().log().Error("Tween on \"" + o.name() + "\": " + what + " " + std::to_string(v) +
                          " taken as 0");
    v = 0;
  };
  check(spec.time, "time");
  check(spec.speed, "speed");
  check(spec.delay, "delay");
}

}  // namespace

void Tweens::Impl::Request(Kind kind, GameObject& o, const Target& to, TweenSpec spec, float from,
                           float toValue, std::function<void(float)> update,
                           std::function<void()> complete) {
  if (o.destroyed()) return;
  Sanitize(o, spec);
  if (kind != Kind::Value) {
    // The same request already waiting out its delay would be dropped when it starts.
    for (std::uint32_t k = Head(o); k != kNone; k = at(k).next) {
      const Tween& w = at(k);
      if (w.kind == kind && w.state == State::Waiting && SameRequest(w, to, spec)) return;
    }
    if (spec.delay <= 0 && !Admit(o, kind, to, spec, kNone)) return;
  }
  const std::uint32_t i = Allocate();
  Tween& w = at(i);
  w.object = &o;
  w.kind = kind;
  w.paused = false;
  w.local = spec.local;
  w.loop = spec.loop;
  w.ease = spec.ease;
  w.bornFrame = o.world().clock().frame;
  w.wait = spec.delay;
  w.target = to;
  w.spec = spec;
  w.update = std::move(update);
  w.complete = std::move(complete);
  w.changes = 0;
  if (kind == Kind::Value) {
    w.changes = 1;
    w.from = {from, 0, 0};
    w.to = {toValue, 0, 0};
  } else {
    for (int c = 0; c < 3; ++c)
      if (Component(to, c)) w.changes |= static_cast<std::uint8_t>(1u << c);
  }
  Link(i);
  order.push_back(i);
  if (spec.delay > 0)
    w.state = State::Waiting;
  else
    Begin(w);
}

// ---- Public operations ----

Tweens::Tweens() : impl_(std::make_unique<Impl>()) {}
Tweens::~Tweens() = default;

void Tweens::Move(GameObject& object, Target to, TweenSpec spec) {
  impl_->Request(Kind::Move, object, to, spec, 0, 0, nullptr, nullptr);
}

void Tweens::Rotate(GameObject& object, Target to, TweenSpec spec) {
  impl_->Request(Kind::Rotate, object, to, spec, 0, 0, nullptr, nullptr);
}

void Tweens::Scale(GameObject& object, Target to, TweenSpec spec) {
  impl_->Request(Kind::Scale, object, to, spec, 0, 0, nullptr, nullptr);
}

void Tweens::Value(GameObject& owner, float from, float to, TweenSpec spec,
                   std::function<void(float)> update, std::function<void()> complete) {
  impl_->Request(Kind::Value, owner, {}, spec, from, to, std::move(update), std::move(complete));
}

void Tweens::Pause(GameObject& object) {
  for (std::uint32_t k = impl_->Head(object); k != kNone; k = impl_->at(k).next)
    impl_->at(k).paused = true;
}

void Tweens::Resume(GameObject& object) {
  for (std::uint32_t k = impl_->Head(object); k != kNone; k = impl_->at(k).next)
    impl_->at(k).paused = false;
}

void Tweens::Stop(GameObject& object) {
  for (std::uint32_t k = impl_->Head(object); k != kNone; k = impl_->Head(object)) impl_->Kill(k);
}

int Tweens::Count(const GameObject& object) const {
  int n = 0;
  for (std::uint32_t k = impl_->Head(object); k != kNone; k = impl_->at(k).next) ++n;
  return n;
}

int Tweens::Count(const GameObject& object, TweenKind kind) const {
  int n = 0;
  for (std::uint32_t k = impl_->Head(object); k != kNone; k = impl_->at(k).next)
    if (impl_->at(k).kind == KindOf(kind)) ++n;
  return n;
}

void Tweens::Step(World& world, float dt) {
  Impl& m = *impl_;
  const std::uint64_t frame = world.clock().frame;
  // Tweens requested while the pass runs lie beyond `count`; they start moving next frame.
  const std::size_t count = m.order.size();
  for (std::size_t n = 0; n < count; ++n) {
    const std::uint32_t i = m.order[n];
    Impl::Tween& w = m.at(i);  // slots never move, so this stays valid through callbacks
    if (w.state == State::Dead || w.paused || w.bornFrame == frame) continue;
    double dtLeft = dt;
    if (w.state == State::Waiting) {
      w.wait -= dt;
      if (w.wait > kSlack) continue;
      dtLeft = std::max(0.0, -w.wait);
      if (!m.Admit(*w.object, w.kind, w.target, w.spec, i)) {
        m.Kill(i);
        continue;
      }
      m.Begin(w);
    }
    const Phase p = Impl::Advance(w, dtLeft);
    if (p.done)
      m.Finish(world, i);
    else
      Impl::Update(w, ApplyEase(w.ease, p.t), false);
  }
  m.Sweep();
}

void Tweens::OnObjectDestroyed(GameObject& object) {
  Stop(object);
  impl_->first.erase(object.id());
}

}  // namespace spud
