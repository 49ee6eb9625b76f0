// Soak: the whole game played again and again in one process, to show that nothing piles up.
// Each loop starts at the main menu, taps play, plays stages 1 to 9 as the stage scripts in
// tests/scripts/ play them (every Next tap through the loading screen), and takes stage 9's
// home button back to the main menu; the first loop begins at the start-up scene with its ads.
// The run is headless, with the sandbox ad networks, as `spudworks --headless` runs it. It
// prints the peak resident set size after 1, 10 and 100 loops (or the number asked for), and
// the resident size at that moment; the goal is a growth of the peak of less than 1 MB from
// loop 10 to loop 100.
//
// Run: build/release/bench/spud_bench_soak [LOOPS]   (LOOPS from 10 to 1000, default 100)
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/driver.hpp"
#include "app/script.hpp"
#include "engine/world.hpp"

namespace {

using namespace spud;

// The peak resident set size of the process so far, in kilobytes.
long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The resident set size now, in kilobytes (0 where /proc is missing).
long RssKb() {
  long pages = 0, resident = 0;
  std::ifstream statm("/proc/self/statm");
  if (!(statm >> pages >> resident)) return 0;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A stage's play script without its closing lines about the Next button, which the loop adds
// itself; empty when the file is missing.
std::string StagePlay(int stage) {
  std::ifstream in(std::string(SPUD_SCRIPT_DIR) + "/stage" + std::to_string(stage) + "_play.txt");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  while (!lines.empty() && (lines.back().empty() || lines.back()[0] == '#' ||
                            lines.back() == "tap next" || lines.back() == "dump next"))
    lines.pop_back();
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// One loop from the main menu back to it. Each loading screen ends with an interstitial over
// the next scene, which the back key closes (as on a phone). Stage 9's script ends with its
// replay tap; the loop goes home instead.
bool LoopScript(std::string& script) {
  const std::string closeAd = "back\nwait 0.5\n";
  script = "wait 1\ntap play\nwait 4.2\nscene\n" + closeAd;
  for (int stage = 1; stage <= 9; ++stage) {
    std::string play = StagePlay(stage);
    if (play.empty()) {
      std::fprintf(stderr, "soak: no play script for stage %d in %s\n", stage, SPUD_SCRIPT_DIR);
      return false;
    }
    if (stage < 9) {
      script += play + "tap next\nwait 4.1\nscene\n" + closeAd;
    } else {
      const std::size_t last = play.rfind("tap replay\n");
      if (last == std::string::npos) {
        std::fprintf(stderr, "soak: stage 9's script has no replay tap\n");
        return false;
      }
      script += play.replace(last, 11, "tap home\n") + closeAd;
    }
  }
  return true;
}

// The build indices the loop's "scene" lines printed.
std::vector<int> Scenes(const std::string& out) {
  std::vector<int> scenes;
  const std::string mark = "{\"scene\":";
  for (std::size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + 1))
    scenes.push_back(std::atoi(out.c_str() + at + mark.size()));
  return scenes;
}

}  // namespace

int main(int argc, char** argv) {
  const int loops = argc > 1 ? std::atoi(argv[1]) : 100;
  if (argc > 2 || loops < 10 || loops > 1000) {
    std::fprintf(stderr, "usage: spud_bench_soak [LOOPS]   (LOOPS from 10 to 1000)\n");
    return 2;
  }
  std::string loopScript;
  if (!LoopScript(loopScript)) return 1;
  // Start-up: the ad manager gathers consent and starts the networks, the main menu opens
  // 10 s after that, and the back key closes the app-open ad that came up on the way.
  const std::string startup = "wait 12\nscene\nback\nwait 1\n";

  Options options;
  options.headless = true;  // no --seconds: the loops decide when the run ends
  options.seed = 1;
  options.seedSet = true;
  std::ostringstream out, err;
  Session session(options, out, err);
  if (session.Start() >= 0) {
    std::fprintf(stderr, "soak: the game did not start: %s\n", err.str().c_str());
    return 1;
  }
  World& world = *session.world();

  std::printf("loop  game seconds  peak RSS (KB)  RSS now (KB)\n");
  long at10 = 0, atEnd = 0;
  for (int loop = 1; loop <= loops; ++loop) {
    Script script;
    std::string error;
    if (!Script::Parse(loop == 1 ? startup + loopScript : loopScript, script, error)) {
      std::fprintf(stderr, "soak: %s\n", error.c_str());
      return 1;
    }
    std::ostringstream said;
    script.out = &said;
    while (script.Tick(world))
      if (!session.Frame()) {
        std::fprintf(stderr, "soak: the run ended in loop %d\n", loop);
        return 1;
      }
    if (!script.error().empty()) {
      std::fprintf(stderr, "soak: loop %d: %s\n", loop, script.error().c_str());
      return 1;
    }
    // Every stage reached in order, and back at the main menu.
    std::vector<int> expected = {2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 1, 11};
    if (loop == 1) expected.insert(expected.begin(), 11);
    if (Scenes(said.str()) != expected || !err.str().empty()) {
      std::fprintf(stderr, "soak: loop %d went astray:\n%s%s", loop, said.str().c_str(),
                   err.str().c_str());
      return 1;
    }
    if (loop == 1 || loop == 10 || loop == 100 || loop == loops) {
      const long peak = PeakRssKb();
      std::printf("%4d  %12.0f  %13ld  %12ld\n", loop, world.clock().gameTime, peak, RssKb());
      std::fflush(stdout);
      if (loop == 10) at10 = peak;
      atEnd = peak;
    }
  }
  const long growth = atEnd - at10;
  std::printf("growth from loop 10 to loop %d: %ld KB (goal: under 1024 KB) %s\n", loops, growth,
              growth < 1024 ? "ok" : "OVER");
  return 0;
}
