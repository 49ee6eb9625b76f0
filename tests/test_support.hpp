// Shared helpers of the tests: a world with its services, and a probe behaviour that records
// what happens to it.
#pragma once

#include <string>
#include <vector>

#include "engine/registry.hpp"
#include "engine/world.hpp"

namespace spud {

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
};

}  // namespace spud
