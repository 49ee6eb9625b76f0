// Recordings: a run recorded headless or in a real window plays back to the same log, and a
// recording that does not fit the game is refused with a message that says why.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/recording.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + std::to_string(::getpid()) + "_" + name;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The lines of a file.
std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> out;
  std::istringstream in(Slurp(path));
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

struct Recorded {
  const char* name;
  const char* args;  // the recorded run's options
};

class ReplayHeadless : public ::testing::TestWithParam<Recorded> {};

std::string RecordedName(const ::testing::TestParamInfo<Recorded>& run) {
  return run.param.name;
}

TEST_P(ReplayHeadless, PlaysBackToTheSameLogAtTheSameGameTimes) {
  const std::string rec = TempPath(std::string(GetParam().name) + ".rec");
  const std::string logA = TempPath(std::string(GetParam().name) + "_a.log");
  const std::string logB = TempPath(std::string(GetParam().name) + "_b.log");
  const RunResult a = RunSpudworks(std::string("--headless ") + GetParam().args + " --record '" +
                                   rec + "' --log '" + logA + "'");
  ASSERT_EQ(a.code, 0) << a.err;
  const RunResult b = RunSpudworks("--headless --replay '" + rec + "' --log '" + logB + "'");
  ASSERT_EQ(b.code, 0) << b.err;
  EXPECT_NE(b.out.find("replay: "), std::string::npos) << b.out;
  const std::vector<std::string> original = Lines(logA), replayed = Lines(logB);
  EXPECT_GT(original.size(), 5u);
  EXPECT_EQ(original, replayed);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ReplayHeadless,
    ::testing::Values(
        // The monkey over the start-up and the menu, with taps and drags and the back key,
        // and slow ad networks: the replay takes the recorded --ads-... option too.
        Recorded{"monkey", "--monkey 11 --seconds 40 --size 1000x700 --ads-latency=2"},
        // The player through stage 4's belt, at a wide screen, on another seed.
        Recorded{"autoplay", "--autoplay --scene stage4 --seconds 45 --seed 5 --size 1600x720"}),
    RecordedName);

// A real window under a virtual X server: the frames step on real time, so the recording holds
// steps of every length and what the window sent; played back headless, and in a window while
// the mouse is kept out, the log is the same. Run under xvfb-run by the test
// replay_window_under_xvfb; without a display it is skipped.
TEST(ReplayWindow, AWindowRunPlaysBackHeadlessAndInAWindowToTheSameLog) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const std::string rec = TempPath("window.rec"), logA = TempPath("window_a.log"),
                    logB = TempPath("window_b.log"), logC = TempPath("window_c.log");
  const RunResult a = RunSpudworks("--monkey 5 --seconds 6 --size 640x360 --record '" + rec +
                                   "' --log '" + logA + "'");
  ASSERT_EQ(a.code, 0) << a.err;
  std::set<std::string> steps;
  for (const std::string& line : Lines(rec))
    if (line.rfind("f ", 0) == 0) steps.insert(line.substr(2, line.find(' ', 2) - 2));
  EXPECT_GT(steps.size(), 3u) << "the window's frames all took the same time";
  const RunResult b = RunSpudworks("--headless --replay '" + rec + "' --log '" + logB + "'");
  ASSERT_EQ(b.code, 0) << b.err;
  const RunResult c = RunSpudworks("--replay '" + rec + "' --log '" + logC + "'");
  ASSERT_EQ(c.code, 0) << c.err;
  EXPECT_GT(Lines(logA).size(), 3u);
  EXPECT_EQ(Lines(logA), Lines(logB));
  EXPECT_EQ(Lines(logA), Lines(logC));
}

// ---- Refusals ----

// A short recording of this game to damage.
const std::string& GoodRecording() {
  static const std::string path = [] {
    const std::string p = TempPath("good.rec");
    const RunResult r = RunSpudworks("--headless --monkey 3 --seconds 2 --record '" + p + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    return p;
  }();
  return path;
}

struct Refusal {
  const char* what;
  int line;             // the line to replace (1 is the first, -1 the last), 0: none
  const char* text;     // its new text
  const char* message;  // what the refusal says
  bool otherBuild = false;
};

class ReplayRefuses : public ::testing::TestWithParam<Refusal> {};

std::string RefusalName(const ::testing::TestParamInfo<Refusal>& refusal) {
  std::string name;
  for (const char* p = refusal.param.what; *p; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

TEST_P(ReplayRefuses, WithExitCode2AndAClearMessage) {
  const Refusal& c = GetParam();
  std::vector<std::string> lines = Lines(GoodRecording());
  ASSERT_GT(lines.size(), 20u);
  if (c.line != 0) lines[c.line > 0 ? c.line - 1 : lines.size() - 1] = c.text;
  const std::string path = TempPath("refused_" + std::to_string(c.line + 1) + ".rec");
  {
    std::ofstream out(path, std::ios::binary);
    for (const std::string& l : lines) out << l << "\n";
  }
  std::string assets;
  if (c.otherBuild) {
    // Another build list: one scene fewer.
    const std::string dir = TempPath("other_build");
    std::filesystem::create_directories(dir + "/scenes");
    std::string build = Slurp(std::string(SPUD_ASSET_DIR) + "/scenes/build.json");
    const auto showcase = build.find(",\n    {\"index\": 13");
    ASSERT_NE(showcase, std::string::npos);
    build.erase(showcase, build.find('}', showcase) + 1 - showcase);
    std::ofstream(dir + "/scenes/build.json") << build;
    assets = " --assets '" + dir + "'";
  }
  const RunResult r = RunSpudworks("--headless --replay '" + path + "'" + assets);
  EXPECT_EQ(r.code, 2) << c.what;
  EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReplayRefuses,
    ::testing::Values(
        Refusal{"another build list", 0, "", "was recorded with another build", true},
        Refusal{"another checksum", 2, "build 14 0123456789abcdef",
                "was recorded with another build"},
        Refusal{"not a recording", 1, "spudworks recording 9", "line 1: not a spudworks recording"},
        Refusal{"a head line missing", 3, "size 1280 720", "line 3: expected the \"seed\" line"},
        Refusal{"an ads line that is no option", 7, "ads latency 2",
                "line 7: expected an \"ads --ads-...\" line or \"frames\""},
        Refusal{"a damaged frame", 12, "f 0.0166666675 0.0166666675 press 10",
                "line 12: \"press\" needs two pixel coordinates"},
        Refusal{"a time step of nothing", 13, "f 0 0.0166666675",
                "line 13: the time step must be a number of seconds above 0"},
        Refusal{"an unknown input", 14, "f 0.0166666675 0.0166666675 wiggle",
                "line 14: unknown input \"wiggle\""},
        Refusal{"a wrong frame count", -1, "end 7", "the end line must give the number of frames"}),
    RefusalName);

TEST(ReplayOptions, GoWithNoOtherPlayer) {
  struct Case {
    const char* args;
    const char* message;
  };
  const Case cases[] = {
      {"--headless --replay x.rec --autoplay", "--replay is the run's input"},
      {"--headless --replay x.rec --monkey 3 --seconds 1", "--replay is the run's input"},
      {"--headless --replay x.rec --record y.rec", "--replay is the run's input"},
      {"--headless --autoplay --monkey 3 --seconds 1", "--autoplay goes with neither"},
      {"--headless --seconds 1 --autoplay-report r.json", "--autoplay-report needs --autoplay"},
      {"--headless --autoplay=yes", "--autoplay takes no value"},
  };
  for (const Case& c : cases) {
    const RunResult r = RunSpudworks(c.args);
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
  }
}

}  // namespace
}  // namespace spud
