// Placeholder until the pointer lands: keeps the pointer's state, dispatches nothing.
#include "engine/pointer.hpp"

#include "engine/world.hpp"

namespace spud {
struct Pointer::Impl {
  Vec2 screen;
  bool down = false;
  bool backQueued = false;
  bool backReleased = false;
};
Pointer::Pointer() : impl_(std::make_unique<Impl>()) {}
Pointer::~Pointer() = default;
void Pointer::Press(Vec2 s) { impl_->screen = s, impl_->down = true; }
void Pointer::MoveTo(Vec2 s) { impl_->screen = s; }
void Pointer::Release() { impl_->down = false; }
void Pointer::Back() { impl_->backQueued = true; }
bool Pointer::backReleased() const { return impl_->backReleased; }
bool Pointer::down() const { return impl_->down; }
Vec2 Pointer::screenPosition() const { return impl_->screen; }
Vec3 Pointer::WorldPosition(const World& w) const { return w.ScreenToWorld(impl_->screen); }
GameObject* Pointer::held() const { return nullptr; }
void Pointer::Dispatch(World&) {
  impl_->backReleased = impl_->backQueued;
  impl_->backQueued = false;
}
void Pointer::OnObjectDestroyed(GameObject&) {}
void Pointer::SetInterceptor(std::function<bool(const PointerEvent&)>) {}
}  // namespace spud
