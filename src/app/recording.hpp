// Recordings of play: what a run was set up with and, frame by frame, its time steps and the
// pointer input the game got, in plain text (docs/driver.md gives the format). A recording
// played back gives the same run: the same log lines at the same game times.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/pointer.hpp"

namespace spud {

class AdSandbox;
class World;
struct BuildList;

// What a run was set up with, from the head of its recording.
struct RecordingHead {
  int scenes = 0;                // how many build indices the build list has
  std::uint64_t build = 0;       // a checksum of the build list and of its scene files
  std::uint32_t seed = 0;        // the game's random seed
  int width = 0, height = 0;     // the screen's size at the start, in pixels
  int scene = 0;                 // the build index the run started at
  bool offline = false;          // the device had no network
  std::vector<std::string> ads;  // the --ads-... options, as given
};

// One frame of a recording.
struct RecordedFrame {
  float dt = 0, realDt = 0;          // game and real seconds of the frame
  std::optional<Vec2> size;          // the screen's new size, when it changed before the frame
  std::vector<PointerEvent> events;  // the pointer input dispatched in the frame, in order
};

// The checksum of a build: the build list file and each scene file it names, byte for byte
// (FNV-1a, 64 bits). A missing file counts as empty.
std::uint64_t BuildChecksum(const std::string& assets, const BuildList& build);

// Writes a recording as the run goes: the head at the start, a line after every frame.
class Recorder {
 public:
  // Creates the file and writes the head; false with `error` set when it cannot.
  bool Open(const std::string& path, const RecordingHead& head, std::string& error);
  // Notes an event as the pointer dispatches it.
  void Note(const PointerEvent& event);
  // Writes the frame just run, with the screen's size as it was for the frame.
  void EndFrame(float dt, float realDt, Vec2 screen);
  // Writes the end line with the number of frames, and closes the file.
  void Close();
  bool open() const { return out_.is_open(); }

 private:
  std::ofstream out_;
  std::string line_;  // the events of the frame in progress
  Vec2 size_;
  std::uint64_t frames_ = 0;
};

// A recording read back, to be played frame by frame.
class Replay {
 public:
  // The largest recording read: an hour at 60 frames a second with input in every frame fits
  // many times over.
  static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 30;

  // Reads and checks the whole file; false with `error` set ("FILE line N: ...").
  bool Read(const std::string& path, std::string& error);
  const RecordingHead& head() const { return head_; }
  std::size_t frames() const { return frames_.size(); }
  // Whether the file had its end line (a run that crashed leaves none).
  bool ended() const { return ended_; }
  // Sets up the coming frame: its screen size and its input; false when no frame is left.
  bool Next(World& world, float& dt, float& realDt);

 private:
  RecordingHead head_;
  std::vector<RecordedFrame> frames_;
  std::size_t next_ = 0;
  bool ended_ = false;
  Vec2 size_;  // the screen's size as of the last frame played
};

// The pointer's first look at every event as it is dispatched: it hands the events to the
// recorder, can keep window input away from the game while the driver plays a replay or the
// autoplay player in a window, and passes what remains on to the ad sandbox.
class PointerTap {
 public:
  // Takes the pointer's interceptor in front of the ad sandbox's (null: none).
  void Install(Pointer& pointer, AdSandbox* ads);
  // From now on, only the input queued after Mark in each frame reaches the game.
  void KeepWindowInputOut() {
    gated_ = true;
    passing_ = false;
  }
  // Queues the marker: what is queued after it in this frame is the driver's own input.
  void Mark(Pointer& pointer);
  // After each frame.
  void EndFrame() { passing_ = !gated_; }
  Recorder* recorder = nullptr;

 private:
  bool See(const PointerEvent& event);
  AdSandbox* ads_ = nullptr;
  bool gated_ = false;
  bool passing_ = true;
};

}  // namespace spud
