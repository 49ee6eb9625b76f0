// Draws a world: its sprites, scrolling strips, particles and world-space texts in sorting
// order (then scene order), and after them the screen-space UI layer (fill images, push
// buttons, screen texts) laid out against the 1280x720 reference.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/sdl/gfx.hpp"
#include "engine/sdl/text_sdl.hpp"
#include "engine/sdl/textures.hpp"

namespace spud {

class GameObject;
class World;

class Painter {
 public:
  // A box on screen, in pixels.
  struct Box {
    float x0, y0, x1, y1;
  };

  Painter(SDL_Renderer* renderer, ArtCache& art, TextCache& text)
      : renderer_(renderer), art_(art), text_(text) {}

  // Everything in world space, through the main camera.
  void DrawWorld(World& world);
  // The UI layer, over the world.
  void DrawUi(World& world);

  // A line of text with the top-left corner of its letters at (x, y), `height` pixels high,
  // tinted `color`; light texts get a soft dark outline.
  void DrawText(const std::string& text, float x, float y, float height, Color color);
  // The width in pixels that DrawText would give the text at that height.
  float TextWidth(const std::string& text, float height);
  // The part `uv` of a level of a file's picture over the screen quad `c` (the corners of
  // that part, in DrawQuad's order), tile by tile; what falls outside the screen is neither
  // drawn nor rasterised.
  void DrawArt(ArtCache::Level& level, const Vec2 c[4], Color color, UvRect uv = {},
               bool skipHidden = false);
  // The same over a screen rectangle.
  void DrawArt(ArtCache::Level& level, float x, float y, float w, float h, Color tint,
               UvRect uv = {});
  // The screen's size in pixels, for what falls outside it.
  void SetScreen(Vec2 size) { screen_ = size; }
  // A rounded panel in the art's style: dark outline, body, a soft highlight along its top.
  void DrawPanel(float x, float y, float w, float h, float radius, Color body, float alpha = 1);

 private:
  // Live things (TouchLook) breathe: their pictures grow and shrink by this much, slowly.
  static constexpr float kBreath = 0.04f, kBreathPeriod = 1.4f;
  // A dead button's colour is darkened to this fraction.
  static constexpr float kDeadDim = 0.6f;

  void DrawSprite(GameObject& o, const ScreenMap& map);
  // Marks the tiles of backdrops that opaque tiles drawn over them hide in this frame.
  void HideCoveredTiles(const ScreenMap& map);
  // A backdrop's edge rows carried on to the view's top and bottom (Sprite::extendUp/Down).
  void DrawEdges(GameObject& o, ArtCache::Level& level, const ScreenMap& map);
  void DrawScroll(GameObject& o, const ScreenMap& map);
  void DrawParticles(GameObject& o, const ScreenMap& map, World& world);
  void DrawWorldText(GameObject& o, const ScreenMap& map);
  void DrawFillImage(GameObject& o, World& world);
  void DrawUiButton(GameObject& o, World& world);
  void DrawScreenText(GameObject& o, World& world);

  SDL_Renderer* renderer_;
  ArtCache& art_;
  float breath_ = 1;  // this frame's size factor of live things
  TextCache& text_;
  Vec2 screen_{1280, 720};
  struct Item {
    enum Kind { Sprite, Scroll, Particles, Text } kind;
    int order;
    std::size_t index;  // scene order
    GameObject* object;
  };
  std::vector<Item> items_;     // this frame's drawing order, kept to spare an allocation a frame
  std::vector<Box> occluders_;  // opaque screen boxes of what is drawn later
  std::vector<Box> ownCover_;   // a sprite's own opaque boxes, joining the cover after it
};

// The outline colour of the whole art: a soft dark plum brown (docs/palette.md).
constexpr Color kInk{0.231f, 0.165f, 0.2f, 1};

}  // namespace spud
