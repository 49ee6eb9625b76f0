/*
 * Reads the list of scenes, owns the objects and behaviours of the running one, and drives the
 * subsystems frame by frame. Destroying or removing marks the item, makes its callbacks and tells
 * the subsystems; the memory goes later in FreeDead, so pointers held by a running loop stay
 * valid. Steps are referred to by behaviour id and looked up in live_ when they run, so a
 * reference may outlive its behaviour. Scene requests are recorded during a frame and carried out
 * at its end, after the dead are freed.
 */
#include "engine/world.hpp"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/animation.hpp"
#include "engine/art.hpp"
#include "engine/contacts.hpp"
#include "engine/file_bytes.hpp"
#include "engine/particles.hpp"
#include "engine/pointer.hpp"
#include "engine/scene.hpp"
#include "engine/tween.hpp"

namespace spud {

// Scene names win over aliases. Empty names mark unused build indices and are skipped, so an empty
// `name` cannot match a gap. Gives -1 when nothing matches.
int BuildList::IndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (!names[i].empty() && names[i] == name) return static_cast<int>(i);
  for (auto& [alias, index] : aliases)
    if (alias == name) return index;
  return -1;
}

// Works on a local list and moves it to `out` at the very end, so a failed load leaves `out` as it
// was and `error` names the first problem met.
bool LoadBuildList(const std::string& path, BuildList& out, std::string& error) {
  // Bounds: the file is a regular file of at most 1 MiB; build indices run from 0 to 1000; a
  // scene has at most 16 aliases; names, aliases and file paths are 1 to 255 characters long.
  constexpr std::size_t kMaxBytes = 1 << 20;
  constexpr std::uint64_t kMaxIndex = 1000;
  constexpr std::size_t kMaxAliases = 16, kMaxName = 255;
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    error = path + ": cannot be read";
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    error = path + ": not a regular file";
    return false;
  }
  std::string text;
  const FileBytes read = ReadFileBytes(path, kMaxBytes, text);
  if (read != FileBytes::Read) {
    error = path + (read == FileBytes::TooLarge ? ": larger than 1 MiB" : ": cannot be read");
    return false;
  }
  // With exceptions switched off, malformed text comes back as a discarded value, which the next
  // test turns into an error.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
    error = path + ": expected an object with an array \"scenes\"";
    return false;
  }
  for (auto& [key, value] : j.items())
    if (key != "scenes" && key != "//") {
      error = path + ": unknown key \"" + key + "\"";
      return false;
    }
  if (j["scenes"].empty()) {
    error = path + ": \"scenes\" lists no scene";
    return false;
  }
  auto goodText = [&](const nlohmann::json& v) {
    return v.is_string() && !v.get_ref<const std::string&>().empty() &&
           v.get_ref<const std::string&>().size() <= kMaxName;
  };
  BuildList b;
  std::set<std::string> names;  // names and aliases so far
  for (auto& s : j["scenes"]) {
    const std::string at = path + ": scene " + std::to_string(b.files.size());
    if (!s.is_object() || !s.contains("file") || !goodText(s["file"]) || !s.contains("name") ||
        !goodText(s["name"])) {
      error = at + " needs \"file\" and \"name\" (text of 1 to 255 characters)";
      return false;
    }
    const std::string name = s["name"].get<std::string>();
    const std::string scene = path + ": scene \"" + name + "\"";
    for (auto& [key, value] : s.items())
      if (key != "index" && key != "file" && key != "name" && key != "aliases" && key != "//") {
        error = scene + ": unknown key \"" + key + "\"";
        return false;
      }
    // "index" places a scene at its build index; the indices between stay empty.
    std::size_t index = b.files.size();
    if (s.contains("index")) {
      const nlohmann::json& i = s["index"];
      // Refuses -1, 2.0 and "2" alike, and checks the range on the 64-bit value before it is
      // narrowed.
      if (!i.is_number_unsigned() || i.get<std::uint64_t>() > kMaxIndex) {
        error = scene + ": \"index\" must be a whole number from 0 to 1000";
        return false;
      }
      index = static_cast<std::size_t>(i.get<std::uint64_t>());
    }
    // files.size() is one past the highest index used, so indices must rise. Scenes with no index,
    // index 5 and no index land at 0, 5 and 6, with 1 to 4 left empty; a further scene asking for
    // 3 is refused. The upper bound matters for a scene without an index that follows one at 1000.
    if (index < b.files.size() || index > kMaxIndex) {
      error = scene + ": bad or repeated index";
      return false;
    }
    std::vector<std::string> aliases;
    if (s.contains("aliases")) {
      const nlohmann::json& list = s["aliases"];
      if (!list.is_array() || list.size() > kMaxAliases) {
        error = scene + ": \"aliases\" must be an array of at most 16 names";
        return false;
      }
      for (auto& a : list) {
        if (!goodText(a)) {
          error = scene + ": \"aliases\" must hold names of 1 to 255 characters";
          return false;
        }
        aliases.push_back(a.get<std::string>());
      }
    }
    // Names and aliases share one set across the whole list, so a name leads to a single scene; an
    // alias equal to its own scene's name is refused too.
    std::vector<std::string> all = aliases;
    all.insert(all.begin(), name);
    for (const std::string& n : all)
      if (!names.insert(n).second) {
        error = scene + ": the name \"" + n + "\" is already taken";
        return false;
      }
    b.files.resize(index + 1);
    b.names.resize(index + 1);
    b.files[index] = s["file"].get<std::string>();
    b.names[index] = name;
    for (const std::string& a : aliases) b.aliases.emplace_back(a, static_cast<int>(index));
  }
  out = std::move(b);
  return true;
}

World::World(Registry& registry, Log& log, Random& random, Platform& platform)
    : registry_(&registry),
      log_(&log),
      random_(&random),
      platform_(&platform),
      tweens_(std::make_unique<Tweens>()),
      contacts_(std::make_unique<Contacts>()),
      pointer_(std::make_unique<Pointer>()),
      particles_(std::make_unique<Particles>()) {
  // The clock captures this world, so the destructor has to take it away from the log, which is
  // not owned here.
  log_->SetClock([this] { return clock_.gameTime; });
}

World::~World() {
  // Every behaviour still alive gets OnDisable and OnDestroy, as at the end of a scene.
  for (auto& o : objects_)
    for (auto& b : o->behaviours_)
      if (!b->removed_) RemoveNow(*b);
  // A second pass, so that the callbacks above run while all objects still exist.
  for (auto& o : objects_) o->behaviours_.clear();
  objects_.clear();
  log_->SetClock({});
}

void World::SetPresenter(Presenter* presenter) {
  // Null selects the silent presenter, which lets the other methods call presenter_ without a
  // test.
  presenter_ = presenter ? presenter : &silent_;
}

// ---- Objects ----

GameObject& World::CreateObject(std::string name, GameObject* parent) {
  // Objects are held by pointer, so their addresses survive growth of the list. Behaviours draw
  // ids from the same counter, so an object and a behaviour never share one.
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name), nextId_++));
  GameObject& o = *objects_.back();
  if (parent) {
    o.parent_ = parent;
    parent->children_.push_back(&o);
  }
  return o;
}

void World::Destroy(GameObject& object) {
  if (object.destroyed_) return;
  DestroyNow(object);
}

// Walks a copy of the children because each child erases itself from children_ as it goes. The
// object keeps its parent link until its behaviours have had OnDestroy, but its children are gone
// by then.
void World::DestroyNow(GameObject& object) {
  // Children first, then the object itself.
  for (GameObject* c : std::vector<GameObject*>(object.children_)) DestroyNow(*c);
  for (auto& b : object.behaviours_)
    if (!b->removed_) RemoveNow(*b);
  object.destroyed_ = true;
  // The subsystems are told while the object is still in memory; it is freed later, in FreeDead.
  tweens_->OnObjectDestroyed(object);
  contacts_->OnObjectDestroyed(object);
  pointer_->OnObjectDestroyed(object);
  particles_->OnObjectDestroyed(object);
  presenter_->OnObjectDestroyed(object);
  if (object.parent_) {
    auto& siblings = object.parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
    object.parent_ = nullptr;
  }
  needsFree_ = true;
}

// The first match in list order wins when names repeat. Inactive objects are found too; destroyed
// ones awaiting FreeDead are not.
GameObject* World::FindQuiet(std::string_view name) const {
  for (auto& o : objects_)
    if (!o->destroyed_ && o->name_ == name) return o.get();
  return nullptr;
}

GameObject* World::Find(std::string_view name) {
  GameObject* o = FindQuiet(name);
  if (!o)
    log_->Error("Object \"" + std::string(name) + "\" not found in scene \"" + sceneName_ + "\"");
  return o;
}

Behaviour* World::FindBehaviour(std::string_view className) const {
  for (auto& o : objects_)
    if (!o->destroyed_)
      if (Behaviour* b = o->GetByClass(className)) return b;
  return nullptr;
}

// The first active camera in list order; when it is deactivated the next active one takes over.
// Null when there is none, which the view methods handle.
GameObject* World::MainCamera() const {
  for (auto& o : objects_)
    if (!o->destroyed_ && o->camera && o->activeInHierarchy()) return o.get();
  return nullptr;
}

// ---- Behaviours ----

Behaviour* World::Attach(GameObject& object, std::string_view className) {
  const BehaviourClass* c = registry_->Find(className);
  if (!c) {
    log_->Error("Unknown behaviour class \"" + std::string(className) + "\" for object \"" +
                object.name() + "\"");
    return nullptr;
  }
  if (object.destroyed_) return nullptr;
  auto b = c->create();
  Behaviour* raw = b.get();
  AddBehaviour(object, std::move(b), *c);
  // The behaviour may have removed itself in OnCreate or OnEnable. Removal only marks it, so the
  // flag can still be read through `raw`.
  return raw->removed_ ? nullptr : raw;
}

void World::AddBehaviour(GameObject& object, std::unique_ptr<Behaviour> b,
                         const BehaviourClass& c) {
  Behaviour& ref = *b;
  ref.object_ = &object;
  ref.class_ = &c;
  ref.id_ = nextId_++;
  // Entered in the object, live_ and toStart_ before OnCreate, so that callback can already bind
  // and run steps of its own behaviour. OnStart waits for RunStarts.
  object.behaviours_.push_back(std::move(b));
  live_[ref.id_] = &ref;
  toStart_.push_back(&ref);
  ref.OnCreate();
  if (!ref.removed_) EnableIfNeeded(ref);
}

void World::Remove(Behaviour& behaviour) {
  if (!behaviour.removed_) RemoveNow(behaviour);
}

// removed_ is set first: it makes DisableIfNeeded call OnDisable if OnEnable had run, and turns a
// nested Remove into a no-op. Timers are cancelled after OnDisable, so those it set go as well.
// The behaviour stays in its object's list until FreeDead.
void World::RemoveNow(Behaviour& b) {
  b.removed_ = true;
  DisableIfNeeded(b);
  live_.erase(b.id_);
  timers_.CancelFor(b.id_);
  b.OnDestroy();
  needsFree_ = true;
}

Behaviour* World::BehaviourById(std::uint64_t id) const {
  auto it = live_.find(id);
  return it == live_.end() ? nullptr : it->second;
}

// enableCalled_ pairs the callbacks: OnDisable follows only an earlier OnEnable, and neither runs
// twice in a row. It changes before the callback, so a nested refresh does not repeat the call.
void World::EnableIfNeeded(Behaviour& b) {
  if (!b.enableCalled_ && b.enabled_ && !b.removed_ && b.object_->activeInHierarchy()) {
    b.enableCalled_ = true;
    b.OnEnable();
  }
}

void World::DisableIfNeeded(Behaviour& b) {
  if (b.enableCalled_ && !(b.enabled_ && !b.removed_ && b.object_->activeInHierarchy())) {
    b.enableCalled_ = false;
    b.OnDisable();
  }
}

void World::RefreshActivity(GameObject& object) {
  const bool active = object.activeInHierarchy();
  // Goes by index because a callback may attach a behaviour and grow the list; the children are
  // copied below for the same reason.
  for (std::size_t i = 0; i < object.behaviours_.size(); ++i) {
    Behaviour& b = *object.behaviours_[i];
    if (active)
      EnableIfNeeded(b);
    else
      DisableIfNeeded(b);
  }
  for (GameObject* c : std::vector<GameObject*>(object.children_)) RefreshActivity(*c);
}

// ---- Steps ----

StepRef World::Bind(Behaviour& behaviour, std::string_view step) {
  // Keeps the id, not a pointer, so the reference simply stops resolving once the behaviour is
  // removed.
  if (const Step* s = behaviour.cls().FindStep(step)) return {behaviour.id(), s};
  log_->Error("Unknown step \"" + std::string(step) + "\" of class " + behaviour.cls().name +
              " on object \"" + behaviour.object().name() + "\"");
  return {};
}

// The first behaviour in attach order that has the step gets it. The class names gathered on the
// way serve only the error text, as in "A, B".
StepRef World::Bind(GameObject& object, std::string_view step) {
  std::string classes;
  for (auto& b : object.behaviours_) {
    if (b->removed_) continue;
    if (const Step* s = b->cls().FindStep(step)) return {b->id(), s};
    classes += (classes.empty() ? "" : ", ") + b->cls().name;
  }
  log_->Error("Unknown step \"" + std::string(step) + "\" of class " +
              (classes.empty() ? std::string("(none)") : classes) + " on object \"" +
              object.name() + "\"");
  return {};
}

void World::Run(const StepRef& ref) {
  if (!ref) return;
  // A removed behaviour is skipped silently. A disabled one still runs its step, since only live_
  // is consulted.
  if (Behaviour* b = BehaviourById(ref.behaviour)) ref.step->run(*b);
}

bool World::Call(GameObject& object, std::string_view step) {
  StepRef ref = Bind(object, step);
  if (!ref) return false;
  Run(ref);
  return true;
}

bool World::Call(std::string_view objectName, std::string_view step) {
  GameObject* o = Find(objectName);
  return o && Call(*o, step);
}

void World::Invoke(Behaviour& behaviour, std::string_view step, float delay) {
  StepRef ref = Bind(behaviour, step);
  // Due in game time; a negative delay counts as 0.
  if (ref) timers_.Invoke(ref, clock_.gameTime + std::max(0.0f, delay));
}

SequenceId World::StartSequence(Behaviour& owner, Sequence seq) {
  return timers_.Start(*this, owner.id(), std::move(seq), clock_.gameTime, clock_.realTime);
}

// ---- Scenes ----

void World::LoadScene(int buildIndex) {
  // Only records the request; ApplySceneLoad acts on it. A later valid request replaces an earlier
  // one, while a refused one leaves it standing. Gaps in the build list have an empty file and are
  // refused here.
  if (buildIndex < 0 || buildIndex >= static_cast<int>(build_.files.size()) ||
      build_.files[buildIndex].empty()) {
    ++sceneLoadFailures_;
    log_->Error("Scene with build index " + std::to_string(buildIndex) +
                " is not in the build; staying in \"" + sceneName_ + "\"");
    return;
  }
  pendingScene_ = buildIndex;
}

void World::LoadScene(std::string_view name) {
  const int index = build_.IndexOf(name);
  if (index < 0) {
    ++sceneLoadFailures_;
    log_->Error("Scene \"" + std::string(name) + "\" is not in the build; staying in \"" +
                sceneName_ + "\"");
    return;
  }
  pendingScene_ = index;
}

// The file is checked in full before anything is torn down, so on failure the current scene runs
// on untouched.
bool World::LoadSceneNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(build_.files.size()) ||
      build_.files[buildIndex].empty()) {
    ++sceneLoadFailures_;
    log_->Error("Scene with build index " + std::to_string(buildIndex) + " is not in the build");
    return false;
  }
  SceneData data;
  std::vector<std::string> errors;
  const std::string path = assetRoot + "/" + build_.files[buildIndex];
  // The checks of --check-scenes, all of them: a scene that fails one never starts.
  if (!CheckSceneFile(path, *registry_, assetRoot, data, errors)) {
    ++sceneLoadFailures_;
    for (auto& e : errors) log_->Error(e);
    log_->Error("Scene \"" + build_.names[buildIndex] + "\" was not started");
    return false;
  }
  // The build list decides the scene's name, whatever the file says.
  data.name = build_.names[buildIndex];
  ReplaceScene(data, buildIndex);
  return true;
}

void World::ReplaceScene(const SceneData& scene, int buildIndex) {
  previousScene_ = sceneIndex_;
  // End the current scene: every object not marked to survive, with its calls and tweens.
  for (auto& o : objects_) {
    GameObject* root = o.get();
    while (root->parent_) root = root->parent_;
    // Only roots are destroyed here, since DestroyNow takes their children along. A child of a
    // persistent root therefore survives with it.
    if (!o->destroyed_ && !root->persistent_ && !o->parent_) DestroyNow(*o);
  }
  // Inside a frame something may still be walking the objects: they go at its end.
  if (!inFrame_) FreeDead();
  sceneIndex_ = buildIndex;
  sceneName_ = scene.name;
  // Survivors sit below this index and the new scene's objects are appended from it on. With 3
  // survivors it is 3, so clips, emitters and sounds start from object 3 and the survivors' are
  // not restarted.
  const std::size_t first = objects_.size();
  InstantiateScene(*this, scene);
  // Clips and emitters that start with their scene; the same particles every run.
  particles_->Reseed();
  PlayDefaultClips(*this, first);
  particles_->PlayOnStart(*this, first);
  for (std::size_t i = first; i < objects_.size(); ++i) {
    GameObject& o = *objects_[i];
    if (o.sound && !o.destroyed_ && o.sound->playOnStart) PlaySound(o);
  }
  presenter_->OnSceneLoaded(*this);
}

void World::ApplySceneLoad() {
  if (pendingScene_ < 0) return;
  // The scene's files may not be there yet (a browser page still fetching them): the load
  // waits, and the current scene goes on meanwhile.
  if (!platform_->assetsArrived()) return;
  const int index = pendingScene_;
  // Cleared before loading, so that a request made by the new scene while it is being set up is
  // kept for a later call.
  pendingScene_ = -1;
  if (LoadSceneNow(index)) return;
  // The scene that asked may be a dead end now (the loading screen, whose bar has run out):
  // the world goes back to the scene it was on before, afresh. That is the scene the player
  // left, which started before; once back there, a second failure keeps it.
  const int back = previousScene_;
  if (back < 0 || back == index || back >= static_cast<int>(build_.files.size()) ||
      build_.files[back].empty())
    return;
  log_->Error("Going back to scene \"" + build_.names[back] + "\"");
  // ReplaceScene has just stored the failed scene's predecessor here. Say scene 0 led to 1, and 1
  // asks for 2, which fails: 0 is loaded again and previousScene_ becomes 1; setting it to -1
  // keeps a further failure from returning to 1.
  if (LoadSceneNow(back)) previousScene_ = -1;
}

// ---- Frames ----

void World::RunStarts() {
  // Behaviours attached during a start wait for the next frame's pass.
  std::vector<Behaviour*> pending;
  // Swapped out because OnStart may attach behaviours, which would grow the list being walked.
  // Inactive ones are queued again below; removed ones drop out.
  pending.swap(toStart_);
  for (Behaviour* b : pending) {
    if (b->removed_) continue;
    if (!b->isActiveAndEnabled()) {
      toStart_.push_back(b);  // starts once it is enabled and active
      continue;
    }
    b->started_ = true;
    b->OnStart();
  }
}

void World::RunUpdates(float dt) {
  const std::size_t count = objects_.size();  // objects created now update from next frame
  for (std::size_t i = 0; i < count; ++i) {
    GameObject& o = *objects_[i];
    if (o.destroyed_ || !o.activeInHierarchy()) continue;
    for (std::size_t k = 0; k < o.behaviours_.size(); ++k) {
      Behaviour& b = *o.behaviours_[k];
      // A behaviour attached during this pass is reached by the loop but has not started, so it
      // gets no update yet.
      if (b.started_ && b.isActiveAndEnabled()) b.OnUpdate(dt);
      // The object may have been destroyed by its own update; it stays in memory until FreeDead,
      // so the flag can be read.
      if (o.destroyed_) break;
    }
  }
}

void World::FreeDead() {
  if (!needsFree_) return;
  needsFree_ = false;
  // toStart_ holds plain pointers into the behaviours, so it is cleaned before they are freed.
  // Behaviours go before objects.
  toStart_.erase(
      std::remove_if(toStart_.begin(), toStart_.end(), [](Behaviour* b) { return b->removed_; }),
      toStart_.end());
  for (auto& o : objects_) {
    auto& bs = o->behaviours_;
    bs.erase(std::remove_if(bs.begin(), bs.end(),
                            [](const std::unique_ptr<Behaviour>& b) { return b->removed_; }),
             bs.end());
  }
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; }),
                 objects_.end());
}

// The clocks advance first, so starts, updates and timers all see this frame's time. Starts run
// before updates, which gives a behaviour its OnStart and first OnUpdate in the same frame.
// inFrame_ holds back FreeDead in ReplaceScene until no loop is walking the objects.
void World::Frame(float dt, float realDt) {
  inFrame_ = true;
  clock_.deltaTime = dt;
  clock_.gameTime += dt;
  clock_.realTime += realDt;
  ++clock_.frame;
  RunStarts();
  pointer_->Dispatch(*this);
  RunUpdates(dt);
  timers_.Run(*this, clock_.gameTime, clock_.realTime);
  tweens_->Step(*this, dt);
  contacts_->Step(*this);
  AdvanceClips(*this, dt);
  particles_->Step(*this, dt);
  presenter_->Advance(*this, dt);
  inFrame_ = false;
  FreeDead();
  // Comes last, with inFrame_ off, so that the old scene is freed before the new one is built.
  ApplySceneLoad();
}

// ---- Camera ----

// The camera's height with the width of a 16:9 screen is the design area; every screen shows
// all of it: a wider one more at the sides, a taller one more above and below.
float World::ViewHalfHeight() const {
  GameObject* cam = MainCamera();
  const float design = cam ? cam->camera->halfHeight : 3.0f;
  const float aspect = screenSize.y > 0 ? screenSize.x / screenSize.y : kDesignAspect;
  // With a half height of 3, a 4:3 screen gives 3 * (16/9) / (4/3) = 4, which keeps the half width
  // at 5.33. A 21:9 screen keeps 3 and widens to 7.
  return aspect < kDesignAspect ? design * kDesignAspect / aspect : design;
}

float World::ViewHalfWidth() const {
  const float aspect = screenSize.y > 0 ? screenSize.x / screenSize.y : kDesignAspect;
  return ViewHalfHeight() * aspect;
}

Vec2 World::WorldToScreen(Vec3 p) const {
  GameObject* cam = MainCamera();
  const Vec3 c = cam ? cam->Position() : Vec3{};
  const float hh = ViewHalfHeight(), hw = ViewHalfWidth();
  // Screen y runs downwards from the top left. On a 1600 by 900 screen with a half height of 3,
  // the camera's own position lands at (800, 450) and a point 3 above it at (800, 0). Depth is
  // ignored.
  return {(p.x - c.x + hw) / (2 * hw) * screenSize.x, (hh - (p.y - c.y)) / (2 * hh) * screenSize.y};
}

// The inverse of WorldToScreen on the plane z = 0: (0, 0) gives the top left corner of the view.
// Both sides of screenSize must be non-zero, as they are divisors.
Vec3 World::ScreenToWorld(Vec2 s) const {
  GameObject* cam = MainCamera();
  const Vec3 c = cam ? cam->Position() : Vec3{};
  const float hh = ViewHalfHeight(), hw = ViewHalfWidth();
  return {c.x - hw + s.x / screenSize.x * 2 * hw, c.y + hh - s.y / screenSize.y * 2 * hh, 0};
}

// ---- Cues ----

void World::PlaySound(GameObject& object) {
  if (!object.sound) {
    log_->Error("Object \"" + object.name() + "\" has no sound source");
    return;
  }
  // When the gate refuses, `playing` keeps its value and the presenter hears nothing. Without a
  // gate every sound passes.
  if (soundGate_ && !soundGate_(object)) return;
  object.sound->playing = true;
  presenter_->OnSoundPlay(object);
}

void World::StopSound(GameObject& object) {
  // Stopping an object without a source is no error, unlike playing one.
  if (!object.sound) return;
  object.sound->playing = false;
  presenter_->OnSoundStop(object);
}

void World::PlayParticles(GameObject& object) {
  if (!object.particles) {
    log_->Error("Object \"" + object.name() + "\" has no particle emitter");
    return;
  }
  particles_->Play(object);
}

void World::StopParticles(GameObject& object) {
  particles_->Stop(object);
}

bool World::IsParticlesPlaying(const GameObject& object) const {
  return particles_->IsPlaying(object);
}

void World::PlayClip(GameObject& object, std::string_view clip) {
  // The qualifier is needed: inside the class the plain name would find this member instead of the
  // free function.
  if (!object.sprite || !spud::PlayClip(*object.sprite, clip))
    log_->Error("Object \"" + object.name() + "\" has no clip \"" + std::string(clip) + "\"");
}

void World::PlayDefaultClip(GameObject& object) {
  if (!object.sprite || object.sprite->defaultClip.empty()) {
    log_->Error("Object \"" + object.name() + "\" has no default clip");
    return;
  }
  PlayClip(object, object.sprite->defaultClip);
}

void World::StopClip(GameObject& object) {
  if (object.sprite) spud::StopClip(*object.sprite);
}

}  // namespace spud
