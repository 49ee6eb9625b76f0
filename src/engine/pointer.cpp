#include "engine/pointer.hpp"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/behaviour.hpp"
#include "engine/contacts.hpp"
#include "engine/display.hpp"
#include "engine/world.hpp"

namespace spud {

namespace {

// One queued input: a pointer event or the back key.
struct Queued {
  enum Kind { Press, Move, Release, Back } kind;
  Vec2 screen;
};

// A UI button's rectangle in screen pixels: laid out against 1280x720, scaled to the screen.
bool InUiRect(const World& world, const UiRect& rect, Vec2 s) {
  const ScreenRect r = UiToScreen(rect, world.screenSize);
  return s.x >= r.x && s.x <= r.x + r.w && s.y >= r.y && s.y <= r.y + r.h;
}

// Whether the world point lies on the object's enabled box collider.
bool OnCollider(const GameObject& o, Vec3 world) {
  return o.collider && o.collider->enabled &&
         Contains(WorldQuad(o, *o.collider), {world.x, world.y});
}

// Whether `object` is still one of the world's live objects. Compares addresses only: a
// binding's target may have been freed since the scene was read.
bool IsLive(const World& world, const GameObject* object) {
  if (!object) return false;
  for (auto& o : world.objects())
    if (o.get() == object) return !o->destroyed();
  return false;
}

}  // namespace

TouchLook TouchLookOf(const GameObject& o) {
  const bool collider = o.collider && o.collider->enabled;
  // An item that can be carried now is live, whatever button it once was.
  if (collider)
    for (const auto& b : o.behaviours())
      if (b->InvitesTouch() && b->isActiveAndEnabled()) return TouchLook::Live;
  if (o.tapButton) return o.tapButton->enabled && collider ? TouchLook::Live : TouchLook::Dead;
  return TouchLook::None;
}

struct Pointer::Impl {
  std::vector<Queued> queue;
  Vec2 queuedScreen;  // where the last queued event left the pointer
  std::function<bool(const PointerEvent&)> interceptor;

  // The state the game sees, as of the last dispatch.
  Vec2 screen;
  bool down = false;
  bool backReleased = false;

  // The current hold: the object that took the press and the behaviours that heard it.
  GameObject* held = nullptr;
  std::uint64_t heldId = 0;
  bool heldUi = false;
  bool tapArmed = false;  // the button (and collider) were enabled at the press
  std::uint64_t pressFrame = 0;
  std::vector<std::uint64_t> pressed;  // behaviour ids

  void Begin(World& world);
  void End(World& world);
  void Drag(World& world);
  void Clear() {
    held = nullptr;
    heldId = 0;
    heldUi = false;
    tapArmed = false;
    pressed.clear();
  }
};

void Pointer::Impl::Begin(World& world) {
  GameObject* o = world.pointer().TargetAt(world, screen);
  if (!o) return;
  const std::uint64_t id = o->id();
  held = o;
  heldId = id;
  pressFrame = world.clock().frame;
  if (o->uiButton && o->activeInHierarchy() && InUiRect(world, o->uiButton->rect, screen)) {
    heldUi = true;
    tapArmed = o->uiButton->interactable;
    return;
  }
  tapArmed = o->tapButton && o->tapButton->enabled;
  for (auto& b : o->behaviours())
    if (!b->removed()) pressed.push_back(b->id());
  const std::vector<std::uint64_t> ids = pressed;
  for (std::uint64_t bid : ids) {
    if (heldId != id) return;  // destroyed, or released, by an earlier behaviour
    if (Behaviour* b = world.BehaviourById(bid)) b->OnPress();
  }
}

void Pointer::Impl::Drag(World& world) {
  const std::uint64_t id = heldId;
  const std::vector<std::uint64_t> ids = pressed;
  for (std::uint64_t bid : ids) {
    if (heldId != id) return;
    if (Behaviour* b = world.BehaviourById(bid)) b->OnDrag();
  }
}

void Pointer::Impl::End(World& world) {
  if (!held) return;
  GameObject& o = *held;
  // The tap is judged as the pointer goes up, before any callback can change the button.
  bool tap = false;
  GameObject* target = nullptr;
  std::string step, kind;
  if (heldUi) {
    tap = tapArmed && o.uiButton && o.uiButton->interactable && o.activeInHierarchy() &&
          InUiRect(world, o.uiButton->rect, screen);
    if (tap) target = o.uiButton->target, step = o.uiButton->step;
    kind = "UI button";
  } else {
    tap = tapArmed && o.tapButton && o.tapButton->enabled && o.activeInHierarchy() &&
          OnCollider(o, world.ScreenToWorld(screen));
    if (tap) target = o.tapButton->target, step = o.tapButton->step;
    kind = "Tap button";
  }
  const std::string name = o.name();
  const std::vector<std::uint64_t> ids = pressed;
  Clear();
  for (std::uint64_t id : ids)
    if (Behaviour* b = world.BehaviourById(id)) b->OnRelease();
  if (!tap) return;
  if (IsLive(world, target))
    world.Call(*target, step);
  else
    world.log().Error(kind + " on \"" + name + "\": its target object is gone");
}

Pointer::Pointer() : impl_(std::make_unique<Impl>()) {}
Pointer::~Pointer() = default;

void Pointer::Press(Vec2 screen) {
  impl_->queuedScreen = screen;
  impl_->queue.push_back({Queued::Press, screen});
}
void Pointer::MoveTo(Vec2 screen) {
  impl_->queuedScreen = screen;
  impl_->queue.push_back({Queued::Move, screen});
}
void Pointer::Release() {
  impl_->queue.push_back({Queued::Release, impl_->queuedScreen});
}
void Pointer::Back() {
  impl_->queue.push_back({Queued::Back, impl_->queuedScreen});
}

bool Pointer::backReleased() const {
  return impl_->backReleased;
}
bool Pointer::down() const {
  return impl_->down;
}
Vec2 Pointer::screenPosition() const {
  return impl_->screen;
}
Vec3 Pointer::WorldPosition(const World& world) const {
  return world.ScreenToWorld(impl_->screen);
}
GameObject* Pointer::held() const {
  return impl_->held;
}

GameObject* Pointer::TargetAt(const World& world, Vec2 screen) const {
  // A point that is not a finite number (a NaN or infinite one) is over nothing.
  if (!std::isfinite(screen.x) || !std::isfinite(screen.y)) return nullptr;
  // UI buttons lie in front of the whole world; the later one in scene order is in front.
  GameObject* ui = nullptr;
  for (auto& o : world.objects())
    if (o->uiButton && !o->destroyed() && o->activeInHierarchy() &&
        InUiRect(world, o->uiButton->rect, screen))
      ui = o.get();
  if (ui) return ui;
  const Vec3 p = world.ScreenToWorld(screen);
  GameObject* best = nullptr;
  int bestOrder = 0;
  for (auto& o : world.objects()) {
    if (o->destroyed() || !o->collider || o->collider->trigger || !o->activeInHierarchy()) continue;
    if (!OnCollider(*o, p)) continue;
    const int order = o->sprite ? o->sprite->sortingOrder : 0;
    if (!best || order >= bestOrder) best = o.get(), bestOrder = order;
  }
  return best;
}

void Pointer::SetInterceptor(std::function<bool(const PointerEvent&)> interceptor) {
  impl_->interceptor = std::move(interceptor);
}

void Pointer::Dispatch(World& world) {
  Impl& s = *impl_;
  s.backReleased = false;
  std::vector<Queued> events;
  events.swap(s.queue);  // what the callbacks queue waits for the next frame
  for (const Queued& e : events) {
    if (s.interceptor) {
      const auto see = s.interceptor;  // it may replace itself
      const PointerEvent::Kind kind = e.kind == Queued::Press  ? PointerEvent::Press
                                      : e.kind == Queued::Move ? PointerEvent::Move
                                      : e.kind == Queued::Back ? PointerEvent::Back
                                                               : PointerEvent::Release;
      if (see(PointerEvent{kind, e.screen})) continue;
    }
    if (e.kind == Queued::Back) {
      s.backReleased = true;
      continue;
    }
    switch (e.kind) {
      case Queued::Press:
        if (s.down) {
          s.down = false;
          s.End(world);
        }
        s.screen = e.screen;
        s.down = true;
        s.Begin(world);
        break;
      case Queued::Move:
        s.screen = e.screen;
        break;
      case Queued::Release:
        if (!s.down) break;
        s.down = false;
        s.End(world);
        break;
      case Queued::Back:
        break;
    }
  }
  if (s.down && s.held && !s.heldUi && s.pressFrame != world.clock().frame) s.Drag(world);
}

void Pointer::OnObjectDestroyed(GameObject& object) {
  // The hold ends without a release; the pointer stays down until it goes up.
  if (impl_->held && impl_->heldId == object.id()) impl_->Clear();
}

}  // namespace spud
