// Small drawing helpers of the SDL back end: the camera's mapping from world to screen pixels,
// textured quads and rounded rectangles through SDL_RenderGeometry.
#pragma once

#include <SDL.h>

#include "engine/math.hpp"

namespace spud {

class World;

// A colour channel 0..1 as a byte.
inline Uint8 ToByte(float v) {
  return static_cast<Uint8>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255 + 0.5f);
}
inline SDL_Color ToSdl(Color c) {
  return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// The main camera's view for one frame: world points to screen pixels (y down), the same
// mapping as World::WorldToScreen, worked out once instead of once a vertex.
struct ScreenMap {
  Vec3 center;
  float halfWidth = 1, halfHeight = 1;
  Vec2 screen{1280, 720};
  // Screen pixels per world unit.
  float pixelsPerUnit() const { return screen.y / (2 * halfHeight); }
  Vec2 ToScreen(Vec3 p) const {
    return {(p.x - center.x + halfWidth) / (2 * halfWidth) * screen.x,
            (halfHeight - (p.y - center.y)) / (2 * halfHeight) * screen.y};
  }
  static ScreenMap Of(const World& world);
};

// Texture coordinates of a quad: u0..u1 left to right, v0..v1 top to bottom.
struct UvRect {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// A quad with corners in screen pixels in the order top-left, top-right, bottom-right,
// bottom-left, its texture (null: flat colour) modulated by `color`.
void DrawQuad(SDL_Renderer* r, SDL_Texture* texture, const Vec2 corners[4], Color color,
              UvRect uv = {});
// An axis-aligned screen rectangle with corners rounded by `radius` pixels.
void FillRoundRect(SDL_Renderer* r, float x, float y, float w, float h, float radius, Color color);

}  // namespace spud
