// Scenes as data: JSON files of objects with tags, nesting, transforms, components, tap-button
// bindings and behaviours with their public fields. See docs/scenes.md for the format.
#pragma once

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

// Reads and checks a scene file: JSON syntax, known keys, value types, behaviour classes and
// their fields, references to objects, and the steps of tap-button bindings. Errors name the
// file, the object and the field. Returns false when there is any error.
bool ParseSceneFile(const std::string& path, const Registry& registry, SceneData& out,
                    std::vector<std::string>& errors);
// The same for JSON text already in memory; `file` names it in errors.
bool ParseSceneText(const std::string& text, const std::string& file, const Registry& registry,
                    SceneData& out, std::vector<std::string>& errors);

// Checks the scene contract: every named object that the scene's behaviour classes declare
// must be there with its components, tag and behaviour. Returns false when any is missing.
bool CheckSceneContract(const SceneData& scene, const Registry& registry,
                        std::vector<std::string>& errors);

// Creates the scene's objects in `world` (in file order, children after their parent), then
// sets the fields and bindings, then creates the behaviours (OnCreate, OnEnable) in scene order.
void InstantiateScene(World& world, const SceneData& scene);

}  // namespace spud
