// Where frames are shown and input comes from: a window, or an offscreen surface when
// running headless. Headless runs without screenshots need no display at all.
#pragma once

#include <memory>
#include <string>

#include "engine/math.hpp"

namespace spud {

class World;
class Presenter;
class GameObject;
struct UiRect;

// Where the sound cues of a display go: the audio back end implements it.
class AudioOut {
 public:
  virtual ~AudioOut() = default;
  // The object's sound source was told to play or to stop.
  virtual void Play(GameObject& object) = 0;
  virtual void Stop(GameObject& object) = 0;
  // Once a frame, after the world's frame step 8 (finished clips, volumes).
  virtual void Update(World& world) = 0;
  // A scene has been instantiated (sources that play on start).
  virtual void OnSceneLoaded(World&) {}
  // An object is about to be freed; its sound must end.
  virtual void OnObjectDestroyed(GameObject&) {}
};

// A UI rectangle of the 1280x720 reference layout in screen pixels: x and y scale with the
// screen's width and height (the pointer hit-tests the same rectangle).
struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;
};
ScreenRect UiToScreen(const UiRect& rect, Vec2 screenSize);
// The other way: the UI rectangle that covers these screen pixels (for a UI control that must
// sit on something drawn in the world).
UiRect ScreenToUi(const ScreenRect& rect, Vec2 screenSize);
// The uniform scale of the reference layout on this screen (for pictures and letters, which
// keep their shape inside a stretched rectangle).
float UiScale(Vec2 screenSize);

// Screen-space drawing for overlays (pixels, y down).
class Canvas {
 public:
  virtual ~Canvas() = default;
  // The drawing surface's size in pixels.
  virtual Vec2 size() const = 0;
  // A filled rectangle, optionally with rounded corners.
  virtual void FillRect(float x, float y, float w, float h, Color color, float radius = 0) = 0;
  // One line of text with its top-left corner at (x, y), `height` pixels high.
  virtual void Text(const std::string& text, float x, float y, float height, Color color) = 0;
  // A sprite of a collection stretched over the rectangle.
  virtual void Image(const std::string& collection, const std::string& sprite, float x, float y,
                     float w, float h) = 0;
};

// Something drawn over the game after the world and its UI layer (the ad sandbox, say).
class Overlay {
 public:
  virtual ~Overlay() = default;
  virtual void Draw(Canvas& canvas) = 0;
};

// A drawing and input back end.
class Display {
 public:
  virtual ~Display() = default;
  // Moves window events (pointer, back key, resize, F11) into the world; false once the
  // window was closed.
  virtual bool PollEvents(World& world) = 0;
  // Draws the current frame and shows it.
  virtual void Draw(World& world) = 0;
  // Draws the current frame and saves it as a PNG file; false with `error` set when it cannot.
  virtual bool SavePng(World& world, const std::string& path, std::string& error) = 0;
  // The presenter that plays this display's sounds and draws its particles.
  virtual Presenter& presenter() = 0;
  // Adds an overlay drawn over every frame, in the order added; it must outlive the display
  // or be removed.
  virtual void AddOverlay(Overlay* overlay) = 0;
  virtual void RemoveOverlay(Overlay* overlay) = 0;
  // Sends sound cues to `audio` (null: silent); it must outlive the display or be unset.
  virtual void SetAudio(AudioOut* audio) = 0;
};

// Settings of a display.
struct DisplayOptions {
  int width = 1280;
  int height = 720;
  bool window = true;  // false: offscreen software rendering, no window, no sound
  bool sound = true;
  std::string assetRoot = "assets";
};

// Opens a display; null with `error` set when it cannot (no video device, say).
std::unique_ptr<Display> CreateDisplay(const DisplayOptions& options, std::string& error);

}  // namespace spud
