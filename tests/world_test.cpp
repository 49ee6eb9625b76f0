// The runtime core: lifecycle, steps by name, delayed calls, sequences, scene loads,
// transforms and the shared game state.
#include <gtest/gtest.h>

#include "engine/scene.hpp"
#include "shell/game_manager.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

// Survives scene loads; a second copy destroys its own object at once.
class Keeper : public Behaviour {
 public:
  static void Describe(ClassBuilder<Keeper>& c) { c.step("Tick", &Keeper::Tick); }
  // Static, so it outlives a single world. It tells a later copy that a Keeper already exists, so
  // OnDestroy has to clear it when the holder goes.
  static inline Keeper* instance = nullptr;
  void OnCreate() override {
    // A scene load can make a second Keeper while the persistent one lives. The copy returns
    // before MarkPersistent and Invoke, so it neither survives loads nor leaves a second Tick
    // pending.
    if (instance && instance != this) {
      world().Destroy(object());
      return;
    }
    instance = this;
    object().MarkPersistent();
    // Invoke finds the step by the name registered in Describe. Tick does not schedule itself
    // again, so one Keeper ticks once, 0.5 s after it was made.
    world().Invoke(*this, "Tick", 0.5f);
  }
  void OnDestroy() override {
    // The check matters for the copy: its own destruction must not clear the pointer to the
    // surviving Keeper.
    if (instance == this) instance = nullptr;
  }
  void Tick() { ++ticks; }
  int ticks = 0;
};

struct CoreWorld : TestWorld {
  CoreWorld() {
    // Registered before a scene is loaded, because parsing a scene fails on a class name the
    // registry does not know.
    registry.Add<Keeper>("Keeper");
    world.assetRoot = std::string(SPUD_TEST_DIR) + "/fixtures/core";
    BuildList build;
    std::string error;
    // EXPECT rather than ASSERT, since the fatal macros cannot be used in a constructor. A failure
    // here is recorded and construction goes on.
    EXPECT_TRUE(LoadBuildList(world.assetRoot + "/scenes/build.json", build, error)) << error;
    world.SetBuild(build);
  }
};

TEST(Lifecycle, RunsInTheDocumentedOrder) {
  TestWorld t;
  GameObject& o = t.world.CreateObject("probe");
  auto* p = t.world.Attach<Probe>(o);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->events, (std::vector<std::string>{"create", "enable"}));
  // Attaching gave just create and enable. Start waits for the first frame, runs before that
  // frame's update and is not repeated, so two frames add start, update, update.
  t.Frames(2);
  EXPECT_EQ(p->events, (std::vector<std::string>{"create", "enable", "start", "update", "update"}));
  // Switching off adds disable, and the frame spent inactive adds no update. Switching on adds
  // enable without a second start. Removing an enabled behaviour adds disable and then destroy.
  o.SetActive(false);
  t.Frames(1);
  o.SetActive(true);
  t.world.Remove(*p);
  EXPECT_EQ(p->events, (std::vector<std::string>{"create", "enable", "start", "update", "update",
                                                 "disable", "enable", "disable", "destroy"}));
}

TEST(Lifecycle, InactiveBehaviourStartsWhenActivated) {
  TestWorld t;
  GameObject& o = t.world.CreateObject("probe");
  o.SetActive(false);
  auto* p = t.world.Attach<Probe>(o);
  // Create runs at attach even on an inactive object, but enable, start and update are held back,
  // so these two frames add nothing.
  t.Frames(2);
  EXPECT_EQ(p->events, (std::vector<std::string>{"create"}));
  o.SetActive(true);
  t.Frames(1);
  EXPECT_EQ(p->events, (std::vector<std::string>{"create", "enable", "start", "update"}));
}

TEST(Steps, CallByNameAndUnknownNameLogsOneError) {
  TestWorld t;
  GameObject& o = t.world.CreateObject("scene1");
  auto* p = t.world.Attach<Probe>(o);
  EXPECT_TRUE(t.world.Call("scene1", "Ping"));
  EXPECT_FALSE(t.world.Call("scene1", "ShowelInn"));
  // No frame runs in this test, so the misspelt name must be reported when the call is scheduled,
  // not when it falls due.
  t.world.Invoke(*p, "Pnig", 1);
  EXPECT_FALSE(t.world.Call("nobody", "Ping"));
  EXPECT_EQ(p->events.back(), "Ping");
  // One line for each of the three failed calls: two unknown steps and one unknown object. The
  // successful Ping logs nothing.
  ASSERT_EQ(t.log.lines().size(), 3u);
  EXPECT_EQ(t.Lines()[0], "Unknown step \"ShowelInn\" of class Probe on object \"scene1\"");
  EXPECT_EQ(t.Lines()[1], "Unknown step \"Pnig\" of class Probe on object \"scene1\"");
  EXPECT_EQ(t.log.lines()[2].level, LogLevel::Error);
  EXPECT_NE(t.Lines()[2].find("\"nobody\" not found"), std::string::npos);
}

TEST(DelayedCalls, RunByDueTimeThenScheduleOrder) {
  TestWorld t;
  auto* p = t.world.Attach<Probe>(t.world.CreateObject("p"));
  // Drops create and enable, so the list holds just start, update and the delayed steps from here
  // on.
  p->events.clear();
  t.world.Invoke(*p, "Pong", 0.5f);
  t.world.Invoke(*p, "Ping", 0.25f);
  // Due at the same moment as Ping but scheduled after it, so it must run second. The 0.5 s Pong
  // was scheduled before both and still runs last.
  t.world.Invoke(*p, "Pong", 0.25f);
  t.Frames(14);  // 0.2333 s
  EXPECT_TRUE(p->events.empty() || p->events.back() == "update");
  t.Frames(1);  // 0.25 s: both due calls, in schedule order
  std::vector<std::string> steps;
  for (auto& e : p->events)
    if (e != "update" && e != "start") steps.push_back(e);
  EXPECT_EQ(steps, (std::vector<std::string>{"Ping", "Pong"}));
  t.Frames(15);  // 0.5 s
  // The probe's list still holds the whole history, so the second scan starts from an empty vector
  // and collects the first two steps again along with the late Pong.
  steps.clear();
  for (auto& e : p->events)
    if (e != "update" && e != "start") steps.push_back(e);
  EXPECT_EQ(steps, (std::vector<std::string>{"Ping", "Pong", "Pong"}));
}

TEST(DelayedCalls, CancelledByRemovingTheBehaviourAndByASceneChange) {
  CoreWorld t;
  ASSERT_TRUE(t.world.LoadSceneNow(0));
  auto* p = t.world.FindQuiet("probe")->Get<Probe>();
  t.world.Invoke(*p, "Ping", 1);
  // Removing the behaviour has to drop its pending Ping, which would otherwise be aimed at a
  // behaviour that no longer exists.
  t.world.Remove(*p);
  GameObject* other = t.world.FindQuiet("child");
  auto* q = t.world.Attach<Probe>(*other);
  // This call belongs to an object of the old scene, so it is the load, not a removal, that must
  // cancel it.
  t.world.Invoke(*q, "Ping", 1);
  t.world.LoadScene(2);
  t.Frames(1);
  EXPECT_EQ(t.world.sceneName(), "second");
  // Both Pings are gone. The keeper's Tick is still waiting because one frame is far short of its
  // 0.5 s delay.
  EXPECT_EQ(t.world.timers().pendingCalls(), 1u);  // only the surviving keeper's
  // Runs past the 1 s delay of the cancelled calls, so one that was wrongly kept would come due
  // here.
  t.Seconds(2);
  EXPECT_EQ(t.world.FindQuiet("probe"), nullptr);
}

TEST(Sequences, WaitInGameTimeAndRealTimeAndRepeat) {
  TestWorld t;
  auto* p = t.world.Attach<Probe>(t.world.CreateObject("p"));
  int game = 0, real = 0;
  t.world.StartSequence(*p, Sequence().Wait(0.2f).Do([&] { ++game; }).Repeat());
  t.world.StartSequence(*p, Sequence().WaitRealtime(1).Do([&] { ++real; }));
  // Game time runs at full speed, real time at a tenth.
  for (int i = 0; i < 60; ++i) t.world.Frame(1.0f / 60, 1.0f / 600);
  // Sixty frames make 1 s of game time, which holds five waits of 0.2 s, but just 0.1 s of real
  // time, so the other sequence is still waiting.
  EXPECT_EQ(game, 5);
  EXPECT_EQ(real, 0);
  // Brings the total to 600 frames: 10 s of game time gives 10 / 0.2 = 50 rounds, and 600 / 600 =
  // 1 s of real time ends the single real-time wait.
  for (int i = 0; i < 540; ++i) t.world.Frame(1.0f / 60, 1.0f / 600);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(game, 50);
}

TEST(Sequences, ZeroWaitGoesOnNextFrameAndRemovalStopsIt) {
  TestWorld t;
  auto* p = t.world.Attach<Probe>(t.world.CreateObject("p"));
  int n = 0;
  // A zero wait still gives up the rest of the frame. Without that, Repeat would loop without end
  // inside one frame; with it, three frames give three rounds.
  t.world.StartSequence(*p, Sequence().Do([&] { ++n; }).Wait(0).Repeat());
  t.Frames(3);
  EXPECT_EQ(n, 3);
  t.world.Remove(*p);
  t.Frames(3);
  EXPECT_EQ(n, 3);
}

TEST(Scenes, PersistentObjectSurvivesAndSecondCopyDestroysItself) {
  CoreWorld t;
  ASSERT_TRUE(t.world.LoadSceneNow(0));
  // Kept for comparing after the load. The pointer stays valid because the Keeper marked its
  // object persistent.
  Keeper* first = Keeper::instance;
  ASSERT_NE(first, nullptr);
  t.world.LoadScene("second");
  t.Frames(1);
  EXPECT_EQ(t.world.sceneName(), "second");
  // One more frame before counting, so a copy made by the load has had time to go.
  t.Frames(1);
  EXPECT_EQ(Keeper::instance, first);
  int keepers = 0;
  for (auto& o : t.world.objects()) keepers += o->name() == "keeper";
  EXPECT_EQ(keepers, 1);
  EXPECT_NE(t.world.FindQuiet("probe2"), nullptr);
  t.Seconds(1);
  // More than 1 s has passed since the 0.5 s call was scheduled. Zero would mean the load
  // cancelled it, and two would mean something scheduled it again.
  EXPECT_EQ(first->ticks, 1);  // its delayed call survived the load
}

TEST(Scenes, IndexAndNameResolution) {
  CoreWorld t;
  // Starts in "second" so that the first case has a real change to make.
  ASSERT_TRUE(t.world.LoadSceneNow(2));
  // The scene field is the one expected to be current afterwards, not the one asked for. Cases run
  // in order in one world, so a failed load must leave the scene of the case before it.
  struct Case {
    std::function<void()> load;
    std::string scene;
    bool error;
  } cases[] = {
      {[&] { t.world.LoadScene("0.First"); }, "first", false},
      {[&] { t.world.LoadScene(2); }, "second", false},
      {[&] { t.world.LoadScene(1); }, "second", true},         // a gap in the build
      {[&] { t.world.LoadScene(12); }, "second", true},        // past its end
      {[&] { t.world.LoadScene("Second"); }, "second", true},  // names are exact
      {[&] { t.world.LoadScene("first"); }, "first", false},
  };
  for (auto& c : cases) {
    // Emptied for each case, so the first line checked below was written by this load.
    t.log.Clear();
    c.load();
    t.Frames(1);
    EXPECT_EQ(t.world.sceneName(), c.scene);
    // Compares two truths: whether the log opens with an error, and whether the case expects one.
    // An unexpected error is printed along with the failure.
    EXPECT_EQ(!t.log.lines().empty() && t.log.lines()[0].level == LogLevel::Error, c.error)
        << (t.log.lines().empty() ? "" : t.Lines()[0]);
  }
}

TEST(Scenes, ABrokenSceneIsNotStartedAndTheCurrentOneStays) {
  CoreWorld t;
  ASSERT_TRUE(t.world.LoadSceneNow(0));
  t.world.LoadScene("broken");
  t.Frames(1);
  EXPECT_EQ(t.world.sceneName(), "first");
  // The old objects must still be there, so a bad file has to be rejected before the current scene
  // is torn down.
  EXPECT_NE(t.world.FindQuiet("probe"), nullptr);
  ASSERT_FALSE(t.log.lines().empty());
  EXPECT_NE(t.Lines()[0].find("unknown behaviour class \"NoSuchClass\""), std::string::npos);
}

TEST(Scenes, FieldsBindingsAndNestingComeFromTheFile) {
  CoreWorld t;
  ASSERT_TRUE(t.world.LoadSceneNow(0));
  GameObject* probe = t.world.FindQuiet("probe");
  EXPECT_EQ(probe->Get<Probe>()->label, "one");
  GameObject* child = t.world.FindQuiet("child");
  EXPECT_EQ(child->parent(), probe);
  // Exact comparison works because 1.5 and 2 have exact binary forms.
  EXPECT_EQ(child->Position(), (Vec3{1.5f, 2, 0}));
  GameObject* button = t.world.FindQuiet("button");
  // The file names its target by text; after loading, the button holds a pointer to the object
  // itself.
  EXPECT_EQ(button->tapButton->target, probe);
}

// One row of the table: scene text with a fault in it, and a part of the message that the first
// error must contain.
struct BadScene {
  const char* text;
  const char* message;
};

class BadScenes : public ::testing::TestWithParam<BadScene> {};

TEST_P(BadScenes, GetAClearError) {
  Registry registry;
  // Probe is known so that rows with a bad field or step get past the class check, while "Nope"
  // stays unknown.
  registry.Add<Probe>("Probe");
  SceneData data;
  std::vector<std::string> errors;
  EXPECT_FALSE(ParseSceneText(GetParam().text, "bad.json", registry, data, errors));
  // Fatal, because the next line reads the first element.
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find(GetParam().message), std::string::npos) << errors[0];
}

// Each row targets one check. The row with step "Pnig" gives "a" a Probe and targets "a" itself,
// so the target is found and the step name is what fails.
INSTANTIATE_TEST_SUITE_P(
    Table, BadScenes,
    ::testing::Values(
        BadScene{R"({"objects": [ {"name": "a"} )", "bad.json: malformed JSON"},
        BadScene{R"({"objects": {}})", "\"objects\" must be an array"},
        BadScene{R"({"objects": [{"tag": "x"}]})",
                 "object 0 must be an object with a string \"name\""},
        BadScene{R"({"objects": [{"name": "a", "behaviours": ["Nope"]}]})",
                 "bad.json: object \"a\": field \"behaviours\": unknown behaviour class \"Nope\""},
        BadScene{R"({"objects": [{"name": "a", "sprit": {}}]})",
                 "bad.json: object \"a\": field \"sprit\": unknown key"},
        BadScene{R"({"objects": [{"name": "a", "sprite": {"order": "front"}}]})",
                 "bad.json: object \"a\": sprite: field \"order\": expected an integer"},
        BadScene{R"({"objects": [{"name": "a", "sprite": {"extend": "sideways"}}]})",
                 "sprite: field \"extend\": expected \"up\", \"down\" or \"both\""},
        BadScene{R"({"objects": [{"name": "a", "position": [1]}]})",
                 "object \"a\": field \"position\": expected 2 to 3 numbers in an array"},
        BadScene{
            R"({"objects": [{"name": "a", "behaviours": [{"class": "Probe", "fields": {"label": 3}}]}]})",
            "object \"a\": behaviour Probe: field \"label\": expected a string"},
        BadScene{
            R"({"objects": [{"name": "a", "behaviours": [{"class": "Probe", "fields": {"lable": "x"}}]}]})",
            "behaviour Probe: field \"lable\": no such public field"},
        BadScene{R"({"objects": [{"name": "a", "tapButton": {"target": "b", "step": "Ping"}}]})",
                 "object \"a\": tapButton: field \"target\": no object \"b\" in the scene"},
        BadScene{
            R"({"objects": [{"name": "a", "behaviours": ["Probe"], "tapButton": {"target": "a", "step": "Pnig"}}]})",
            "object \"a\": tapButton: field \"step\": object \"a\" has no step \"Pnig\""},
        BadScene{R"({"objects": [{"name": "a", "sound": {"loop": true}}]})",
                 "sound: field \"clip\": a sound source needs a clip"}));

TEST(Transforms, ReparentKeepsTheWorldPosition) {
  TestWorld t;
  GameObject& parent = t.world.CreateObject("parent");
  parent.localPosition = {2, 1, 0};
  parent.localEuler = {0, 0, 90};
  parent.localScale = {2, 2, 1};
  GameObject& o = t.world.CreateObject("o");
  o.localPosition = {3, 4, 0};
  // SetParent recomputes the local values so that the object stays where it was in the world.
  o.SetParent(&parent);
  const Vec3 p = o.Position();
  EXPECT_NEAR(p.x, 3, 1e-5);
  EXPECT_NEAR(p.y, 4, 1e-5);
  EXPECT_NEAR(o.localPosition.x, 1.5f, 1e-5);  // (3,4) - (2,1) = (1,3), unturned by 90, halved
  // Undoing a 90 degree turn takes (x, y) to (y, -x), so (1, 3) becomes (3, -1), and halving gives
  // (1.5, -0.5).
  EXPECT_NEAR(o.localPosition.y, -0.5f, 1e-5);
  // Without a parent, local and world values are the same, so the local position must read (3, 4)
  // again and the turn made up for the parent must vanish.
  o.SetParent(nullptr);
  EXPECT_NEAR(o.localPosition.x, 3, 1e-5);
  EXPECT_NEAR(o.localPosition.y, 4, 1e-5);
  EXPECT_NEAR(o.Euler().z, 0, 1e-4);
}

TEST(Transforms, EulerReadsBackWrappedAndTurnsAboutZ) {
  TestWorld t;
  GameObject& o = t.world.CreateObject("o");
  o.localEuler = {0, -90, -1080};
  // Angles read back within one turn: -90 + 360 = 270, and -1080 is three whole turns, so 0.
  EXPECT_EQ(o.Euler(), (Vec3{0, 270, 0}));
  o.TurnZ(5);
  // The stored -1080 plus 5 is -1075, which wraps to 5.
  EXPECT_EQ(o.Euler().z, 5);
  // A turn about y foreshortens: the right axis shrinks on screen.
  o.localEuler = {0, 60, 0};
  // The x part of the turned right axis is cos 60 = 0.5.
  EXPECT_NEAR(o.WorldMatrix().TransformVector({1, 0, 0}).x, 0.5f, 1e-5);
}

TEST(SharedState, OneInstanceWithInitialValues) {
  // The state is shared by the whole process, so values left by an earlier test are cleared before
  // the initial ones are checked.
  GameManager::ResetForNewRun();
  GameManager& gm = GameManager::Instance();
  EXPECT_EQ(&gm, &GameManager::Instance());
  EXPECT_EQ(gm.sceneNumber, 0);
  EXPECT_FALSE(gm.exit);
  EXPECT_EQ(
      gm.ColliderCount + gm.DragNum + gm.BoriNum + gm.LeftCount + gm.RightCount + gm.BoriCount, 0);
  EXPECT_FALSE(gm.p1);
  EXPECT_FALSE(GameConstants::firstTimeCheck);
  gm.LeftCount = 6;
  EXPECT_EQ(GameManager::Instance().LeftCount, 6);
  // Puts LeftCount back, so a test that runs later in the same process does not start with 6.
  GameManager::ResetForNewRun();
}

}  // namespace
}  // namespace spud

namespace spud {
namespace {

// Destroys its own object when it is created.
class SelfDestroyer : public Behaviour {
 public:
  static void Describe(ClassBuilder<SelfDestroyer>&) {}
  // Runs while the scene is still being built, with the object's next behaviour not yet attached.
  void OnCreate() override { world().Destroy(object()); }
};

TEST(Scenes, BehavioursAfterOneThatDestroyedItsObjectAreNeverMade) {
  TestWorld t;
  // Has to come before the parse, which rejects unknown class names.
  t.registry.Add<SelfDestroyer>("SelfDestroyer");
  SceneData scene;
  std::vector<std::string> errors;
  ASSERT_TRUE(
      ParseSceneText(R"({"objects": [{"name": "o", "behaviours": ["SelfDestroyer", "Probe"]}]})",
                     "s.json", t.registry, scene, errors));
  t.world.ReplaceScene(scene, 0);
  t.Frames(2);
  EXPECT_EQ(t.world.FindQuiet("o"), nullptr);
  // Probe is listed after SelfDestroyer, so it must not have been made once its object was
  // destroyed.
  EXPECT_EQ(t.world.FindBehaviour("Probe"), nullptr);
}

}  // namespace
}  // namespace spud

namespace spud {
namespace {

// Replaces the scene at once from inside its own update.
class SceneSwapper : public Behaviour {
 public:
  static void Describe(ClassBuilder<SceneSwapper>&) {}
  void OnUpdate(float) override {
    // Loads in the middle of the update pass, which removes the very object whose method is
    // running. The test for exactly 2 lets one normal frame pass first and makes one instance ask
    // at most once.
    if (++frames == 2) world().LoadSceneNow(2);
  }
  int frames = 0;
};

TEST(Scenes, ASceneReplacedAtOnceFromAnUpdateIsSafe) {
  CoreWorld t;
  t.registry.Add<SceneSwapper>("SceneSwapper");
  ASSERT_TRUE(t.world.LoadSceneNow(0));
  // Three swappers count in step, so when the first one swaps the scene, the others are still due
  // in the same pass although their objects belong to the old scene.
  for (const char* n : {"a", "b", "c"}) t.world.Attach(t.world.CreateObject(n), "SceneSwapper");
  // Two frames reach the swap, and two more check that the new scene runs on normally.
  t.Frames(4);
  EXPECT_EQ(t.world.sceneName(), "second");
  EXPECT_NE(t.world.FindQuiet("probe2"), nullptr);
  EXPECT_EQ(t.world.FindQuiet("a"), nullptr);
}

}  // namespace
}  // namespace spud
