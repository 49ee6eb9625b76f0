#include "engine/sdl/gfx.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/world.hpp"

namespace spud {

ScreenMap ScreenMap::Of(const World& world) {
  ScreenMap m;
  GameObject* cam = world.MainCamera();
  m.center = cam ? cam->Position() : Vec3{};
  m.halfHeight = world.ViewHalfHeight();
  m.halfWidth = world.ViewHalfWidth();
  m.screen = world.screenSize;
  return m;
}

void DrawQuad(SDL_Renderer* r, SDL_Texture* texture, const Vec2 corners[4], Color color,
              UvRect uv) {
  const SDL_Color c = ToSdl(color);
  if (c.a == 0) return;
  const SDL_FPoint t[4] = {{uv.u0, uv.v0}, {uv.u1, uv.v0}, {uv.u1, uv.v1}, {uv.u0, uv.v1}};
  // SDL's software renderer crashes on mirrored (clockwise on screen) textured quads that
  // reach past the screen's edge; the same quad listed from its other side, each corner keeping
  // its texture point, draws the same picture wound the usual way.
  float area2 = 0;
  for (int i = 0; i < 4; ++i)
    area2 += corners[i].x * corners[(i + 1) % 4].y - corners[(i + 1) % 4].x * corners[i].y;
  static const int kOrder[4] = {0, 1, 2, 3};
  static const int kMirroredOrder[4] = {1, 0, 3, 2};
  const int* order = area2 < 0 ? kMirroredOrder : kOrder;
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    const int k = order[i];
    v[i] = {{corners[k].x, corners[k].y}, c, t[k]};
  }
  static const int kIndices[6] = {0, 1, 2, 2, 3, 0};
  SDL_RenderGeometry(r, texture, v, 4, kIndices, 6);
}

void FillRoundRect(SDL_Renderer* r, float x, float y, float w, float h, float radius, Color color) {
  const SDL_Color c = ToSdl(color);
  if (c.a == 0 || w <= 0 || h <= 0) return;
  radius = std::clamp(radius, 0.0f, std::min(w, h) / 2);
  // A fan around the centre through the four corner arcs.
  const int perCorner = radius < 1 ? 1 : std::clamp(static_cast<int>(radius / 2), 3, 12);
  std::vector<SDL_Vertex> v;
  v.push_back({{x + w / 2, y + h / 2}, c, {0, 0}});
  const float cx[4] = {x + w - radius, x + radius, x + radius, x + w - radius};
  const float cy[4] = {y + radius, y + radius, y + h - radius, y + h - radius};
  const float start[4] = {0, -90, 180, 90};  // degrees, screen space (y down)
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i <= perCorner; ++i) {
      const float a = (start[k] - 90.0f * i / perCorner) * 3.14159265f / 180;
      v.push_back({{cx[k] + radius * std::cos(a), cy[k] + radius * std::sin(a)}, c, {0, 0}});
    }
  std::vector<int> idx;
  const int n = static_cast<int>(v.size()) - 1;
  for (int i = 1; i <= n; ++i) {
    idx.push_back(0);
    idx.push_back(i);
    idx.push_back(i == n ? 1 : i + 1);
  }
  SDL_RenderGeometry(r, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                     static_cast<int>(idx.size()));
}

}  // namespace spud
