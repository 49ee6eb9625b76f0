// The driver's monkey: seeded random play that is the same for the same seed, reaches the
// pointer in every way a child can, and runs over every scene of the build without a fault.
// Under the asan preset the same tests run the sanitized game: ctest --preset asan -R Monkey
#include "app/monkey.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "test_support.hpp"

namespace spud {
namespace {

// The pointer events a monkey of that seed sends over the main menu in `frames` frames.
std::vector<PointerEvent> Play(std::uint32_t seed, int frames) {
  GameWorld t;
  EXPECT_TRUE(t.world.LoadSceneNow(11));
  std::vector<PointerEvent> events;
  t.world.pointer().SetInterceptor([&events](const PointerEvent& e) {
    events.push_back(e);
    return false;
  });
  Monkey monkey(seed);
  for (int i = 0; i < frames; ++i) {
    monkey.Tick(t.world);
    t.Frames(1);
  }
  return events;
}

bool Same(const std::vector<PointerEvent>& a, const std::vector<PointerEvent>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].kind != b[i].kind || !(a[i].screen.x == b[i].screen.x) ||
        !(a[i].screen.y == b[i].screen.y))
      return false;
  return true;
}

TEST(Monkey, TheSameSeedPlaysTheSameAndAnotherSeedOtherwise) {
  const auto first = Play(42, 3000), again = Play(42, 3000), other = Play(43, 3000);
  EXPECT_TRUE(Same(first, again));
  EXPECT_FALSE(Same(first, other));
}

TEST(Monkey, PressesMovesReleasesAndPressesBackAtFinitePoints) {
  const auto events = Play(7, 6000);
  std::set<int> kinds;
  for (const PointerEvent& e : events) {
    kinds.insert(e.kind);
    EXPECT_TRUE(std::isfinite(e.screen.x) && std::isfinite(e.screen.y));
  }
  EXPECT_EQ(kinds, (std::set<int>{PointerEvent::Press, PointerEvent::Move, PointerEvent::Release,
                                  PointerEvent::Back}));
}

// The build indices that hold a scene.
std::vector<int> BuildIndices() {
  BuildList build;
  std::string error;
  std::vector<int> indices;
  if (LoadBuildList(std::string(SPUD_ASSET_DIR) + "/scenes/build.json", build, error))
    for (std::size_t i = 0; i < build.files.size(); ++i)
      if (!build.files[i].empty()) indices.push_back(static_cast<int>(i));
  return indices;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class MonkeyOverTheBuild : public ::testing::TestWithParam<int> {};

// Half a minute of random play from each scene (it may wander on to others): a normal end and
// no error line in the log. (Of the seeds tried, this one never taps the main menu's exit, which
// would end a run early.)
TEST_P(MonkeyOverTheBuild, PlaysEachSceneWithoutAFault) {
  const int scene = GetParam();
  const std::string log =
      ::testing::TempDir() + std::to_string(::getpid()) + "_monkey_" + std::to_string(scene);
  const RunResult r = RunSpudworks("--headless --scene " + std::to_string(scene) +
                                   " --monkey 4 --seconds 30 --log '" + log + "'");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("monkey 4: "), std::string::npos) << r.out;
  const std::string text = Slurp(log);
  EXPECT_EQ(text.find(" error "), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(EveryScene, MonkeyOverTheBuild, ::testing::ValuesIn(BuildIndices()));

TEST(Monkey, ARunIsTheSameAgainForItsSeed) {
  std::string logs[2];
  for (int run = 0; run < 2; ++run) {
    const std::string log =
        ::testing::TempDir() + std::to_string(::getpid()) + "_monkey_again_" + std::to_string(run);
    const RunResult r =
        RunSpudworks("--headless --scene mainmenu --monkey 3 --seconds 120 --log '" + log + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    logs[run] = Slurp(log);
  }
  EXPECT_FALSE(logs[0].empty());
  EXPECT_EQ(logs[0], logs[1]);
}

}  // namespace
}  // namespace spud
