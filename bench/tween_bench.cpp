// The cost of one tween update with 10,000 tweens running at once: the engine's tweens against
// libtweeny, each moving three floats with the same exponential ease-out, stepped once per
// frame, measured in the same run. Ours also writes every value to its object's transform and
// keeps the books of the request rules; the goal is a ratio (ours / baseline) of at most 1.0.
//
// Run: build/release/bench/spud_bench_tweens
#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/object.hpp"
#include "engine/registry.hpp"
#include "engine/services.hpp"
#include "engine/tween.hpp"
#include "engine/world.hpp"

// Counting of allocations (alloc_count.cpp), to show that a steady frame allocates nothing.
void StartCountingAllocations();
long StopCountingAllocations();

namespace {

using namespace spud;

constexpr int kTweens = 10000;
constexpr float kFrame = 1.0f / 60;
constexpr float kSeconds = 60;  // long enough that few tweens loop while measured

// Start and end of tween i, spread so that no two are alike.
Vec3 From(int i) {
  return {0.001f * static_cast<float>(i), 0, 0};
}
Vec3 To(int i) {
  return {5 + 0.001f * static_cast<float>(i), 3, -1};
}

// A world with 10,000 objects, each moved by one looping tween.
struct EngineScene {
  Registry registry;
  Log log;
  Random random;
  Platform platform;
  World world{registry, log, random, platform};
  EngineScene() {
    for (int i = 0; i < kTweens; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "o%d", i);
      GameObject& o = world.CreateObject(name);
      o.localPosition = From(i);
      const Vec3 to = To(i);
      world.tweens().Move(o, {.x = to.x, .y = to.y, .z = to.z},
                          {.time = kSeconds, .ease = Ease::OutExpo, .loop = Loop::Restart});
    }
    world.Frame(kFrame, kFrame);  // tweens move from the frame after their request
  }
  void Frame() { world.tweens().Step(world, kFrame); }
};

// The same with libtweeny: 10,000 three-float tweens whose values go to a position array.
struct BaselineScene {
  std::vector<tweeny::tween<float, float, float>> tweens;
  std::vector<Vec3> positions;
  BaselineScene() : positions(kTweens) {
    tweens.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) {
      const Vec3 a = From(i), b = To(i);
      tweens.push_back(tweeny::from(a.x, a.y, a.z)
                           .to(b.x, b.y, b.z)
                           .during(static_cast<int>(kSeconds * 1000))
                           .via(tweeny::easing::exponentialOut));
    }
  }
  void Frame() {
    for (int i = 0; i < kTweens; ++i) {
      auto& t = tweens[static_cast<std::size_t>(i)];
      if (t.progress() >= 1) t.seek(0.0f);  // loop, as ours does
      const auto& v = t.step(16);           // one frame, in milliseconds
      positions[static_cast<std::size_t>(i)] = {std::get<0>(v), std::get<1>(v), std::get<2>(v)};
    }
  }
};

void BM_EngineTweens(benchmark::State& state) {
  EngineScene scene;
  for (auto _ : state) {
    scene.Frame();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTweens);
}

void BM_TweenyBaseline(benchmark::State& state) {
  BaselineScene scene;
  for (auto _ : state) {
    scene.Frame();
    benchmark::DoNotOptimize(scene.positions.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTweens);
}

BENCHMARK(BM_EngineTweens)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_TweenyBaseline)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// Keeps the median CPU time per frame of each benchmark while the console shows them all.
class MedianCollector : public benchmark::ConsoleReporter {
 public:
  MedianCollector() : ConsoleReporter(OO_Tabular) {}
  std::map<std::string, double> microsPerFrame;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        microsPerFrame[r.run_name.function_name] = r.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

// Allocations made by 600 frames of the engine's tweens once they are under way.
long AllocationsInSteadyState() {
  EngineScene scene;
  for (int i = 0; i < 60; ++i) scene.Frame();
  StartCountingAllocations();
  for (int i = 0; i < 600; ++i) scene.Frame();
  return StopCountingAllocations();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianCollector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const long allocations = AllocationsInSteadyState();
  auto ours = reporter.microsPerFrame.find("BM_EngineTweens");
  auto base = reporter.microsPerFrame.find("BM_TweenyBaseline");
  if (ours == reporter.microsPerFrame.end() || base == reporter.microsPerFrame.end()) {
    std::printf("both benchmarks must run to compare them\n");
    return 1;
  }
  const double oursNs = ours->second * 1000 / kTweens;
  const double baseNs = base->second * 1000 / kTweens;
  std::printf("\nOne tween update, %d tweens at once (median CPU time):\n", kTweens);
  std::printf("  engine tweens:  %.2f ns per tween\n", oursNs);
  std::printf("  libtweeny:      %.2f ns per tween\n", baseNs);
  std::printf("  ratio:          %.2f (goal: at most 1.0)\n", oursNs / baseNs);
  std::printf("  allocations in 600 steady frames of the engine's tweens: %ld\n", allocations);
  return 0;
}
