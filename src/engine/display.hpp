// Where frames are shown and input comes from: a window, or an offscreen surface when
// running headless. Headless runs without screenshots need no display at all.
#pragma once

#include <memory>
#include <string>

namespace spud {

class World;
class Presenter;

// A drawing and input back end.
class Display {
 public:
  virtual ~Display() = default;
  // Moves window events (pointer, back key, resize, F11) into the world; false once the
  // window was closed.
  virtual bool PollEvents(World& world) = 0;
  // Draws the current frame and shows it.
  virtual void Draw(World& world) = 0;
  // Saves the last drawn frame as a PNG file; false with `error` set when it cannot.
  virtual bool SavePng(World& world, const std::string& path, std::string& error) = 0;
  // The presenter that plays this display's sounds and draws its particles.
  virtual Presenter& presenter() = 0;
};

// Settings of a display.
struct DisplayOptions {
  int width = 1280;
  int height = 720;
  bool window = true;   // false: offscreen software rendering, no window, no sound
  bool sound = true;
  std::string assetRoot = "assets";
};

// Opens a display; null with `error` set when it cannot (no video device, say).
std::unique_ptr<Display> CreateDisplay(const DisplayOptions& options, std::string& error);

}  // namespace spud
