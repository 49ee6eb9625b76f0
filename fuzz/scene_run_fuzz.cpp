// Fuzz target: a scene made of arbitrary bytes that passes every check is started headless with
// the game's behaviour classes, build and assets, and played for a few seconds by a scripted
// pointer that taps and drags what can be touched. Nothing may crash, hang or grow without bound.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/driver.hpp"
#include "engine/pointer.hpp"
#include "engine/registry.hpp"
#include "engine/scene.hpp"
#include "engine/world.hpp"
#include "shell/game_manager.hpp"

#ifndef SPUD_ASSET_DIR
#define SPUD_ASSET_DIR "assets"
#endif

namespace {

constexpr int kFrames = 240;          // four seconds of game time
constexpr std::size_t kTouched = 12;  // objects the pointer visits

struct Game {
  spud::Registry registry;
  spud::BuildList build;
  Game() {
    spud::RegisterGameClasses(registry);
    std::string error;
    spud::LoadBuildList(std::string(SPUD_ASSET_DIR) + "/scenes/build.json", build, error);
  }
};

Game& TheGame() {
  static Game game;
  return game;
}

// Where the pointer goes: the objects a child could touch, in scene order.
std::vector<spud::Vec2> Targets(const spud::World& world) {
  std::vector<spud::Vec2> out;
  for (auto& o : world.objects()) {
    if (out.size() == kTouched) break;
    if (o->destroyed() || !(o->collider || o->tapButton || o->uiButton)) continue;
    out.push_back(world.WorldToScreen(o->Position()));
  }
  if (out.empty()) out.push_back(world.screenSize * 0.5f);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Game& game = TheGame();
  const std::string text(reinterpret_cast<const char*>(data), size);
  spud::SceneData scene;
  std::vector<std::string> errors;
  if (!spud::CheckSceneText(text, "fuzz.json", game.registry, SPUD_ASSET_DIR, scene, errors))
    return 0;
  spud::GameManager::ResetForNewRun();
  spud::Log log;
  log.SetKeepLines(false);
  spud::Random random(1);
  spud::Platform platform;
  platform.SetNetworkReachable(false);
  spud::World world(game.registry, log, random, platform);
  world.assetRoot = SPUD_ASSET_DIR;
  world.SetBuild(game.build);
  // An index of its own, past the build's, so that no scene of the build is taken for it.
  world.ReplaceScene(scene, static_cast<int>(game.build.files.size()));
  // Taps each target in turn, then drags it to the next one; the input picks where to start.
  const std::vector<spud::Vec2> targets = Targets(world);
  const std::size_t first = size ? data[size / 2] % targets.size() : 0;
  for (int frame = 0; frame < kFrames; ++frame) {
    const std::size_t k = (first + static_cast<std::size_t>(frame / 20)) % targets.size();
    const spud::Vec2 from = targets[k], to = targets[(k + 1) % targets.size()];
    switch (frame % 20) {
      case 0:
      case 6:
        world.pointer().Press(from);
        break;
      case 1:
      case 16:
        world.pointer().Release();
        break;
      default:
        if (frame % 20 > 6) {
          const float t = static_cast<float>(frame % 20 - 6) / 10.0f;
          world.pointer().MoveTo(from + (to - from) * t);
        }
        break;
    }
    if (frame == kFrames / 2) world.pointer().Back();
    world.Frame(1.0f / 60, 1.0f / 60);
  }
  return 0;
}
