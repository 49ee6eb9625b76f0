// Platform services the game uses, each small and watchable by tests: the debug log,
// random numbers, and the device (orientation, network, quit, store page, pointer, back key).
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace spud {

// The two levels of the debug log.
enum class LogLevel { Log, Error };

// One line of the debug log, stamped with the game time it was written at.
struct LogLine {
  double time;
  LogLevel level;
  std::string text;
};

// The debug log: lines are kept as written and passed to the sinks.
class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;
  // Writes a line at level log.
  void Info(std::string text);
  // Writes a line at level error.
  void Error(std::string text);
  // Adds a receiver of every later line.
  void AddSink(Sink sink) { sinks_.push_back(std::move(sink)); }
  // The lines written so far.
  const std::vector<LogLine>& lines() const { return lines_; }
  // Forgets the lines kept so far (sinks stay).
  void Clear() { lines_.clear(); }
  // Source of the time stamps (the game clock).
  void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }
  // Keeps lines in memory (tests) or not (long runs).
  void SetKeepLines(bool keep) { keep_ = keep; }

 private:
  void Write(LogLevel level, std::string text);
  std::vector<LogLine> lines_;
  std::vector<Sink> sinks_;
  std::function<double()> clock_;
  bool keep_ = true;
};

// "<seconds with 3 decimals> <log|error> <text>", the format of --log files.
std::string FormatLogLine(const LogLine& line);

// Uniform random floats, seedable.
class Random {
 public:
  explicit Random(std::uint32_t seed = 5489u) : engine_(seed) {}
  virtual ~Random() = default;
  // Starts the sequence anew from `seed`.
  void Seed(std::uint32_t seed) { engine_.seed(seed); }
  // A uniform float in [a, b], both ends included (tests may script it).
  virtual float Range(float a, float b);

 private:
  std::mt19937 engine_;
};

// Screen orientations the game can force.
enum class Orientation { Auto, LandscapeLeft, LandscapeRight, Portrait };

// The device: what the game asks of the system, recorded so tests can watch it.
class Platform {
 public:
  // Forces the screen orientation.
  void ForceOrientation(Orientation o);
  Orientation orientation() const { return orientation_; }
  // Whether the device has network access.
  bool networkReachable() const { return network_; }
  void SetNetworkReachable(bool reachable) { network_ = reachable; }
  // Asks the application to end at the end of the frame.
  void Quit();
  bool quitRequested() const { return quitRequested_; }
  // Opens an address in the system's browser or store (never through a shell).
  void OpenUrl(const std::string& url);
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }
  // The app's store-page address, a setting of the build.
  std::string storeUrl = "https://play.example.org/store/apps/details?id=org.spudworks.game";
  // Shows or hides the system pointer.
  void SetCursorVisible(bool visible);
  bool cursorVisible() const { return cursorVisible_; }
  // Whether every asset file can be read. A browser page fetches most of them after the first
  // frame (AssetFilesArrived, set by the driver each frame); until then scene loads wait.
  bool assetsArrived() const { return assetsArrived_; }
  void SetAssetsArrived(bool arrived) { assetsArrived_ = arrived; }

  // Hooks through which a window back end acts on the real system.
  std::function<void(const std::string&)> onOpenUrl;
  std::function<void(Orientation)> onOrientation;
  std::function<void(bool)> onCursorVisible;
  std::function<void()> onQuit;

 private:
  Orientation orientation_ = Orientation::Auto;
  bool network_ = true;
  bool quitRequested_ = false;
  bool cursorVisible_ = true;
  bool assetsArrived_ = true;
  std::vector<std::string> openedUrls_;
};

}  // namespace spud
