// The game in a window against the bare SDL program (bare_window.cpp), measured in the same run
// under the same X server and GL stack (under Xvfb: Mesa's software GL).
//
//   spud_bench_window startup   exec to the first presented frame of the start-up scene, five
//                               interleaved pairs (bare, game), median ratio; goal <= 1.3
//   spud_bench_window memory    peak RSS of the game played through all nine stages twice at
//                               1920x1080 against the bare window held open as long (both at
//                               once); goal: at most 32 MB more, and no growth from the first
//                               cycle to the second
//
// The time of a presented frame comes from present_hook.so, preloaded into both programs.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Starts a program with extra environment entries; its stdout goes to `outFd` if >= 0.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int outFd) {
  std::vector<std::string> envs = env;
  for (char** e = environ; *e; ++e) envs.emplace_back(*e);
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (auto& e : envs) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (outFd >= 0) posix_spawn_file_actions_adddup2(&fa, outFd, 1);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

// The times of the presents a program logged through the hook.
std::vector<double> Presents(const std::string& log) {
  std::ifstream in(log);
  std::vector<double> t;
  std::string word;
  int n = 0;
  double s = 0;
  while (in >> word >> n >> s) t.push_back(s);
  return t;
}

// Runs the program until its Nth present; the seconds from the spawn to each present.
std::vector<double> TimeToPresents(const std::vector<std::string>& args, int presents) {
  const std::string log = "/tmp/spud_bench_present_" + std::to_string(getpid()) + ".log";
  std::remove(log.c_str());
  const double start = Now();
  const pid_t pid = Spawn(args,
                          {"LD_PRELOAD=" SPUD_PRESENT_HOOK, "SPUD_PRESENT_LOG=" + log,
                           "SPUD_PRESENT_EXIT=" + std::to_string(presents)},
                          -1);
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  std::vector<double> t = Presents(log);
  std::remove(log.c_str());
  for (double& x : t) x -= start;
  return t;
}

bool XUp() {
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "no X display: run it under xvfb-run (bench/window/run.sh)\n");
    return false;
  }
  return true;
}

void SaySoftwareGl() {
  std::printf(
      "Window under X display %s; under Xvfb SDL's OpenGL renderer draws with Mesa's software "
      "GL (llvmpipe), on the CPU.\n",
      std::getenv("DISPLAY"));
}

int Startup() {
  if (!XUp()) return 2;
  SaySoftwareGl();
  std::printf("Start-up: exec to the first presented frame, 1280x720, 5 interleaved pairs\n");
  std::vector<double> bare, game, second, ratio;
  for (int i = 0; i < 5; ++i) {
    const auto b = TimeToPresents({SPUD_BARE_WINDOW}, 1);
    const auto g = TimeToPresents({SPUD_GAME}, 8);
    if (b.empty() || g.size() < 2) {
      std::fprintf(stderr, "a program ended before it presented a frame\n");
      return 1;
    }
    bare.push_back(b[0]);
    game.push_back(g[0]);
    second.push_back(g[1]);
    ratio.push_back(g[0] / b[0]);
    std::printf("  pair %d: bare %.1f ms, game %.1f ms (its 2nd frame %.1f ms, 8th %.1f ms)\n",
                i + 1, b[0] * 1e3, g[0] * 1e3, g[1] * 1e3, g.back() * 1e3);
  }
  const double r = Median(ratio);
  std::printf("bare window: median %.1f ms\n", Median(bare) * 1e3);
  std::printf("game, start-up scene: median %.1f ms (2nd frame %.1f ms)\n", Median(game) * 1e3,
              Median(second) * 1e3);
  std::printf("start-up ratio (game / bare, median of pairs): %.2f  goal <= 1.30  %s\n", r,
              r <= 1.3 ? "met" : "NOT MET");
  return 0;
}

// A stage's play script from tests/scripts without its closing lines about the Next button and
// without the rate button (which would open a store page).
std::string StagePlay(int stage) {
  std::ifstream in(std::string(SPUD_SOURCE_DIR) + "/tests/scripts/stage" + std::to_string(stage) +
                   "_play.txt");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (line != "tap rateUs") lines.push_back(line);
  while (!lines.empty() && (lines.back().empty() || lines.back()[0] == '#' ||
                            lines.back() == "tap next" || lines.back() == "dump next"))
    lines.pop_back();
  std::string out;
  for (auto& l : lines) out += l + "\n";
  return out;
}

long StatusKb(pid_t pid, const char* key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const std::size_t n = std::strlen(key);
  while (std::getline(in, line))
    if (line.compare(0, n, key) == 0) return std::atol(line.c_str() + n + 1);
  return -1;
}

// Resident memory of a process by kind, in kB, from /proc/PID/smaps.
struct Split {
  long llvm = 0;    // LLVM's code and data (Mesa's software GL compiles its shaders with it)
  long gl = 0;      // the GL driver and its dispatch libraries
  long libs = 0;    // every other mapped file: the program, SDL's libraries and theirs
  long heap = 0;    // the heap (small blocks)
  long anon = 0;    // other anonymous memory: large blocks mapped on their own (textures,
                    // pictures), threads' arenas and stacks
  long shared = 0;  // shared memory (the X server's images)
  long total() const { return llvm + gl + libs + heap + anon + shared; }
};

Split SplitOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
  Split s;
  long* into = &s.anon;
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, 4, "Rss:") == 0) {
      *into += std::atol(line.c_str() + 4);
      continue;
    }
    // A mapping's first line: "start-end perms offset dev inode [name]".
    const std::size_t dash = line.find('-');
    if (dash == std::string::npos || dash == 0 ||
        line.find_first_not_of("0123456789abcdef") != dash)
      continue;
    std::istringstream words(line);
    std::string range, perms, offset, dev, inode, name;
    words >> range >> perms >> offset >> dev >> inode;
    std::getline(words >> std::ws, name);
    if (name.empty() || name == "[stack]" || name.compare(0, 7, "[stack:") == 0)
      into = &s.anon;
    else if (name == "[heap]")
      into = &s.heap;
    else if (name.find("libLLVM") != std::string::npos)
      into = &s.llvm;
    else if (name.find("/dri/") != std::string::npos || name.find("libGL") != std::string::npos ||
             name.find("libglapi") != std::string::npos)
      into = &s.gl;
    else if (name.compare(0, 5, "/SYSV") == 0 || name.compare(0, 8, "/dev/shm") == 0)
      into = &s.shared;
    else if (name[0] == '[')
      into = &s.anon;  // [vdso], [vvar] and the like
    else
      into = &s.libs;
  }
  return s;
}

void PrintSplit(const Split& game, const Split& bare) {
  const struct {
    const char* what;
    long Split::*kb;
  } rows[] = {{"LLVM (the GL driver's shader compiler)", &Split::llvm},
              {"GL driver", &Split::gl},
              {"the program and other libraries", &Split::libs},
              {"heap", &Split::heap},
              {"other anonymous (large blocks: textures, pictures)", &Split::anon},
              {"shared memory", &Split::shared}};
  std::printf("resident memory at the game's peak, against the bare window's at its end (MB):\n");
  for (const auto& r : rows)
    std::printf("  %-52s game %6.1f  bare %6.1f  %+6.1f\n", r.what, game.*r.kb / 1024.0,
                bare.*r.kb / 1024.0, (game.*r.kb - bare.*r.kb) / 1024.0);
  std::printf("  %-52s game %6.1f  bare %6.1f  %+6.1f\n", "total", game.total() / 1024.0,
              bare.total() / 1024.0, (game.total() - bare.total()) / 1024.0);
}

// Milliseconds between reads of both programs' memory. A program's peak is the higher of the
// kernel's high-water mark and the highest resident size read: the mark is brought up to date
// only when memory is unmapped, so a peak that the allocator hands back with madvise (the
// game's heap trims) is missing from it, and a short one may fall between two reads.
constexpr int kSampleMs = 20;

int Memory(int cycles) {
  if (!XUp()) return 2;
  SaySoftwareGl();
  // The start-up scene, the main menu, then every stage as its script plays it, `cycles` times
  // (stage 9's replay leads back to stage 1).
  std::string script = "wait 10.5\nscene\nwait 1\ntap play\nwait 4.2\nscene\n";
  for (int c = 0; c < cycles; ++c)
    for (int stage = 1; stage <= 9; ++stage) {
      script += StagePlay(stage);
      if (stage < 9) script += "tap next\nwait 4.1\nscene\n";
    }
  const std::string path = "/tmp/spud_bench_game_" + std::to_string(getpid()) + ".txt";
  std::ofstream(path) << script;
  std::printf(
      "Memory: the whole game %d times at 1920x1080 (%s), against the bare window held "
      "open as long; this takes about %d minutes\n",
      cycles, path.c_str(), cycles * 10);
  std::fflush(stdout);
  // Close-on-exec, so that the bare window does not inherit the pipe's writing end and keep it
  // open after the game has ended.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return 1;
  // Line-buffered output (coreutils' stdbuf), so that each scene line arrives as it is written.
  const pid_t game = Spawn(
      {"/usr/bin/stdbuf", "-oL", SPUD_GAME, "--offline", "--size", "1920x1080", "--script", path},
      {}, fds[1]);
  const pid_t bare =
      Spawn({SPUD_BARE_WINDOW, "--size", "1920x1080", "--seconds", "100000"}, {}, -1);
  close(fds[1]);
  if (game < 0 || bare < 0) return 1;
  std::string out;
  int stageOnes = 0;
  long gamePeak = 0, barePeak = 0, cyclePeak = 0;
  std::vector<long> peakAtCycleEnd, rssAtCycleEnd;
  // A scene's peaks, from one scene line of the script to the next: of the whole RSS, of its
  // anonymous part (the heap, textures, pictures) and of its file-backed part (the program's
  // and libraries' pages, which stay once first touched).
  struct ScenePeak {
    std::string name;
    long rss = 0, anon = 0, file = 0;
  };
  // The scene on screen (the last one the script's "scene" lines named; the start-up scene before
  // the first) and when it was named, so that the output says where the peak was.
  ScenePeak inScene{"splash"};
  std::vector<std::vector<ScenePeak>> scenePeaks;  // by cycle
  Split gameSplit;
  long splitAt = 0;
  const double start = Now();
  double sceneAt = start, peakInScene = 0;
  std::string peakScene = inScene.name;
  for (bool open = true; open;) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, kSampleMs) > 0) {
      char buf[4096];
      const ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) open = false;
      if (n > 0) out.append(buf, static_cast<std::size_t>(n));
    }
    const long rss = StatusKb(game, "VmRSS:");
    const long hwm = std::max(StatusKb(game, "VmHWM:"), rss);
    // Where the memory is at the peak (read again each time the peak rises by 256 kB).
    if (hwm > splitAt + 256 && rss >= hwm - 256) {
      const Split now = SplitOf(game);
      if (now.total() > 0) {
        gameSplit = now;
        splitAt = hwm;
      }
    }
    if (hwm > gamePeak) {
      peakScene = inScene.name;
      peakInScene = Now() - sceneAt;
    }
    gamePeak = std::max(gamePeak, hwm);
    cyclePeak = std::max(cyclePeak, rss);
    inScene.rss = std::max(inScene.rss, rss);
    inScene.anon = std::max(inScene.anon, StatusKb(game, "RssAnon:"));
    inScene.file = std::max(inScene.file, StatusKb(game, "RssFile:"));
    barePeak = std::max({barePeak, StatusKb(bare, "VmHWM:"), StatusKb(bare, "VmRSS:")});
    // Each time stage 1 starts, a cycle begins (the first time, after the menu).
    for (std::size_t at; (at = out.find("\n")) != std::string::npos; out.erase(0, at + 1)) {
      const std::string line = out.substr(0, at);
      const std::size_t name = line.find("\"name\":\"");
      if (line.compare(0, 9, "{\"scene\":") != 0 || name == std::string::npos) continue;
      sceneAt = Now();
      if (stageOnes > 0) scenePeaks.back().push_back(inScene);
      inScene = {line.substr(name + 8, line.find('"', name + 8) - name - 8), rss, 0, 0};
      if (line.find("\"scene\":2,") == std::string::npos) continue;
      ++stageOnes;
      scenePeaks.emplace_back();
      if (stageOnes > 1) {
        peakAtCycleEnd.push_back(cyclePeak);
        rssAtCycleEnd.push_back(rss);
        std::printf("  cycle %d done after %.0f s: peak RSS %.1f MB in it, RSS now %.1f MB\n",
                    stageOnes - 1, Now() - start, cyclePeak / 1024.0, rss / 1024.0);
        std::fflush(stdout);
      }
      cyclePeak = rss;
    }
  }
  int status = 0;
  waitpid(game, &status, 0);
  barePeak = std::max(barePeak, StatusKb(bare, "VmHWM:"));
  const Split bareSplit = SplitOf(bare);
  // SDL turns SIGTERM into a quit event, which the bare window does not act on.
  kill(bare, SIGKILL);
  waitpid(bare, nullptr, 0);
  std::remove(path.c_str());
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      static_cast<int>(peakAtCycleEnd.size()) != cycles) {
    std::fprintf(stderr, "the game's run did not go through %d cycles (exit %d)\n", cycles,
                 WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return 1;
  }
  const double diff = (gamePeak - barePeak) / 1024.0;
  std::printf("peak RSS: game %.1f MB, bare window %.1f MB, difference %.1f MB  goal <= 32  %s\n",
              gamePeak / 1024.0, barePeak / 1024.0, diff, diff <= 32 ? "met" : "NOT MET");
  std::printf("the game's peak came %.1f s after the script found %s on the screen\n", peakInScene,
              peakScene.c_str());
  PrintSplit(gameSplit, bareSplit);
  if (cycles >= 2) {
    // Growth is what the second cycle keeps over the first at the same places: the RSS as
    // each ends, and each scene's peak against the same scene's, of which the median counts,
    // so that one spike (two pictures that a frame's timing lets overlap, in either cycle)
    // does not stand for the whole. The split shows which kind of memory a scene's excess is
    // of; a cycle's single highest read is printed too.
    std::printf("each scene's peak RSS (MB), cycle 1 and cycle 2, and the second's excess:\n");
    std::vector<double> d;
    for (std::size_t i = 0; i < std::min(scenePeaks[0].size(), scenePeaks[1].size()); ++i) {
      const ScenePeak &a = scenePeaks[0][i], &b = scenePeaks[1][i];
      d.push_back((b.rss - a.rss) / 1024.0);
      std::printf("  %-10s %6.1f %6.1f  %+5.2f  (anonymous %+5.2f, file-backed %+5.2f)\n",
                  a.name.c_str(), a.rss / 1024.0, b.rss / 1024.0, d.back(),
                  (b.anon - a.anon) / 1024.0, (b.file - a.file) / 1024.0);
    }
    std::sort(d.begin(), d.end());
    const double median = d.empty() ? 0 : d[d.size() / 2];
    const double rssGrowth = (rssAtCycleEnd[1] - rssAtCycleEnd[0]) / 1024.0;
    std::printf(
        "growth from cycle 1 to cycle 2: RSS at the cycle's end %+.2f MB; the scenes' peaks "
        "%+.2f MB (median); the cycle's highest read %+.2f MB  goal: none (RSS and the median at "
        "most +0.5 MB)  %s\n",
        rssGrowth, median, (peakAtCycleEnd[1] - peakAtCycleEnd[0]) / 1024.0,
        !d.empty() && median <= 0.5 && rssGrowth <= 0.5 ? "met" : "NOT MET");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "startup") return Startup();
  if (mode == "memory") return Memory(argc > 2 ? std::max(1, std::atoi(argv[2])) : 2);
  std::fprintf(stderr, "usage: spud_bench_window startup | memory [CYCLES]\n");
  return 2;
}
