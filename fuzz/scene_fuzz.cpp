// Fuzz target: the scene reader and every check a scene passes before it starts (syntax,
// bounds, kinds and ranges, names, references, contract, art) over arbitrary bytes, with the
// game's own behaviour classes and assets. Nothing may crash, hang, throw or grow without bound.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/driver.hpp"
#include "engine/registry.hpp"
#include "engine/scene.hpp"

#ifndef SPUD_ASSET_DIR
#define SPUD_ASSET_DIR "assets"
#endif

namespace {

struct GameClasses {
  spud::Registry registry;
  GameClasses() { spud::RegisterGameClasses(registry); }
};

const spud::Registry& GameRegistry() {
  static const GameClasses classes;
  return classes.registry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  spud::SceneData scene;
  std::vector<std::string> errors;
  spud::CheckSceneText(text, "fuzz.json", GameRegistry(), SPUD_ASSET_DIR, scene, errors);
  return 0;
}
