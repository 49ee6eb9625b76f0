// Draws a world: its sprites, scrolling strips, particles and world-space texts in sorting
// order (then scene order), and after them the screen-space UI layer (fill images, push
// buttons, screen texts) laid out against the 1280x720 reference.
#pragma once

#include <SDL.h>

#include <string>

#include "engine/math.hpp"
#include "engine/sdl/gfx.hpp"
#include "engine/sdl/text_sdl.hpp"
#include "engine/sdl/textures.hpp"

namespace spud {

class GameObject;
class World;

class Painter {
 public:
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
  // A picture stretched over a screen rectangle, tinted; `fill` < 1 shows only its left part.
  void DrawPicture(const Picture& p, float x, float y, float w, float h, Color tint,
                   float fill = 1);
  // A rounded panel in the art's style: dark outline, body, a soft highlight along its top.
  void DrawPanel(float x, float y, float w, float h, float radius, Color body, float alpha = 1);

 private:
  // Live things (TouchLook) breathe: their pictures grow and shrink by this much, slowly.
  static constexpr float kBreath = 0.04f, kBreathPeriod = 1.4f;
  // A dead button's colour is darkened to this fraction.
  static constexpr float kDeadDim = 0.6f;

  void DrawSprite(GameObject& o, const ScreenMap& map);
  // A backdrop's edge rows carried on to the view's top and bottom (Sprite::extendUp/Down).
  void DrawEdges(GameObject& o, const Picture& p, const ScreenMap& map);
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
};

// The outline colour of the whole art: a soft dark plum brown (docs/palette.md).
constexpr Color kInk{0.231f, 0.165f, 0.2f, 1};

}  // namespace spud
