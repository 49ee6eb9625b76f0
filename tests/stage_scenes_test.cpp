// Every stage's scene file: it parses, holds what its controller, handlers and zones name, its
// pictures are there, and it loads at its build index under its name. (Each stage's own layout
// checks are in stageN_scene_test.cpp, its play in stageN_test.cpp.)
#include <gtest/gtest.h>

#include "engine/art.hpp"
#include "engine/scene.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

class StageScene : public ::testing::TestWithParam<int> {};

TEST_P(StageScene, ParsesPassesItsContractAndArtCheckAndLoads) {
  const int stage = GetParam();
  const std::string name = "stage" + std::to_string(stage);
  const std::string assets = SPUD_ASSET_DIR;
  GameWorld t;
  SceneData scene;
  std::vector<std::string> errors;
  ASSERT_TRUE(ParseSceneFile(assets + "/scenes/" + name + ".json", t.registry, scene, errors))
      << ::testing::PrintToString(errors);
  EXPECT_TRUE(CheckSceneContract(scene, t.registry, errors)) << ::testing::PrintToString(errors);
  EXPECT_TRUE(CheckSceneArt(scene, assets, errors)) << ::testing::PrintToString(errors);
  EXPECT_TRUE(t.world.LoadSceneNow(stage + 1));  // stage n stands at build index n + 1
  EXPECT_EQ(t.world.sceneName(), name);
}

INSTANTIATE_TEST_SUITE_P(AllStages, StageScene, ::testing::Range(1, 10));

}  // namespace
}  // namespace spud
