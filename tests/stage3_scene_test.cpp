// The stage 3 scene file on its own: it parses, holds every object its controller names, every
// picture it names is there, and its layout fits the places the steps move things to. (The
// stage played through is in stage3_test.cpp.)
#include <gtest/gtest.h>

#include "engine/art.hpp"
#include "engine/contacts.hpp"
#include "engine/scene.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

const std::string kAssets = SPUD_ASSET_DIR;
const std::string kScene = kAssets + "/scenes/stage3.json";

TEST(Stage3Scene, ParsesAndPassesItsContractAndArtCheck) {
  GameWorld t;
  SceneData scene;
  std::vector<std::string> errors;
  ASSERT_TRUE(ParseSceneFile(kScene, t.registry, scene, errors))
      << ::testing::PrintToString(errors);
  EXPECT_TRUE(CheckSceneContract(scene, t.registry, errors)) << ::testing::PrintToString(errors);
  EXPECT_TRUE(CheckSceneArt(scene, kAssets, errors)) << ::testing::PrintToString(errors);
}

}  // namespace
}  // namespace spud
