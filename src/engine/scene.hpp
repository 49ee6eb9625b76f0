// Scenes as data: JSON files of objects with tags, nesting, transforms, components, tap-button
// bindings and behaviours with their public fields. See docs/scenes.md for the format.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/components.hpp"
#include "engine/registry.hpp"

namespace spud {

class World;

// One behaviour of an object in a scene file, with the fields the file sets.
struct BehaviourSpec {
  const BehaviourClass* cls = nullptr;
  std::vector<std::pair<const Field*, FieldValue>> fields;  // Object fields hold the name
  std::vector<std::string> objectNames;                     // parallel to fields
};

// One object of a scene file.
struct ObjectSpec {
  std::string name;
  std::string tag = "Untagged";
  bool active = true;
  bool persistent = false;
  Vec3 position, rotation, scale{1, 1, 1};
  std::optional<Sprite> sprite;
  std::optional<BoxCollider> collider, flatCollider;
  std::optional<SoundSource> sound;
  std::optional<ParticleEmitter> particles;
  std::optional<TapButton> tapButton;
  std::optional<UiButton> uiButton;
  std::optional<FillImage> fillImage;
  std::optional<Camera> camera;
  std::optional<ScrollMaterial> scroll;
  std::optional<TextLabel> text;
  std::string tapTarget, uiTarget;  // object names of the bindings
  std::vector<BehaviourSpec> behaviours;
  std::vector<ObjectSpec> children;
};

// A scene file that passed its checks.
struct SceneData {
  std::string file;
  std::string name;
  std::vector<ObjectSpec> objects;
};

// Bounds of a scene file (docs/scenes.md). Anything beyond them is an error of the file.
inline constexpr std::size_t kMaxSceneBytes = 1 << 20;  // the file's size
inline constexpr int kMaxJsonDepth = 64;                // arrays and objects inside each other
inline constexpr int kMaxObjectDepth = 16;        // levels of objects (top level 1, its children 2)
inline constexpr std::size_t kMaxObjects = 2000;  // objects of a scene, children included
inline constexpr std::size_t kMaxBehaviours = 16;  // behaviours of one object
inline constexpr std::size_t kMaxClips = 64;       // animation clips of one sprite
inline constexpr std::size_t kMaxFrames = 256;     // frames of one clip
inline constexpr std::size_t kMaxText = 256;       // bytes of any string value
inline constexpr double kMaxNumber = 1e6;          // magnitude of any number without its own range
inline constexpr int kMaxOrder = 32767;            // sorting orders, from -kMaxOrder on
inline constexpr int kMaxParticleCount = 1000;     // a burst's size, a stream's particles a second
inline constexpr double kMaxSeconds = 3600;        // durations and lifetimes
inline constexpr double kMaxSize = 1000;           // sizes in world units, from 0 on

// Reads and checks a scene file: JSON syntax, the bounds below, known keys given once, value
// types and ranges, behaviour classes and their fields, unique object names, references to
// objects, and the steps of bindings and step fields. Errors name the file, the object and the
// field. Returns false when there is any error; never throws.
bool ParseSceneFile(const std::string& path, const Registry& registry, SceneData& out,
                    std::vector<std::string>& errors);
// The same for JSON text already in memory; `file` names it in errors.
bool ParseSceneText(const std::string& text, const std::string& file, const Registry& registry,
                    SceneData& out, std::vector<std::string>& errors);

// Text of a file as a message quotes it: control bytes escaped (a NUL as \u0000), so that
// none can cut or split the message, and cut after kMaxText bytes.
std::string ShownText(const std::string& text);

// Reads a whole text file of at most `maxBytes` into `text`; false with `error` naming the file
// when it is missing, not a regular file, too large or unreadable. Never throws.
bool ReadTextFile(const std::string& path, std::size_t maxBytes, std::string& text,
                  std::string& error);

// Checks the scene contract: every named object that the scene's behaviour classes declare
// must be there with its components, tag and behaviour, and every behaviour field the class
// marks as required must be set, naming an object that carries what the field's rule asks.
// Returns false when anything is missing.
bool CheckSceneContract(const SceneData& scene, const Registry& registry,
                        std::vector<std::string>& errors);

// Every check a scene must pass before it starts, as --check-scenes and every scene load run
// them: ParseSceneText, then CheckSceneContract and CheckSceneArt against `assetRoot`.
bool CheckSceneText(const std::string& text, const std::string& file, const Registry& registry,
                    const std::string& assetRoot, SceneData& out, std::vector<std::string>& errors);
// The same for the scene file `path`.
bool CheckSceneFile(const std::string& path, const Registry& registry, const std::string& assetRoot,
                    SceneData& out, std::vector<std::string>& errors);

// Creates the scene's objects in `world` (in file order, children after their parent), then
// sets the fields and bindings, then creates the behaviours (OnCreate, OnEnable) in scene order.
void InstantiateScene(World& world, const SceneData& scene);

}  // namespace spud
