// Shared helpers of the tests: a world with its services, and a probe behaviour that records
// what happens to it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/registry.hpp"
#include "engine/world.hpp"

namespace spud {

// What the game saves (the consent answer, the settings) goes to a folder of this test
// process's own, never the user's: ctest runs each test in a process of its own, so no test sees
// what another saved. The game run by RunSpudworks inherits it.
inline const bool kOwnUserDataFolder = [] {
  const std::string dir = ::testing::TempDir() + "spud_user_data_" + std::to_string(::getpid());
  ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
  return true;
}();

// Records its lifecycle and steps.
class Probe : public Behaviour {
 public:
  static void Describe(ClassBuilder<Probe>& c) {
    c.step("Ping", &Probe::Ping).step("Pong", &Probe::Pong).field("label", &Probe::label);
  }
  std::string label;
  std::vector<std::string> events;
  void OnCreate() override { events.push_back("create"); }
  void OnEnable() override { events.push_back("enable"); }
  void OnStart() override { events.push_back("start"); }
  void OnUpdate(float) override { events.push_back("update"); }
  void OnDisable() override { events.push_back("disable"); }
  void OnDestroy() override { events.push_back("destroy"); }
  void Ping() { events.push_back("Ping"); }
  void Pong() { events.push_back("Pong"); }
};

// A world with a registry, log, random numbers and a recording platform.
struct TestWorld {
  Registry registry;
  Log log;
  Random random{1};
  Platform platform;
  World world{registry, log, random, platform};

  TestWorld() { registry.Add<Probe>("Probe"); }
  // Runs n headless frames of 1/60 s.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(1.0f / 60, 1.0f / 60);
  }
  // Runs frames for `seconds` of game time.
  void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }
  // The texts of the log lines so far.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (auto& l : log.lines()) out.push_back(l.text);
    return out;
  }
  // The named object; a missing one fails the test and yields a stand-in.
  GameObject& Get(std::string_view name) {
    if (GameObject* o = world.FindQuiet(name)) return *o;
    ADD_FAILURE() << "no object \"" << name << "\"";
    GameObject* standIn = world.FindQuiet("(missing)");
    return standIn ? *standIn : world.CreateObject("(missing)");
  }
  // Loads tests/fixtures/FILE as the scene at `buildIndex` and runs its first frame.
  void LoadFixture(const std::string& file, int buildIndex = 2);
};

}  // namespace spud

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/scene.hpp"

namespace spud {

inline void TestWorld::LoadFixture(const std::string& file, int buildIndex) {
  SceneData scene;
  std::vector<std::string> errors;
  const std::string path = std::string(SPUD_TEST_DIR) + "/fixtures/" + file;
  EXPECT_TRUE(ParseSceneFile(path, registry, scene, errors)) << ::testing::PrintToString(errors);
  world.ReplaceScene(scene, buildIndex);
  Frames(1);
}

// The result of running the spudworks binary.
struct RunResult {
  int code = -1;
  std::string out, err;
};

// Runs the built spudworks with the given arguments (a shell-quoted string of our own making).
inline RunResult RunSpudworks(const std::string& args) {
  static int counter = 0;
  const std::string base = ::testing::TempDir() + "spud_run_" + std::to_string(::getpid()) + "_" +
                           std::to_string(++counter);
  const std::string cmd = std::string("SDL_AUDIODRIVER=dummy '") + SPUD_BINARY + "' " + args +
                          " >'" + base + ".out' 2>'" + base + ".err'";
  RunResult r;
  const int status = std::system(cmd.c_str());
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto slurp = [](const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  r.out = slurp(base + ".out");
  r.err = slurp(base + ".err");
  return r;
}

// Writes text to a fresh file in the test temp folder and returns its path.
inline std::string WriteTempFile(const std::string& name, const std::string& text) {
  // Tests run in parallel processes: the process id keeps their files apart.
  const std::string path = ::testing::TempDir() + std::to_string(::getpid()) + "_" + name;
  std::ofstream(path) << text;
  return path;
}

}  // namespace spud

#include "app/driver.hpp"
#include "engine/contacts.hpp"
#include "engine/display.hpp"
#include "engine/pointer.hpp"
#include "shell/game_behaviour.hpp"
#include "stages/stage_controller.hpp"

namespace spud {

// The extent of an outline along x and y.
inline float MinX(const Quad& q) {
  return std::min({q.p[0].x, q.p[1].x, q.p[2].x, q.p[3].x});
}
inline float MaxX(const Quad& q) {
  return std::max({q.p[0].x, q.p[1].x, q.p[2].x, q.p[3].x});
}
inline float MinY(const Quad& q) {
  return std::min({q.p[0].y, q.p[1].y, q.p[2].y, q.p[3].y});
}
inline float MaxY(const Quad& q) {
  return std::max({q.p[0].y, q.p[1].y, q.p[2].y, q.p[3].y});
}

// Counts the sound cues by object name, and notes the scene each stop came in.
struct SoundLog : Presenter {
  std::map<std::string, int> plays, stops;
  std::map<std::string, std::string> stoppedIn;
  void OnSoundPlay(GameObject& o) override { ++plays[o.name()]; }
  void OnSoundStop(GameObject& o) override {
    ++stops[o.name()];
    stoppedIn[o.name()] = o.world().sceneName();
  }
};

// The whole game's classes and build, headless, with a scripted pointer: a child at play.
struct GameWorld : TestWorld {
  GameWorld() {
    RegisterGameClasses(registry);
    world.assetRoot = SPUD_ASSET_DIR;
    BuildList build;
    std::string error;
    EXPECT_TRUE(LoadBuildList(world.assetRoot + "/scenes/build.json", build, error)) << error;
    world.SetBuild(build);
    GameManager::ResetForNewRun();
  }
  // Runs frames until `done` holds, at most `seconds` of game time; false if it never did.
  template <class F>
  bool Until(F done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
  // The centre of an object's collider (or its position), as the driver's scripts name it.
  Vec3 Centre(const char* name) {
    GameObject& o = Get(name);
    if (!o.collider) return o.Position();
    Vec3 c = o.WorldMatrix().TransformPoint({o.collider->center.x, o.collider->center.y, 0});
    c.z = 0;
    return c;
  }
  // Presses at `from`, moves to `to` over `seconds`, releases.
  void Drag(Vec3 from, Vec3 to, double seconds = 0.5) {
    world.pointer().Press(world.WorldToScreen(from));
    Frames(1);
    const int n = static_cast<int>(seconds * 60);
    for (int i = 1; i <= n; ++i) {
      world.pointer().MoveTo(world.WorldToScreen(from + (to - from) * (static_cast<float>(i) / n)));
      Frames(1);
    }
    world.pointer().Release();
    Frames(1);
  }
  // Drags `item` so that its child `part` (a zone on the tool) ends over `onto`.
  void DragPartOnto(const char* item, const char* part, const char* onto) {
    const Vec3 from = Centre(item);
    Drag(from, from + (Centre(onto) - Centre(part)));
  }
  // The screen-plane outline of the object's box collider, and of its sprite's picture.
  Quad BoxOf(const char* name) {
    GameObject& o = Get(name);
    return WorldQuad(o, *o.collider);
  }
  Quad PictureOf(const char* name) {
    GameObject& o = Get(name);
    BoxCollider box;
    box.size = o.sprite->size;
    return WorldQuad(o, box);
  }
  // The texts of the lines written at level log, in order.
  std::vector<std::string> Said() const {
    std::vector<std::string> out;
    for (auto& l : log.lines())
      if (l.level == LogLevel::Log) out.push_back(l.text);
    return out;
  }
  // Whether the object's tap button and collider are both enabled: it is lit for a tap.
  bool Lit(const char* button) {
    GameObject& o = Get(button);
    return o.tapButton && o.tapButton->enabled && o.collider && o.collider->enabled;
  }
  // Waits for the button to light up and taps it.
  void TapWhenLit(const char* button) {
    ASSERT_TRUE(Until([&] { return Lit(button); }, 60)) << button << " never lit up";
    Tap(button);
  }
  // Fails the test for every line written at level error.
  void ExpectNoErrors() {
    for (auto& l : log.lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
  }
  // The alpha of the object's sprite.
  float Alpha(const char* name) { return Get(name).sprite->color.a; }
  // Taps an object: a UI button at the centre of its rectangle, anything else at Centre.
  void Tap(const char* name) {
    GameObject& o = Get(name);
    Vec2 at = world.WorldToScreen(Centre(name));
    if (o.uiButton) {
      const ScreenRect r = UiToScreen(o.uiButton->rect, world.screenSize);
      at = {r.x + r.w / 2, r.y + r.h / 2};
    }
    world.pointer().Press(at);
    Frames(1);
    world.pointer().Release();
    Frames(1);
  }
};

}  // namespace spud
