// Placeholder until the tween facility lands: requests are ignored.
#include "engine/tween.hpp"

namespace spud {
struct Tweens::Impl {};
Tweens::Tweens() : impl_(std::make_unique<Impl>()) {}
Tweens::~Tweens() = default;
float ApplyEase(Ease, float t) { return t; }
bool ParseEase(std::string_view name, Ease& out) {
  if (name == "linear") return out = Ease::Linear, true;
  return false;
}
const char* EaseName(Ease) { return "linear"; }
void Tweens::Move(GameObject&, Target, TweenSpec) {}
void Tweens::Rotate(GameObject&, Target, TweenSpec) {}
void Tweens::Scale(GameObject&, Target, TweenSpec) {}
void Tweens::Value(GameObject&, float, float, TweenSpec, std::function<void(float)>,
                   std::function<void()>) {}
void Tweens::Pause(GameObject&) {}
void Tweens::Resume(GameObject&) {}
void Tweens::Stop(GameObject&) {}
int Tweens::Count(const GameObject&) const { return 0; }
void Tweens::Step(World&, float) {}
void Tweens::OnObjectDestroyed(GameObject&) {}
}  // namespace spud
