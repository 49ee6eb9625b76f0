// The World: the loaded scenes' objects, their behaviours, time, steps by name, scene loads,
// and the systems that plug in (tweens, contacts, pointer, presentation).
//
// One frame, in this order:
//   1. the clocks advance;
//   2. OnStart of behaviours that have not started, so that none gets a callback before it;
//   3. pointer and back-key input is dispatched (press, drag, release, taps);
//   4. OnUpdate of every enabled behaviour on an active object, in scene order;
//   5. delayed step calls and timed sequences that fell due;
//   6. tweens advance, and their completion steps run;
//   7. trigger contacts of everything that moved;
//   8. the presentation advances (clips, particles, sounds);
//   9. destroyed objects and removed behaviours are freed; a requested scene load happens.
// Scene loads and destruction requested during a frame never invalidate what is running.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/behaviour.hpp"
#include "engine/object.hpp"
#include "engine/registry.hpp"
#include "engine/services.hpp"
#include "engine/settings_store.hpp"
#include "engine/timers.hpp"

namespace spud {

class Tweens;
class Contacts;
class Pointer;
class Particles;
struct SceneData;

// The build: scene files by build index, and scene names that reach an index.
struct BuildList {
  std::vector<std::string> files;                    // index -> scene file path
  std::vector<std::string> names;                    // index -> scene name
  std::vector<std::pair<std::string, int>> aliases;  // extra names -> index
  // The build index for a scene name, or -1.
  int IndexOf(std::string_view name) const;
};

// Reads the build list from a JSON file; on failure returns false and sets `error`.
bool LoadBuildList(const std::string& path, BuildList& out, std::string& error);

// Receives sound and particle cues and draws; the headless world has a silent one.
class Presenter {
 public:
  virtual ~Presenter() = default;
  // A scene has been instantiated.
  virtual void OnSceneLoaded(World&) {}
  // An object is about to be freed.
  virtual void OnObjectDestroyed(GameObject&) {}
  // A sound source was told to play or to stop.
  virtual void OnSoundPlay(GameObject&) {}
  virtual void OnSoundStop(GameObject&) {}
  // Advances clips, particles and sounds by one frame.
  virtual void Advance(World&, float /*dt*/) {}
};

// Clocks of a world.
struct Clock {
  double gameTime = 0;  // seconds of game time since the world began
  double realTime = 0;  // seconds of real time since the world began
  float deltaTime = 0;  // game seconds of the current frame
  std::uint64_t frame = 0;
};

class World {
 public:
  World(Registry& registry, Log& log, Random& random, Platform& platform);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- Services ----
  Registry& registry() const { return *registry_; }
  Log& log() const { return *log_; }
  Random& random() const { return *random_; }
  Platform& platform() const { return *platform_; }
  const Clock& clock() const { return clock_; }
  Tweens& tweens() const { return *tweens_; }
  Contacts& contacts() const { return *contacts_; }
  Pointer& pointer() const { return *pointer_; }
  // The live particles of every emitter.
  Particles& particles() const { return *particles_; }
  // The presenter that gets sound and particle cues (a silent one unless set).
  void SetPresenter(Presenter* presenter);
  Presenter& presenter() const { return *presenter_; }
  // What is kept on the device for the game (settings.json through the run's store, which must
  // outlive the world); unless set, a store that keeps values for this run only.
  void SetSettings(SettingsStore* settings) { settings_ = settings ? settings : &unkept_; }
  SettingsStore& settings() const { return *settings_; }

  // ---- Objects ----
  // Creates an active object at the end of the scene order.
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // Destroys the object and its children: behaviours get OnDisable and OnDestroy, tweens and
  // calls end now, the memory is freed at the end of the frame.
  void Destroy(GameObject& object);
  // The first live object of exactly that name, active or not; writes an error line and
  // returns null when there is none.
  GameObject* Find(std::string_view name);
  // The same without the error line.
  GameObject* FindQuiet(std::string_view name) const;
  // Objects in scene order (destroyed ones are skipped by Find and freed at frame end).
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  // The first live behaviour of the named class on any object, or null.
  Behaviour* FindBehaviour(std::string_view className) const;
  template <class T>
  T* FindBehaviour() const;
  // The first object with a camera, or null.
  GameObject* MainCamera() const;

  // ---- Behaviours ----
  // Attaches a new behaviour of the named class; null (with an error line) when unknown.
  Behaviour* Attach(GameObject& object, std::string_view className);
  template <class T>
  T* Attach(GameObject& object);
  // Removes the behaviour: OnDisable, OnDestroy, its calls and sequences end now.
  void Remove(Behaviour& behaviour);
  // Removes the first behaviour of type T on the object; false when it has none.
  template <class T>
  bool Remove(GameObject& object);
  // The live behaviour with that id, or null.
  Behaviour* BehaviourById(std::uint64_t id) const;

  // ---- Steps by name ----
  // Binds a step of this behaviour; an unknown name writes one error line and binds nothing.
  StepRef Bind(Behaviour& behaviour, std::string_view step);
  // Binds the step on the first behaviour of the object that has it; errors as above.
  StepRef Bind(GameObject& object, std::string_view step);
  // Runs a bound step if its behaviour still lives.
  void Run(const StepRef& ref);
  // Calls a step by name on an object at once; false when it could not.
  bool Call(GameObject& object, std::string_view step);
  // Calls a step by name on the named object at once; false when it could not.
  bool Call(std::string_view objectName, std::string_view step);
  // Schedules a step of the behaviour after `delay` seconds of game time.
  void Invoke(Behaviour& behaviour, std::string_view step, float delay);
  // Starts a timed sequence owned by the behaviour.
  SequenceId StartSequence(Behaviour& owner, Sequence seq);
  // Stops a timed sequence.
  void StopSequence(SequenceId id) { timers_.Stop(id); }
  Timers& timers() { return timers_; }

  // ---- Scenes ----
  // Sets the build; scene loads go through it.
  void SetBuild(BuildList build) { build_ = std::move(build); }
  const BuildList& build() const { return build_; }
  // Asks for the scene at that build index to replace the current one at the end of the
  // frame. An index the build does not hold writes one error line and changes nothing. A
  // scene that then fails its checks writes its errors and is not started; the world goes
  // back to the scene it was on before the current one, if there is one and it was not itself
  // reached by going back, and otherwise keeps the current one. While the platform's asset
  // files have not all arrived (Platform::assetsArrived) the load waits, frame after frame,
  // and the current scene goes on.
  void LoadScene(int buildIndex);
  // The same by scene name.
  void LoadScene(std::string_view name);
  // Loads a scene at once (used at launch and by tests; it does not wait for the asset files)
  // after every check of the scene file
  // (CheckSceneFile); false with error lines on failure, in which case the current scene is
  // kept.
  bool LoadSceneNow(int buildIndex);
  // How many scene loads of this run have failed: indices and names not in the build, and
  // scenes that failed their checks.
  int sceneLoadFailures() const { return sceneLoadFailures_; }
  // Instantiates already-parsed scene data at once, replacing the current scene.
  void ReplaceScene(const SceneData& scene, int buildIndex);
  int sceneIndex() const { return sceneIndex_; }
  const std::string& sceneName() const { return sceneName_; }
  // The root of the assets folder; scene and art paths are relative to it.
  std::string assetRoot = "assets";

  // ---- Frames ----
  // Runs one frame of `dt` game seconds and `realDt` real seconds.
  void Frame(float dt, float realDt);
  // Screen size in pixels, for the camera.
  Vec2 screenSize{1280, 720};
  // World point to screen pixels (y down) through the main camera, and back.
  Vec2 WorldToScreen(Vec3 p) const;
  Vec3 ScreenToWorld(Vec2 s) const;
  // The shape of the design area: the camera's height (2 * halfHeight) by 16:9 of it.
  static constexpr float kDesignAspect = 16.0f / 9.0f;
  // Half the view's height and width in world units: the design area, with more above and
  // below on screens taller than 16:9 and more at the sides on wider ones.
  float ViewHalfHeight() const;
  float ViewHalfWidth() const;

  // ---- Sound and particle cues ----
  // Plays or stops the sound source of an object.
  void PlaySound(GameObject& object);
  void StopSound(GameObject& object);
  // Whether a sound source may play, as the game's sound settings say: a sound the gate refuses
  // stays silent and does not count as playing. Null (the default) lets every sound play.
  void SetSoundGate(std::function<bool(const GameObject&)> gate) { soundGate_ = std::move(gate); }
  // Plays or stops the particle emitter of an object.
  void PlayParticles(GameObject& object);
  void StopParticles(GameObject& object);
  // Whether the object's particle emitter plays (see Particles::IsPlaying).
  bool IsParticlesPlaying(const GameObject& object) const;
  // Plays a named animation clip of the object's sprite, its default clip, or stops it.
  void PlayClip(GameObject& object, std::string_view clip);
  void PlayDefaultClip(GameObject& object);
  void StopClip(GameObject& object);

 private:
  friend class Behaviour;
  friend class GameObject;
  friend void InstantiateScene(World& world, const SceneData& scene);
  void AddBehaviour(GameObject& object, std::unique_ptr<Behaviour> b, const BehaviourClass& c);
  void DestroyNow(GameObject& object);
  void RemoveNow(Behaviour& b);
  void EnableIfNeeded(Behaviour& b);
  void DisableIfNeeded(Behaviour& b);
  void RefreshActivity(GameObject& object);
  void FreeDead();
  void ApplySceneLoad();
  void RunStarts();
  void RunUpdates(float dt);

  Registry* registry_;
  Log* log_;
  Random* random_;
  Platform* platform_;
  Clock clock_;
  Timers timers_;
  std::unique_ptr<Tweens> tweens_;
  std::unique_ptr<Contacts> contacts_;
  std::unique_ptr<Pointer> pointer_;
  std::unique_ptr<Particles> particles_;
  Presenter silent_;
  Presenter* presenter_ = &silent_;
  SettingsStore unkept_{""};
  SettingsStore* settings_ = &unkept_;
  std::function<bool(const GameObject&)> soundGate_;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::unordered_map<std::uint64_t, Behaviour*> live_;
  std::vector<Behaviour*> toStart_;
  std::uint64_t nextId_ = 1;
  bool needsFree_ = false;
  bool inFrame_ = false;  // steps 1 to 8 of a frame are running

  BuildList build_;
  int sceneIndex_ = -1;
  std::string sceneName_;
  int pendingScene_ = -1;
  int previousScene_ = -1;  // the build index of the scene before the current one
  int sceneLoadFailures_ = 0;
};

template <class T>
T* GameObject::Get() const {
  for (auto& b : behaviours_)
    if (!b->removed())
      if (auto* t = dynamic_cast<T*>(b.get())) return t;
  return nullptr;
}

template <class T>
T* World::FindBehaviour() const {
  for (auto& o : objects_)
    if (!o->destroyed())
      if (T* t = o->Get<T>()) return t;
  return nullptr;
}

template <class T>
T* World::Attach(GameObject& object) {
  const BehaviourClass* c = registry_->FindType<T>();
  if (!c) {
    log_->Error("Attach on \"" + object.name() + "\": behaviour class not registered");
    return nullptr;
  }
  return static_cast<T*>(Attach(object, c->name));
}

template <class T>
bool World::Remove(GameObject& object) {
  T* t = object.Get<T>();
  if (!t) return false;
  Remove(*t);
  return true;
}

}  // namespace spud
