// The machinery all nine stages share, on fixture scenes made from each controller's contract.
#include "stages/stages.hpp"

#include <gtest/gtest.h>

#include "engine/pointer.hpp"
#include "engine/scene.hpp"
#include "fixtures/grownups_gate.hpp"
#include "interaction/effects.hpp"
#include "stages/scene2.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

// A stage 2 controller whose truck step only counts its entries.
class scene2Probe : public scene2 {
 public:
  static void Describe(ClassBuilder<scene2Probe>& c) {
    DescribeStage(c, 2);
    c.step("TruckIn", &scene2Probe::TruckIn);
  }
  void TruckIn() { ++truckIns; }
  int truckIns = 0;
};

// A scene holding every object the class's contract names, and the controller itself.
SceneData ContractScene(const BehaviourClass& cls, const std::string& controllerObject) {
  SceneData scene;
  scene.file = "fixture";
  scene.name = controllerObject;
  ObjectSpec controller;
  controller.name = controllerObject;
  controller.behaviours.push_back({&cls, {}, {}});
  scene.objects.push_back(controller);
  for (const Requirement& r : cls.contract) {
    ObjectSpec o;
    o.name = r.object;
    if (r.components & (kSprite | kClips)) o.sprite.emplace();
    if (r.components & kClips) o.sprite->clips["run"] = {{"a", "b"}, 8, true};
    if (r.components & kCollider) o.collider.emplace();
    if (r.components & kSound) o.sound.emplace().clip = "click";
    if (r.components & kParticles) o.particles.emplace();
    if (r.components & kTapButton) {
      o.tapButton.emplace().step = r.tapStep.empty() ? "particles" : r.tapStep;
      o.tapTarget = controllerObject;
    }
    if (!r.tag.empty()) o.tag = r.tag;
    scene.objects.push_back(o);
  }
  return scene;
}

struct StageWorld : TestWorld {
  explicit StageWorld(int stage) {
    RegisterEffects(registry);
    RegisterStages(registry);
    registry.Add<GrownUpGate>("GrownUpGate");  // stage 9's rate button opens it
    registry.Add<scene2Probe>("scene2Probe");
    world.assetRoot = std::string(SPUD_TEST_DIR) + "/fixtures/stages";
    BuildList build;
    std::string error;
    EXPECT_TRUE(LoadBuildList(world.assetRoot + "/scenes/build.json", build, error)) << error;
    world.SetBuild(build);
    GameManager::ResetForNewRun();
    const std::string name = "scene" + std::to_string(stage);
    scene = ContractScene(*registry.Find(stage == 2 ? "scene2Probe" : name), name);
    world.ReplaceScene(scene, stage + 1);
    // Spread the objects out so that taps find the one they mean.
    float x = -5;
    for (auto& o : world.objects()) {
      o->localPosition = {x, -2.5f, 0};
      x += 0.5f;
    }
  }
  // Taps an object through the pointer, as a child would.
  void Tap(const char* name) {
    const Vec3 p = world.FindQuiet(name)->Position();
    world.pointer().Press(world.WorldToScreen(p));
    Frames(1);
    world.pointer().Release();
    Frames(1);
  }
  SceneData scene;
};

class StageEnds : public ::testing::TestWithParam<int> {};

TEST_P(StageEnds, StepTwentyBringsTheNextButtonAndPlayHandsOver) {
  const int stage = GetParam();
  const StageRow& row = StageTableRow(stage);
  StageWorld t(stage);
  t.Frames(1);
  t.log.Clear();
  const std::string controller = "scene" + std::to_string(stage);
  ASSERT_TRUE(t.world.Call(controller, row.lastStep));
  EXPECT_EQ(t.Lines(), (std::vector<std::string>{row.endLog}));
  t.Seconds(1);
  EXPECT_TRUE(t.world.FindQuiet(row.sound)->sound->playing);
  EXPECT_TRUE(t.world.FindQuiet(row.emitter)->particles->playing);
  if (stage == 9) return;  // its own end is tested below
  t.Seconds(1.1);
  GameObject* next = t.world.FindQuiet("next");
  EXPECT_NEAR(next->Position().x, row.nextTarget.x, 1e-4);
  EXPECT_NEAR(next->Position().y, row.nextTarget.y, 1e-4);
  EXPECT_EQ(t.world.tweens().Count(*next), 1);  // the pulse keeps going
  EXPECT_GT(next->localScale.x, 1.0f);
  t.Tap("next");
  EXPECT_EQ(gm().sceneNumber, row.sceneNumber);
  EXPECT_EQ(t.world.sceneIndex(), 1) << "the loading screen is asked for";
}

INSTANTIATE_TEST_SUITE_P(AllStages, StageEnds, ::testing::Range(1, 10));

TEST(StageMachinery, NextWorksEvenBeforeItComesIn) {
  StageWorld t(5);
  t.Frames(2);
  t.Tap("next");
  EXPECT_EQ(gm().sceneNumber, 7);
}

TEST(StageMachinery, StartDisablesWhatThePlayerMayNotTouchYet) {
  StageWorld t(1);
  t.Frames(1);
  GameObject* arm = t.world.FindQuiet("arm");
  EXPECT_FALSE(arm->tapButton->enabled);
  EXPECT_FALSE(arm->collider->enabled);
  for (const char* n : {"dig1", "dig3", "dig5", "showel"})
    EXPECT_FALSE(t.world.FindQuiet(n)->collider->enabled) << n;
  EXPECT_EQ(t.world.platform().orientation(), Orientation::LandscapeLeft);
}

TEST(StageMachinery, CloudsCrossAndJumpBack) {
  StageWorld t(1);
  GameObject* cloud = t.world.FindQuiet("cloud1");
  cloud->localPosition = {5.7f, 1.98f, 0};  // 0.3 units short of the end: one second's drift
  t.Frames(30);
  EXPECT_NEAR(cloud->Position().x, 5.85f, 0.01);
  t.Seconds(0.5);  // the drift ends, cd1 puts it back
  t.Frames(1);
  EXPECT_NEAR(cloud->localPosition.x, -6 + 0.3f / 60, 0.01);
  t.Seconds(1);
  EXPECT_NEAR(cloud->localPosition.x, -5.7f, 0.01);
  EXPECT_EQ(t.world.tweens().Count(*cloud), 1);
}

TEST(StageMachinery, StageTwoCheckBringsTheTruckOnce) {
  StageWorld t(2);
  auto* controller = t.world.FindQuiet("scene2")->Get<scene2Probe>();
  t.Frames(5);
  gm().LeftCount = 6;
  gm().RightCount = 3;
  t.Seconds(2);
  EXPECT_EQ(controller->truckIns, 0);
  gm().RightCount = 4;
  t.Seconds(3);
  EXPECT_EQ(controller->truckIns, 1);
  EXPECT_FALSE(controller->pg);
}

TEST(StageMachinery, StageNineButtonsIgnoreTapsUntilTheyHaveComeIn) {
  StageWorld t(9);
  t.Frames(1);
  EXPECT_FALSE(t.world.FindQuiet("home")->tapButton->enabled);
  // Hold the truck that TruckIn sends off: its arrival would run Step20 a second time.
  t.Seconds(0.6);
  t.world.tweens().Stop(*t.world.FindQuiet("truck"));
  t.world.Call("scene9", "Step20");
  t.Seconds(1.5);  // replay is coming in
  t.Tap("replay");
  EXPECT_EQ(gm().sceneNumber, 0);
  t.Seconds(3);  // home and rateUs follow, then ssf
  for (const char* b : {"replay", "home", "rateUs"})
    EXPECT_TRUE(t.world.FindQuiet(b)->tapButton->enabled) << b;
  GameObject* home = t.world.FindQuiet("home");
  EXPECT_NEAR(home->Position().x, 3, 1e-3);
  EXPECT_NEAR(home->Position().y, -0.73f, 1e-3);
  EXPECT_EQ(t.world.tweens().Count(*home), 2);  // pulse and spin
  // rateUs answers by opening the grown-ups' gate (its keypad is played in grownups_test.cpp);
  // the back key closes it and nothing has left the game.
  t.Tap("rateUs");
  EXPECT_NE(GrownUpGate::Current(t.world), nullptr);
  t.world.pointer().Back();
  t.Frames(2);
  EXPECT_EQ(GrownUpGate::Current(t.world), nullptr);
  EXPECT_TRUE(t.platform.openedUrls().empty());
  t.Tap("home");
  EXPECT_EQ(gm().sceneNumber, 11);
}

TEST(StageMachinery, TruckPauseAndResumeKeepTheTyresProgress) {
  StageWorld t(2);
  GameObject* tyre = t.world.FindQuiet("tyre1");
  t.world.tweens().Rotate(*tyre, {.z = -1080},
                          {.speed = 360, .ease = Ease::Linear, .loop = Loop::Restart});
  t.world.Call("scene2", "Resume1");
  EXPECT_TRUE(t.world.FindQuiet("trucksound")->sound->playing);
  t.Seconds(0.25);
  const float angle = tyre->Euler().z;
  t.world.Call("scene2", "Pause1");
  EXPECT_FALSE(t.world.FindQuiet("trucksound")->sound->playing);
  t.Seconds(1);
  EXPECT_EQ(tyre->Euler().z, angle);
  t.world.Call("scene2", "Resume1");
  t.Seconds(0.25);
  EXPECT_NEAR(tyre->Euler().z, 180, 1);
}

}  // namespace
}  // namespace spud
