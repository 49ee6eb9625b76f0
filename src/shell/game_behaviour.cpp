/*
 * Carries out the cues that name an object: each looks the name up, then acts through the world or
 * writes straight into the object's components, and is skipped when the lookup gives null. Tween
 * cues pass their spec through Bound, which ties a named step of this behaviour to the tween's
 * end. Cues that need a sprite, collider, tap button or UI button log an error when the object has
 * none.
 */
#include "shell/game_behaviour.hpp"

namespace spud {

// The number is written without padding and the suffix follows it directly: ("dig", 12, "b") gives
// "dig12b".
std::string Numbered(std::string_view stem, int n, std::string_view suffix) {
  return std::string(stem) + std::to_string(n) + std::string(suffix);
}

TweenSpec GameBehaviour::Bound(TweenSpec spec, std::string_view then) {
  // An empty `then` leaves the completion the caller may already have put in the spec; a named one
  // replaces it.
  if (!then.empty()) spec.then = world().Bind(*this, then);
  return spec;
}

void GameBehaviour::Move(std::string_view name, Target to, TweenSpec spec, std::string_view then) {
  // With a missing object no tween starts, so the `then` step is not run either and a chain built
  // on it stops here.
  if (GameObject* o = Find(name)) world().tweens().Move(*o, to, Bound(spec, then));
}

void GameBehaviour::Rotate(std::string_view name, Target to, TweenSpec spec,
                           std::string_view then) {
  if (GameObject* o = Find(name)) world().tweens().Rotate(*o, to, Bound(spec, then));
}

void GameBehaviour::Scale(std::string_view name, Target to, TweenSpec spec, std::string_view then) {
  if (GameObject* o = Find(name)) world().tweens().Scale(*o, to, Bound(spec, then));
}

void GameBehaviour::PauseTweens(std::string_view name) {
  if (GameObject* o = Find(name)) world().tweens().Pause(*o);
}

void GameBehaviour::ResumeTweens(std::string_view name) {
  if (GameObject* o = Find(name)) world().tweens().Resume(*o);
}

void GameBehaviour::StopTweens(std::string_view name) {
  if (GameObject* o = Find(name)) world().tweens().Stop(*o);
}

namespace {
// The named object's sprite, or null with one error line.
Sprite* SpriteOf(World& w, std::string_view name) {
  GameObject* o = w.Find(name);
  if (!o) return nullptr;
  if (!o->sprite) w.log().Error("Object \"" + o->name() + "\" has no sprite");
  // The object keeps ownership of its sprite, so callers use the pointer at once and don't store
  // it.
  return o->sprite.get();
}
}  // namespace

void GameBehaviour::SetColor(std::string_view name, Color color) {
  // Show and Hide end here and change colour alone: a hidden object keeps its active state and its
  // collider setting.
  if (Sprite* s = SpriteOf(world(), name)) s->color = color;
}

void GameBehaviour::SetOrder(std::string_view name, int sortingOrder) {
  if (Sprite* s = SpriteOf(world(), name)) s->sortingOrder = sortingOrder;
}

void GameBehaviour::SetSprite(std::string_view name, std::string_view sprite) {
  if (Sprite* s = SpriteOf(world(), name)) s->sprite = std::string(sprite);
}

void GameBehaviour::PlayClip(std::string_view name, std::string_view clip) {
  if (GameObject* o = Find(name)) world().PlayClip(*o, clip);
}

void GameBehaviour::PlayDefaultClip(std::string_view name) {
  if (GameObject* o = Find(name)) world().PlayDefaultClip(*o);
}

void GameBehaviour::StopClip(std::string_view name) {
  if (GameObject* o = Find(name)) world().StopClip(*o);
}

void GameBehaviour::PlaySound(std::string_view name) {
  if (GameObject* o = Find(name)) world().PlaySound(*o);
}

void GameBehaviour::StopSound(std::string_view name) {
  if (GameObject* o = Find(name)) world().StopSound(*o);
}

void GameBehaviour::PlayParticles(std::string_view name) {
  if (GameObject* o = Find(name)) world().PlayParticles(*o);
}

void GameBehaviour::StopParticles(std::string_view name) {
  if (GameObject* o = Find(name)) world().StopParticles(*o);
}

void GameBehaviour::EnableCollider(std::string_view name, bool enabled) {
  GameObject* o = Find(name);
  if (!o) return;
  if (!o->collider) return LogError("Object \"" + o->name() + "\" has no collider");
  o->collider->enabled = enabled;
}

void GameBehaviour::EnableTap(std::string_view name, bool enabled) {
  GameObject* o = Find(name);
  if (!o) return;
  // Arm calls this before EnableCollider, and neither depends on the other: an object without a
  // tap button logs an error here and still gets its collider switched.
  if (!o->tapButton) return LogError("Object \"" + o->name() + "\" has no tap button");
  o->tapButton->enabled = enabled;
}

void GameBehaviour::EnableUiButton(std::string_view name, bool interactable) {
  GameObject* o = Find(name);
  if (!o) return;
  if (!o->uiButton) return LogError("Object \"" + o->name() + "\" has no UI button");
  o->uiButton->interactable = interactable;
}

void GameBehaviour::SetLocalPosition(std::string_view name, Vec3 p) {
  if (GameObject* o = Find(name)) o->localPosition = p;
}

void GameBehaviour::SetLocalScale(std::string_view name, Vec3 s) {
  if (GameObject* o = Find(name)) o->localScale = s;
}

void GameBehaviour::SetParent(std::string_view name, std::string_view parent) {
  GameObject* o = Find(name);
  GameObject* p = parent.empty() ? nullptr : Find(parent);
  // An empty parent passes null on purpose, while a parent name that is not found leaves the
  // object where it is.
  if (o && (p || parent.empty())) o->SetParent(p);
}

Vec3 GameBehaviour::LocalPosition(std::string_view name) const {
  GameObject* o = Find(name);
  // A missing object yields a default Vec3, which the caller can't tell from a real position of
  // that value.
  return o ? o->localPosition : Vec3{};
}

Vec3 GameBehaviour::Position(std::string_view name) const {
  GameObject* o = Find(name);
  return o ? o->Position() : Vec3{};
}

void GameBehaviour::SetActive(std::string_view name, bool active) {
  if (GameObject* o = Find(name)) o->SetActive(active);
}

void GameBehaviour::SetTag(std::string_view name, std::string tag) {
  if (GameObject* o = Find(name)) o->tag = std::move(tag);
}

}  // namespace spud
