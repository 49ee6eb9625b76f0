// The driver's script: timed pointer input and inspection commands, one per line.
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/input_feed.hpp"
#include "engine/math.hpp"

namespace spud {

class GameObject;
class World;

// A number as scripts and the command line write it: plain decimal ("12", "-0.5", "2.5e-3"),
// the whole text and nothing else, finite. Hexadecimal, "inf" and "nan" are not numbers; a
// value too small to hold reads as 0.
bool ReadDecimal(const std::string& text, double& out);

// A scripted run: commands are checked when the script is read and carried out frame by frame.
class Script {
 public:
  // Bounds of what a script may say: waits and moves last 0 to kMaxSeconds of game time, and
  // coordinates and offsets lie within kMaxCoordinate world units of the origin.
  static constexpr double kMaxSeconds = 3600;
  static constexpr double kMaxCoordinate = 10000;
  // The largest script file read.
  static constexpr std::size_t kMaxFileBytes = 1 << 20;

  // One command line.
  struct Command {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
  };

  // Reads script text; on a malformed line returns false and sets `error` to
  // "script line N: ...".
  static bool Parse(const std::string& text, Script& out, std::string& error);
  // Reads a script file's text: a regular file of at most kMaxFileBytes. On failure returns
  // false with `error` saying why, naming the file.
  static bool ReadFile(const std::string& path, std::string& text, std::string& error);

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
  static double Seconds(const Command& c, std::size_t at, double fallback);
  bool Fail(const Command& c, const std::string& what);

  std::vector<Command> commands_;
  std::size_t next_ = 0;
  std::string error_;

  // What the command in progress still does: input for the coming frames, or a wait.
  InputFeed feed_;
  double waitUntil_ = -1;
};

// The world point a tap on the object aims at: its collider's centre, its UI rectangle's centre,
// or else its position; false when the scene has no such object.
bool LocateObject(World& world, const std::string& name, Vec3& point);
// The same for an object at hand.
Vec3 TouchPoint(const World& world, const GameObject& object);

// Prints the JSON line of `dump NAME` for an object.
std::string DumpObject(World& world, const std::string& name);

}  // namespace spud
