// The executable's driver: the command line, the run loop, headless or in a window.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "ads/sandbox_settings.hpp"

namespace spud {

class Registry;

// What the command line asks for.
struct Options {
  bool headless = false;
  std::string scene;    // build index or scene name; empty: 0
  std::string script;   // script file
  double seconds = -1;  // game seconds to run; < 0: no limit
  std::string log;      // debug-log file
  std::uint32_t seed = 0;
  bool seedSet = false;
  bool offline = false;
  AdSandboxSettings ads;  // the sandbox ad networks (--ads-...)
  bool checkScenes = false;
  std::string screenshot;  // PNG of the last frame
  bool help = false;
  std::string assets;  // asset folder; empty: the built-in default
};

// The usage text printed by --help.
const char* Usage();

// Reads the command line; false with `error` set when it is wrong.
bool ParseOptions(int argc, const char* const* argv, Options& out, std::string& error);

// Registers every behaviour class of the game.
void RegisterGameClasses(Registry& registry);

// Runs the game as the options say and returns the exit code: 0 at a normal end, 1 for a
// failing script, 2 for a bad command line or a scene that failed its check.
int Run(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace spud
