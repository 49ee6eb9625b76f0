// The base of the game's behaviours: the cues the step tables are written in (move, rotate,
// scale, show, hide, sounds, particles, colliders, tap buttons, delayed steps), each taking an
// object by name. A name the scene does not hold writes one error line and the cue is skipped.
#pragma once

#include <string>
#include <string_view>

#include "engine/tween.hpp"
#include "engine/world.hpp"
#include "shell/game_manager.hpp"

namespace spud {

// The shared game state, as the step tables name it.
inline GameManager& gm() {
  return GameManager::Instance();
}

// An object name formed from a stem, a counter and an optional suffix ("dig" 3 → "dig3").
std::string Numbered(std::string_view stem, int n, std::string_view suffix = {});

class GameBehaviour : public Behaviour {
 protected:
  // The named object, or null with one error line.
  GameObject* Find(std::string_view name) const { return world().Find(name); }

  // Tweens on the named object; `then` names a step of this behaviour run on completion.
  void Move(std::string_view name, Target to, TweenSpec spec, std::string_view then = {});
  void Rotate(std::string_view name, Target to, TweenSpec spec, std::string_view then = {});
  void Scale(std::string_view name, Target to, TweenSpec spec, std::string_view then = {});
  // Pauses, resumes or stops all tweens of the named object.
  void PauseTweens(std::string_view name);
  void ResumeTweens(std::string_view name);
  void StopTweens(std::string_view name);

  // Sprite cues: colour (1, 1, 1, 1) shows, (1, 1, 1, 0) hides.
  void Show(std::string_view name) { SetColor(name, {1, 1, 1, 1}); }
  void Hide(std::string_view name) { SetColor(name, {1, 1, 1, 0}); }
  void SetColor(std::string_view name, Color color);
  void SetOrder(std::string_view name, int sortingOrder);
  // Switches the sprite to another sprite of its collection.
  void SetSprite(std::string_view name, std::string_view sprite);
  void PlayClip(std::string_view name, std::string_view clip);
  void PlayDefaultClip(std::string_view name);
  void StopClip(std::string_view name);

  // Sound and particle cues.
  void PlaySound(std::string_view name);
  void StopSound(std::string_view name);
  void PlayParticles(std::string_view name);
  void StopParticles(std::string_view name);

  // Colliders and tap buttons.
  void EnableCollider(std::string_view name, bool enabled);
  void EnableTap(std::string_view name, bool enabled);
  // Arms (enables button and collider) or disarms a tap button.
  void Arm(std::string_view name, bool armed) {
    EnableTap(name, armed);
    EnableCollider(name, armed);
  }
  void EnableUiButton(std::string_view name, bool interactable);

  // Transforms.
  void SetLocalPosition(std::string_view name, Vec3 p);
  void SetLocalScale(std::string_view name, Vec3 s);
  void SetParent(std::string_view name, std::string_view parent);
  Vec3 LocalPosition(std::string_view name) const;
  Vec3 Position(std::string_view name) const;
  void SetActive(std::string_view name, bool active);
  void SetTag(std::string_view name, std::string tag);

  // Behaviours on other objects, by class.
  template <class T>
  T* AttachTo(std::string_view name) {
    GameObject* o = Find(name);
    return o ? world().Attach<T>(*o) : nullptr;
  }
  template <class T>
  void RemoveFrom(std::string_view name) {
    if (GameObject* o = Find(name)) world().Remove<T>(*o);
  }
  // Attaches a behaviour of the named class to the named object.
  void AttachByClass(std::string_view name, std::string_view className) {
    if (GameObject* o = Find(name)) world().Attach(*o, className);
  }
  // Takes the named class's behaviour off the named object, if it carries one.
  void RemoveByClass(std::string_view name, std::string_view className) {
    if (GameObject* o = Find(name))
      if (Behaviour* b = o->GetByClass(className)) world().Remove(*b);
  }

  // Steps of this behaviour after a delay, and steps of others at once.
  void Invoke(std::string_view step, float delay) { world().Invoke(*this, step, delay); }
  void CallStep(std::string_view objectName, std::string_view step) {
    world().Call(objectName, step);
  }
  // Debug log.
  void Log(std::string text) const { world().log().Info(std::move(text)); }
  void LogError(std::string text) const { world().log().Error(std::move(text)); }
  // Forces landscape-left, as every stage and the menu do every frame.
  void ForceLandscape() { world().platform().ForceOrientation(Orientation::LandscapeLeft); }

 private:
  TweenSpec Bound(TweenSpec spec, std::string_view then);
};

}  // namespace spud
