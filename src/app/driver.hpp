// The executable's driver: the command line, the run loop, headless or in a window.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ads/sandbox_settings.hpp"

namespace spud {

class Registry;
class World;

// What the command line asks for.
struct Options {
  // The longest run --seconds asks for: a day of game time.
  static constexpr double kMaxSeconds = 86400;
  // The highest build index --scene takes as a number (a build holds no more).
  static constexpr int kMaxSceneIndex = 1000;

  bool headless = false;
  std::string scene;    // build index or scene name; empty: 0
  std::string script;   // script file
  double seconds = -1;  // game seconds to run, at most kMaxSeconds; < 0: no limit
  std::string log;      // debug-log file
  std::uint32_t seed = 0;
  bool seedSet = false;
  std::uint32_t monkey = 0;  // the monkey's seed (--monkey)
  bool monkeySet = false;
  bool autoplay = false;               // the player that plays from what is on the screen
  std::string autoplayReport;          // the player's report as JSON (--autoplay-report)
  std::string record;                  // recording file to write (--record)
  std::string replay;                  // recording file to play back (--replay)
  std::vector<std::string> adOptions;  // the --ads-... options as given, for recordings
  bool offline = false;
  AdSandboxSettings ads;  // the sandbox ad networks (--ads-...)
  bool checkScenes = false;
  std::string screenshot;  // PNG of the last frame
  bool help = false;
  std::string assets;              // asset folder; empty: the built-in default
  int width = 1280, height = 720;  // the window's or the headless screen's size (--size WxH)
};

// The usage text printed by --help.
const char* Usage();

// Reads the command line; false with `error` set when it is wrong.
bool ParseOptions(int argc, const char* const* argv, Options& out, std::string& error);

// Registers every behaviour class of the game.
void RegisterGameClasses(Registry& registry);

// One run of the game as the options ask: Start sets it up, then Frame runs once per display
// frame until it returns false, and Finish ends the run with its exit code. Run does all three in
// a plain loop; the browser calls Frame from the page's animation frames instead.
class Session {
 public:
  Session(const Options& options, std::ostream& out, std::ostream& err);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Sets the run up and loads the first scene: -1 when frames are to follow, otherwise the exit
  // code of a run that is already over (--help, --check-scenes, a bad file).
  int Start();
  // One frame: input, the world's step, drawing. False once the run has ended, and from the
  // first frame after SIGINT or SIGTERM (see CatchStopSignals).
  bool Frame();
  // After the last frame: the screenshot, the script's verdict; returns the exit code: 0 at a
  // normal end, 1 for a failing script, 2 for a scene that failed its check, 128 + the signal
  // number for a run stopped by SIGINT (130) or SIGTERM (143). The log file is flushed.
  int Finish();

  // The world of a started run (null before Start).
  World* world();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// Runs the game as the options say and returns the exit code (see Session::Finish).
int Run(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace spud
