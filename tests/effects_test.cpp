// Feedback effects: their motion at a few instants, blinking rhythms, the music keeper.
#include "interaction/effects.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "engine/scene.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

// A test world whose registry knows the effects, so that they can be attached by class name.
struct EffectsWorld : TestWorld {
  EffectsWorld() { RegisterEffects(registry); }
  // An object at `at` with a white sprite and the effect attached.
  GameObject& With(const char* cls, Vec3 at = {}) {
    // The class name doubles as the object's name, which is enough while each test makes one
    // object this way.
    GameObject& o = world.CreateObject(cls);
    o.localPosition = at;
    // Set before the effect is attached, so the sprite is there whenever the effect first looks
    // for it.
    o.sprite = std::make_unique<Sprite>();
    world.Attach(o, cls);
    return o;
  }
};

struct BobCase {
  const char* cls;
  Vec2 far;  // the offset at the far end of the bob
};

class Bobbing : public ::testing::TestWithParam<BobCase> {};

// The bob takes half a second out and half a second back. Starting at z 3 makes the move to z 0
// visible, which a start at 0 would hide.
TEST_P(Bobbing, GoesToItsSideAndBack) {
  EffectsWorld t;
  GameObject& o = t.With(GetParam().cls, {1, 2, 3});
  t.Frames(1);  // starts
  t.Seconds(0.5);
  EXPECT_NEAR(o.Position().x, 1 + GetParam().far.x, 1e-3);
  EXPECT_NEAR(o.Position().y, 2 + GetParam().far.y, 1e-3);
  EXPECT_NEAR(o.Position().z, 0, 1e-3);  // the target's z is 0
  t.Seconds(0.5);
  EXPECT_NEAR(o.Position().x, 1, 1e-3);
  EXPECT_NEAR(o.Position().y, 2, 1e-3);
}

// The up and down arrows move the way their names say, but the left arrow bobs towards positive x
// and the right arrow towards negative x.
INSTANTIATE_TEST_SUITE_P(Arrows, Bobbing,
                         ::testing::Values(BobCase{"UpArrowEffect", {0, 0.2f}},
                                           BobCase{"DownArrowEffect", {0, -0.2f}},
                                           BobCase{"LeftArrowEffect", {0.2f, 0}},
                                           BobCase{"RightArrowEffect", {-0.2f, 0}}));

// Ten degrees at 45 degrees a second take 10/45 s, about 0.22 s per swing. Angles read from 0 to
// 360, so minus five appears as 355. The tolerance of 0.8 allows for one frame of motion, 45/60 =
// 0.75 degrees.
TEST(Effects, ButtonEffectSwingsBetweenFiveAndMinusFive) {
  EffectsWorld t;
  GameObject& o = t.With("ButtonEffect");
  t.Frames(1);
  EXPECT_NEAR(o.Euler().z, 5, 0.8);
  t.Seconds(10.0 / 45);
  EXPECT_NEAR(o.Euler().z, 355, 0.8);
  t.Seconds(10.0 / 45);
  EXPECT_NEAR(o.Euler().z, 5, 0.8);
}

TEST(Effects, LoopRotateTurnsTwiceIn16Seconds) {
  EffectsWorld t;
  GameObject& o = t.With("LoopRotate");
  t.Frames(1);
  t.Seconds(2);
  EXPECT_NEAR(o.Euler().z, 270, 0.8);  // 90 degrees clockwise
  t.Seconds(8);
  EXPECT_NEAR(o.Euler().z, 270, 0.8);  // 450 degrees: one turn and a quarter
  t.Seconds(6);
  // Near a full turn the angle may read 359.9 or 0.1. Adding 180 and wrapping turns these into
  // 179.9 and 180.1, so one tolerance covers both.
  EXPECT_NEAR(std::fmod(o.Euler().z + 180, 360), 180, 0.8);  // 720: back at 0, and again
  // The rotation repeats within a single tween: it has neither ended after 16 seconds nor left
  // others behind.
  EXPECT_EQ(t.world.tweens().Count(o), 1);
}

TEST(Effects, ArrowEffectSqueezesInAFifthOfASecond) {
  EffectsWorld t;
  GameObject& o = t.With("ArrowEffect");
  t.Frames(1);
  t.Seconds(0.2);
  EXPECT_NEAR(o.localScale.x, 0.98f, 1e-3);
  // Compared exactly, because the squeeze must leave the height untouched.
  EXPECT_EQ(o.localScale.y, 1);
}

TEST(Effects, ReadyEffectWaitsThenBlinksEveryFifthOfASecond) {
  EffectsWorld t;
  GameObject& o = t.With("ReadyEffect");
  o.sprite->color = {1, 0, 0, 0.5f};
  // The sprite keeps its own alpha of 0.5 until the first blink, then switches between 1 and 0.
  // The samples lie 0.1 s away from multiples of 0.2, so a frame of rounding cannot change a
  // result.
  const float alphaAt[] = {0.5f, 1, 0, 1, 0};  // at 0.1, 0.3, 0.5, 0.7, 0.9 s
  t.Frames(1);
  // The starting frame has already used 1/60 s, so it is taken off to put the first sample at 0.1
  // s.
  t.Seconds(0.1 - 1.0 / 60);
  for (float a : alphaAt) {
    EXPECT_EQ(o.sprite->color.a, a) << t.world.clock().gameTime;
    t.Seconds(0.2);
  }
}

// Random numbers from a list, for exact waits.
class ScriptedRandom : public Random {
 public:
  std::deque<float> values;
  // The requested bounds are ignored: values come out in list order, and 0.5 once the list is
  // empty.
  float Range(float, float) override {
    float v = values.empty() ? 0.5f : values.front();
    if (!values.empty()) values.pop_front();
    return v;
  }
};

TEST(Effects, BlinkEffectFollowsItsRandomWaitsAndAZeroWaitTakesOneFrame) {
  Registry registry;
  RegisterEffects(registry);
  Log log;
  ScriptedRandom random;
  // Drawn in turn as the waits: 0.5 s transparent, 0 s visible, 0.25 s transparent.
  random.values = {0.5f, 0, 0.25f};
  Platform platform;
  // The world is built by hand here because it has to be given the scripted random source. It is
  // declared last, so it is destroyed before the objects it was built from.
  World world(registry, log, random, platform);
  GameObject& o = world.CreateObject("blink");
  o.sprite = std::make_unique<Sprite>();
  world.Attach(o, "BlinkEffect");
  auto frame = [&] { world.Frame(1.0f / 60, 1.0f / 60); };
  frame();
  EXPECT_EQ(o.sprite->color.a, 0);
  for (int i = 0; i < 30; ++i) frame();  // the 0.5 s transparent phase ends
  EXPECT_EQ(o.sprite->color.a, 1);       // visible for 0 s ...
  frame();
  EXPECT_EQ(o.sprite->color.a, 0);  // ... so transparent again the next frame
  // 15 frames of 1/60 s make the 0.25 s of the third wait.
  for (int i = 0; i < 15; ++i) frame();
  EXPECT_EQ(o.sprite->color.a, 1);
}

TEST(Effects, ScrollScriptDriftsLeftThreeUnitsASecond) {
  EffectsWorld t;
  GameObject& o = t.With("ScrollScript", {2, 1, 0});
  // 60 frames at 3 units a second move x from 2 to -1. Had the first frame only started the
  // effect, x would end at -0.95 and miss the tolerance.
  t.Frames(60);  // the first frame starts and updates
  EXPECT_NEAR(o.Position().x, -1, 1e-3);
  EXPECT_NEAR(o.Position().y, 1, 1e-5);
}

TEST(Effects, BgScrolllingLogsEveryFrameAndRestoresItsOffset) {
  EffectsWorld t;
  // The effect reaches these two objects by name, so they are created before its first frame.
  for (const char* n : {"collision", "partical1"})
    t.world.CreateObject(n).particles = std::make_unique<ParticleEmitter>();
  GameObject& bg = t.world.CreateObject("bg");
  bg.scroll = std::make_unique<ScrollMaterial>();
  // A starting offset other than 0 makes the restoring at the end visible.
  bg.scroll->offset = {0.3f, 0};
  // Attach returns a more general type, hence the cast to reach the speed. At 0.5 a second each
  // frame adds 0.5/60 = 0.008333, which gives 0.025 after three.
  static_cast<bgScrollling*>(t.world.Attach(bg, "bgScrollling"))->speed = 0.5f;
  t.Frames(3);
  EXPECT_TRUE(t.world.FindQuiet("collision")->particles->playing);
  EXPECT_EQ(t.world.FindQuiet("partical1")->particles->sortingOrder, 50);
  EXPECT_EQ(t.Lines(),
            (std::vector<std::string>{"X1 :0.008333334", "X1 :0.01666667", "X1 :0.025"}));
  // The scroll replaces the starting offset and does not add to it: the result is 0.025, not
  // 0.325.
  EXPECT_NEAR(bg.scroll->offset.x, 0.025f, 1e-6);
  // Deactivating the object is what brings the original offset back.
  bg.SetActive(false);
  EXPECT_EQ(bg.scroll->offset.x, 0.3f);
}

TEST(Effects, TheMusicKeeperOutlivesTwoLoadsOfItsScene) {
  EffectsWorld t;
  const char* menu = R"({"objects": [
      {"name": "music", "sound": {"clip": "tune", "loop": true}, "behaviours": ["BgSoundController"]},
      {"name": "title"}]})";
  SceneData scene;
  std::vector<std::string> errors;
  ASSERT_TRUE(ParseSceneText(menu, "menu.json", t.registry, scene, errors));
  t.world.ReplaceScene(scene, 11);
  GameObject* music = t.world.FindQuiet("music");
  // The keeper is already registered when the scene has been loaded, before any frame has run.
  BgSoundController* keeper = BgSoundController::Instance();
  ASSERT_NE(keeper, nullptr);
  for (int load = 0; load < 2; ++load) {
    // The scene data holds a music object of its own, so each load brings a second copy that has
    // to give way to the first.
    t.world.ReplaceScene(scene, 11);
    t.Frames(1);
    int copies = 0;
    // Destroyed objects may still be in the list, so they are left out of the count.
    for (auto& o : t.world.objects()) copies += o->name() == "music" && !o->destroyed();
    EXPECT_EQ(copies, 1);
    // Comparing addresses shows that the first object itself survived, not an equal copy made by
    // the later load.
    EXPECT_EQ(t.world.FindQuiet("music"), music);
    EXPECT_EQ(BgSoundController::Instance(), keeper);
  }
}

}  // namespace
}  // namespace spud
