// The driver's script: timed pointer input and inspection commands, one per line.
#pragma once

#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/math.hpp"

namespace spud {

class World;

// A scripted run: commands are checked when the script is read and carried out frame by frame.
class Script {
 public:
  // One command line.
  struct Command {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
  };

  // Reads script text; on a malformed line returns false and sets `error` to
  // "script line N: ...".
  static bool Parse(const std::string& text, Script& out, std::string& error);

  // Where dump and scene print, and how screenshots are taken.
  std::ostream* out = nullptr;
  std::function<bool(const std::string& path, std::string& error)> screenshot;

  // Carries out commands up to the next one that needs a frame; false when the script has
  // ended. Call once before each frame.
  bool Tick(World& world);
  // Set when a command failed at run time ("script line N: ..."); the run then ends with 1.
  const std::string& error() const { return error_; }

 private:
  bool Start(World& world, const Command& c);
  bool Point(World& world, const Command& c, std::size_t& at, Vec3& point);
  static float Seconds(const Command& c, std::size_t at, float fallback);
  bool Fail(const Command& c, const std::string& what);

  std::vector<Command> commands_;
  std::size_t next_ = 0;
  std::string error_;

  // What the command in progress still does: one input action per coming frame, or a wait.
  std::deque<std::function<void(World&)>> frames_;
  double waitUntil_ = -1;
};

// The world point a tap on the object aims at: its collider's centre, its UI rectangle's centre,
// or else its position; false when the scene has no such object.
bool LocateObject(World& world, const std::string& name, Vec3& point);

// Prints the JSON line of `dump NAME` for an object.
std::string DumpObject(World& world, const std::string& name);

}  // namespace spud
