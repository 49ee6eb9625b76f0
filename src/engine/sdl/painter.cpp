#include "engine/sdl/painter.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/display.hpp"
#include "engine/particles.hpp"
#include "engine/pointer.hpp"
#include "engine/world.hpp"

namespace spud {

namespace {

constexpr float kPi = 3.14159265358979f;

bool Visible(const GameObject& o) {
  return !o.destroyed() && o.activeInHierarchy();
}

// The weights add up to 1, so white gives 1 and pure green 0.59. Text brighter than 0.6 gets an
// outline: white letters do, pure green ones do not.
float Luminance(Color c) {
  return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

// The corners of a local rectangle [x0, x1] x [y0, y1] through the object's matrix, on screen,
// in the order DrawQuad takes them.
void Corners(const Mat4& m, const ScreenMap& map, float x0, float y0, float x1, float y1,
             Vec2 out[4]) {
  // Local y runs up and the screen's runs down, so the top corners take y1. A mirrored object
  // gives its corners mirrored too; callers that need left and right sort them out themselves.
  out[0] = map.ToScreen(m.TransformPoint({x0, y1, 0}));
  out[1] = map.ToScreen(m.TransformPoint({x1, y1, 0}));
  out[2] = map.ToScreen(m.TransformPoint({x1, y0, 0}));
  out[3] = map.ToScreen(m.TransformPoint({x0, y0, 0}));
}

// The pixels the longer side of a local size takes on screen at the object's scale.
float ScreenPixels(const GameObject& o, Vec2 size, const ScreenMap& map) {
  // The absolute values keep a mirrored object, whose scale is negative, from asking for a
  // negative size. A 2 x 1 picture at scale 3 on a screen of 72 pixels a unit takes 6 * 72 = 432.
  const Vec3 s = o.LossyScale();
  return std::max(std::fabs(size.x * s.x), std::fabs(size.y * s.y)) * map.pixelsPerUnit();
}

// The pixels a sprite's picture is rasterised at along its longer side: as drawn, times its
// detail.
float SpritePixels(const GameObject& o, const ScreenMap& map) {
  // Detail changes only the resolution asked of the cache, not the size drawn: at 0.5, a sprite
  // 400 pixels long is rasterised at 200 and stretched.
  return ScreenPixels(o, o.sprite->size, map) * o.sprite->detail;
}

// Whether a quad on screen misses the screen (a screen-sized box) altogether.
bool OffScreen(const Vec2 c[4], Vec2 screen) {
  // Compares the quad's bounding box, so a turned quad whose box touches the screen counts as on
  // it even if its own area misses. The error is only ever towards drawing.
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y);
    y1 = std::max(y1, c[i].y);
  }
  return x1 < 0 || y1 < 0 || x0 > screen.x || y0 > screen.y;
}

}  // namespace

void Painter::DrawWorld(World& world) {
  const ScreenMap map = ScreenMap::Of(world);
  screen_ = map.screen;
  // Swings between 1 - kBreath and 1 + kBreath, once in kBreathPeriod of game time. It is worked
  // out once here, so all live touch targets breathe in step.
  breath_ = 1 + kBreath * std::sin(2 * kPi * world.clock().gameTime / kBreathPeriod);
  std::vector<Item>& items = items_;
  items.clear();
  const auto& objects = world.objects();
  for (std::size_t i = 0; i < objects.size(); ++i) {
    GameObject* o = objects[i].get();
    if (!Visible(*o)) continue;
    // One object may add several items, one for each kind of thing it shows. They share its index,
    // which the sort relies on.
    if (o->sprite) items.push_back({Item::Sprite, o->sprite->sortingOrder, i, o});
    if (o->scroll) items.push_back({Item::Scroll, o->scroll->sortingOrder, i, o});
    if (o->particles && !world.particles().LiveOf(*o).empty())
      items.push_back({Item::Particles, o->particles->sortingOrder, i, o});
    // Screen-space labels are left to DrawUi; taking them here as well would draw them twice.
    if (o->text && !o->text->screenSpace)
      items.push_back({Item::Text, o->text->sortingOrder, i, o});
  }
  // Lower sorting orders are drawn first and so lie behind. Equal orders fall back on the object's
  // place in the world's list, then on the kind, which keeps overlapping things from swapping
  // places between frames.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.index != b.index) return a.index < b.index;
    return a.kind < b.kind;
  });
  // Needs the sorted list, since it reads the order as depth, and has to finish before the first
  // draw, since DrawArt skips tiles by its marks.
  HideCoveredTiles(map);
  for (const Item& it : items) {
    switch (it.kind) {
      case Item::Sprite:
        DrawSprite(*it.object, map);
        break;
      case Item::Scroll:
        DrawScroll(*it.object, map);
        break;
      case Item::Particles:
        DrawParticles(*it.object, map, world);
        break;
      case Item::Text:
        DrawWorldText(*it.object, map);
        break;
    }
  }
}

void Painter::DrawSprite(GameObject& o, const ScreenMap& map) {
  Sprite& s = *o.sprite;
  if (s.color.a <= 0) return;
  const int file = art_.Resolve(s.art, s.collection, s.sprite);
  if (file < 0) return;
  const Mat4 m = o.WorldMatrix();
  float w = s.size.x, h = s.size.y;
  Vec2 c[4];
  if (!s.tiled) {
    // What answers a touch breathes; a disarmed button is dimmed and still.
    Color color = s.color;
    switch (TouchLookOf(o)) {
      case TouchLook::Live:
        w *= breath_;
        h *= breath_;
        break;
      case TouchLook::Dead:
        color.r *= kDeadDim;
        color.g *= kDeadDim;
        color.b *= kDeadDim;
        break;
      case TouchLook::None:
        break;
    }
    Corners(m, map, -w / 2, -h / 2, w / 2, h / 2, c);
    // Only what reaches the screen is rasterised: a backdrop carried on to the view's edge
    // counts by its edges.
    const bool edges = s.extendUp || s.extendDown;
    if (!edges && OffScreen(c, map.screen)) return;
    ArtCache::Level* level = art_.Get(file, SpritePixels(o, map));
    if (!level) return;
    level->round = std::max(level->round, s.clipRound);
    DrawArt(*level, c, color, {}, true);
    if (edges) DrawEdges(o, *level, map);
    return;
  }
  Corners(m, map, -w / 2, -h / 2, w / 2, h / 2, c);
  if (OffScreen(c, map.screen)) return;
  ArtCache::Level* level = art_.Get(file, SpritePixels(o, map));
  if (!level) return;
  // A tile keeps the picture's shape at the sprite's height and repeats along x.
  const float tile = std::max(1e-3f, h * level->aspect());
  for (float x0 = -w / 2; x0 < w / 2 - 1e-4f; x0 += tile) {
    const float x1 = std::min(x0 + tile, w / 2);
    Corners(m, map, x0, -h / 2, x1, h / 2, c);
    DrawArt(*level, c, s.color, {0, 0, (x1 - x0) / tile, 1});
  }
}

// Carries the picture on to the top or bottom of the view by stretching one row of texels. The
// distances are measured straight up and down from the object's centre, so this suits upright
// sprites.
void Painter::DrawEdges(GameObject& o, ArtCache::Level& level, const ScreenMap& map) {
  const Sprite& s = *o.sprite;
  const Mat4 m = o.WorldMatrix();
  const float w = s.size.x, h = s.size.y;
  const float scaleY = std::fabs(o.LossyScale().y);
  // Both values are divided by below.
  if (scaleY < 1e-6f || level.h <= 0) return;
  const float centreY = o.Position().y;
  // A row of texels a little inside the edge, stretched: a picture's outermost rows may be a
  // thin outline or the rasteriser's soft edge.
  const float row = 1.0f / static_cast<float>(level.h);
  // Two rows in, or 1.5% of the height if that is more: a level 100 rows high takes its row at
  // 0.02, one of 1000 rows at 0.015.
  const float inset = std::max(2 * row, 0.015f);
  Vec2 c[4];
  if (s.extendUp) {
    // Distance from the sprite's centre to the view's top in local units. With the centre at y =
    // 1, the view's top at 5 and scale 2 it is 2, so a sprite 3 high (half 1.5) leaves 0.5 to
    // fill.
    const float reach = (map.center.y + map.halfHeight - centreY) / scaleY;
    if (reach > h / 2) {
      // The strip starts one row inside the picture and ends a little past the view, so that
      // rounding opens no gap at either end.
      Corners(m, map, -w / 2, h / 2 - row * h, w / 2, reach + 0.01f, c);
      DrawArt(level, c, s.color, {0, inset, 1, inset + row});
    }
  }
  if (s.extendDown) {
    const float reach = (centreY - (map.center.y - map.halfHeight)) / scaleY;
    if (reach > h / 2) {
      Corners(m, map, -w / 2, -reach - 0.01f, w / 2, -h / 2 + row * h, c);
      DrawArt(level, c, s.color, {0, 1 - inset - row, 1, 1 - inset});
    }
  }
}

void Painter::DrawScroll(GameObject& o, const ScreenMap& map) {
  ScrollMaterial& s = *o.scroll;
  const int file = art_.Resolve(s.art, s.collection, s.sprite);
  if (file < 0) return;
  const Mat4 m = o.WorldMatrix();
  const float w = s.size.x, h = s.size.y;
  Vec2 c[4];
  Corners(m, map, -w / 2, -h / 2, w / 2, h / 2, c);
  if (OffScreen(c, map.screen)) return;
  ArtCache::Level* level = art_.Get(file, ScreenPixels(o, s.size, map));
  if (!level) return;
  // The texture starts at u = offset at the left edge and wraps round once.
  float u = s.offset.x - std::floor(s.offset.x);
  // For a tiny negative offset, subtracting the floor of -1 can round up to exactly 1, which would
  // leave the left piece without width. It means the same as 0.
  if (u >= 1) u = 0;
  // Where the texture's right edge falls. With an offset of 0.25 and w = 8 the split is at 2: the
  // left piece, -4 to 2, shows u from 0.25 to 1, and the right one, 2 to 4, shows 0 to 0.25.
  const float split = -w / 2 + (1 - u) * w;
  Corners(m, map, -w / 2, -h / 2, split, h / 2, c);
  DrawArt(*level, c, Color{}, {u, 0, 1, 1});
  if (u > 0) {
    Corners(m, map, split, -h / 2, w / 2, h / 2, c);
    DrawArt(*level, c, Color{}, {0, 0, u, 1});
  }
}

// Whether the boxes together cover the rectangle, even if none does alone. The box edges inside it
// cut it into a grid; no edge crosses a cell, so testing a cell's centre settles the whole cell.
// For x from 0 to 10, boxes 0..6 and 4..10 give centres 2, 5 and 8, all inside; with 0..6 and
// 7..10 the centre 6.5 lies in neither, and the answer is no.
bool Covered(const std::vector<Painter::Box>& boxes, float x0, float y0, float x1, float y1) {
  std::vector<float> xs{x0, x1}, ys{y0, y1};
  bool any = false;
  for (const Painter::Box& b : boxes) {
    if (b.x1 <= x0 || b.x0 >= x1 || b.y1 <= y0 || b.y0 >= y1) continue;
    // One box that covers everything is enough, and spares building the grid.
    if (b.x0 <= x0 && b.x1 >= x1 && b.y0 <= y0 && b.y1 >= y1) return true;
    any = true;
    if (b.x0 > x0) xs.push_back(b.x0);
    if (b.x1 < x1) xs.push_back(b.x1);
    if (b.y0 > y0) ys.push_back(b.y0);
    if (b.y1 < y1) ys.push_back(b.y1);
  }
  if (!any) return false;
  std::sort(xs.begin(), xs.end());
  std::sort(ys.begin(), ys.end());
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
    // Edges that coincide, as those of neighbouring tiles do, leave cells of no width; these have
    // no area to cover.
    if (xs[i + 1] - xs[i] < 1e-4f) continue;
    for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
      if (ys[j + 1] - ys[j] < 1e-4f) continue;
      const float cx = (xs[i] + xs[i + 1]) / 2, cy = (ys[j] + ys[j + 1]) / 2;
      bool in = false;
      for (const Painter::Box& b : boxes)
        if (cx > b.x0 && cx < b.x1 && cy > b.y0 && cy < b.y1) {
          in = true;
          break;
        }
      if (!in) return false;
    }
  }
  return true;
}

void Painter::HideCoveredTiles(const ScreenMap& map) {
  // Only unturned (upright or mirrored) sprites with tiled pictures, at full opacity and still
  // (not breathing), take part: their tiles are boxes on screen. Walking
  // from the front, a tile whose box the opaque tiles in front of it cover is hidden; then
  // the sprite's own opaque tiles join the cover (each shrunk by a pixel, so that the pixels
  // a seam shares count only where both sides are opaque).
  occluders_.clear();
  // A mark is a frame number, so marks of earlier frames lapse without being cleared. DrawArt
  // compares with the same frame() + 1, and both must run before the cache's frame number moves
  // on.
  const unsigned long hidden = art_.frame() + 1;
  // From the last item, which is drawn on top, to the first. Occluders_ therefore holds only boxes
  // from in front of the sprite being looked at.
  for (std::size_t k = items_.size(); k-- > 0;) {
    const Item& it = items_[k];
    if (it.kind != Item::Sprite) continue;
    GameObject& o = *it.object;
    Sprite& s = *o.sprite;
    if (s.tiled || ToByte(s.color.a) < 255 || TouchLookOf(o) != TouchLook::None) continue;
    const int file = art_.Resolve(s.art, s.collection, s.sprite);
    if (file < 0) continue;
    Vec2 c[4];
    Corners(o.WorldMatrix(), map, -s.size.x / 2, -s.size.y / 2, s.size.x / 2, s.size.y / 2, c);
    // The top edge must be level and the right edge upright. A half turn passes, as it equals
    // mirroring both ways; a quarter turn does not.
    if (std::fabs(c[0].y - c[1].y) > 1e-3f || std::fabs(c[1].x - c[2].x) > 1e-3f) continue;
    if (OffScreen(c, map.screen)) continue;
    ArtCache::Level* level = art_.Get(file, SpritePixels(o, map));
    // A picture kept in one piece has no tiles to hide, and adds nothing to the cover.
    if (!level || level->whole()) continue;
    const float left = std::min(c[0].x, c[1].x), top = std::min(c[0].y, c[3].y);
    const float width = std::fabs(c[1].x - c[0].x), height = std::fabs(c[3].y - c[0].y);
    const bool flipX = c[1].x < c[0].x, flipY = c[3].y < c[0].y;
    // The sprite's own boxes wait here until its last tile has been tested, so its tiles are only
    // ever hidden by sprites in front.
    ownCover_.clear();
    // A tile's opaque rows, in the picture's coordinates (v0 >= v1: none).
    auto rows = [level](int col, int row, float& v0, float& v1) {
      v0 = 1;
      v1 = 0;
      // Positions outside the grid and tiles not yet made report no opaque rows, so callers can
      // ask about neighbours without checking the bounds.
      if (col < 0 || row < 0 || col >= level->cols || row >= level->rows) return;
      const ArtCache::Tile& t = level->tiles[static_cast<std::size_t>(row * level->cols + col)];
      if (t.state != ArtCache::Tile::Made || t.opaqueV1 <= t.opaqueV0) return;
      const UvRect r = level->TileUv(col, row);
      // Opaque rows are kept as fractions of the tile: a tile spanning v 0.5 to 1 with rows 0.2 to
      // 1 is opaque from 0.6 to 1 of the picture.
      v0 = r.v0 + t.opaqueV0 * (r.v1 - r.v0);
      v1 = r.v0 + t.opaqueV1 * (r.v1 - r.v0);
    };
    for (int row = 0; row < level->rows; ++row) {
      for (int col = 0; col < level->cols; ++col) {
        const UvRect t = level->TileUv(col, row);
        auto box = [&](float tu0, float tu1, float tv0, float tv1) {
          // Mirroring turns a range round: u from 0.25 to 0.5 lands at 0.5 to 0.75 of the sprite's
          // width, still with the smaller end first.
          const float a0 = flipX ? 1 - tu1 : tu0, a1 = flipX ? 1 - tu0 : tu1;
          const float b0 = flipY ? 1 - tv1 : tv0, b1 = flipY ? 1 - tv0 : tv1;
          return Box{left + a0 * width, top + b0 * height, left + a1 * width, top + b1 * height};
        };
        const Box b = box(t.u0, t.u1, t.v0, t.v1);
        if (b.x1 < 0 || b.y1 < 0 || b.x0 > map.screen.x || b.y0 > map.screen.y) continue;
        ArtCache::Tile& tile = level->tiles[static_cast<std::size_t>(row * level->cols + col)];
        // The tile's box is grown by a pixel to be sure of its rim, then cut to the screen, since
        // what lies outside needs no cover.
        if (Covered(occluders_, std::max(0.0f, b.x0 - 1), std::max(0.0f, b.y0 - 1),
                    std::min(map.screen.x, b.x1 + 1), std::min(map.screen.y, b.y1 + 1))) {
          // A hidden tile adds no cover of its own: the boxes that hide it already cover its
          // place.
          tile.hiddenIn = hidden;
          continue;
        }
        float v0 = 0, v1 = 0;
        rows(col, row, v0, v1);
        if (v1 <= v0) continue;
        // The cover gives up the pixel along its edges, which the picture's soft edge or a
        // seam may leave part clear; where the opaque rows of the tile above or below go on
        // across the seam it keeps it, and a strip across the seam to the right covers the
        // rows both sides share.
        float n0 = 0, n1 = 0;
        rows(col, row - 1, n0, n1);
        // True if this tile is opaque from its upper edge and the one above is opaque down to it.
        // The test n1 > n0 matters in the top row, where t.v0 is 0 and the "none" answer (1, 0)
        // would otherwise pass.
        const bool u = v0 <= t.v0 + 1e-6f && n1 >= t.v0 - 1e-6f && n1 > n0;
        rows(col, row + 1, n0, n1);
        const bool d = v1 >= t.v1 - 1e-6f && n0 <= t.v1 + 1e-6f && n1 > n0;
        // On a sprite mirrored upside down, the picture's upper neighbour lies below on screen.
        const bool top0 = flipY ? d : u, bottom0 = flipY ? u : d;
        Box cover = box(t.u0, t.u1, v0, v1);
        cover.x0 += 1;
        cover.x1 -= 1;
        cover.y0 += top0 ? 0 : 1;
        cover.y1 -= bottom0 ? 0 : 1;
        rows(col + 1, row, n0, n1);
        // Only rows opaque on both sides of the seam count: 0.2 to 0.9 beside 0.3 to 1 leaves 0.3
        // to 0.9.
        const float s0 = std::max(v0, n0), s1 = std::min(v1, n1);
        if (s1 > s0) {
          // A box of no width on the seam, widened to two pixels: the one that each neighbour
          // gives up on its side. Without it a thin gap would stay between the covers, and nothing
          // reaching across it could be hidden.
          Box seam = box(t.u1, t.u1, s0, s1);
          seam.x0 -= 1;
          seam.x1 += 1;
          seam.y0 += 1;
          seam.y1 -= 1;
          if (seam.y1 > seam.y0) ownCover_.push_back(seam);
        }
        // Shrinking turns a box of two pixels or less inside out or empty; such a box is dropped.
        if (cover.x1 > cover.x0 && cover.y1 > cover.y0) ownCover_.push_back(cover);
      }
    }
    occluders_.insert(occluders_.end(), ownCover_.begin(), ownCover_.end());
  }
}

void Painter::DrawArt(ArtCache::Level& wanted, const Vec2 c[4], Color color, UvRect uv,
                      bool skipHidden) {
  const float du = uv.u1 - uv.u0, dv = uv.v1 - uv.v0;
  if (!(std::fabs(du) > 0) || !(std::fabs(dv) > 0)) return;
  if (OffScreen(c, screen_)) return;
  // While a tween passes through sizes, a size near the wanted one is drawn in its place.
  ArtCache::Level* near = art_.InPlaceOf(wanted);
  ArtCache::Level& level = near ? *near : wanted;
  // The quad is the picture's part `uv` through an affine map: a point (u, v) of the picture
  // lies at c0 + (u - u0) / du * (c1 - c0) + (v - v0) / dv * (c3 - c0) on screen.
  const Vec2 ex{(c[1].x - c[0].x) / du, (c[1].y - c[0].y) / du};
  const Vec2 ey{(c[3].x - c[0].x) / dv, (c[3].y - c[0].y) / dv};
  auto at = [&](float u, float v) {
    return Vec2{c[0].x + (u - uv.u0) * ex.x + (v - uv.v0) * ey.x,
                c[0].y + (u - uv.u0) * ex.y + (v - uv.v0) * ey.y};
  };
  const float lo_u = std::min(uv.u0, uv.u1), hi_u = std::max(uv.u0, uv.u1);
  const float lo_v = std::min(uv.v0, uv.v1), hi_v = std::max(uv.v0, uv.v1);
  for (int row = 0; row < level.rows; ++row) {
    for (int col = 0; col < level.cols; ++col) {
      const UvRect t = level.TileUv(col, row);
      const float u0 = std::max(lo_u, t.u0), u1 = std::min(hi_u, t.u1);
      const float v0 = std::max(lo_v, t.v0), v1 = std::min(hi_v, t.v1);
      if (u0 >= u1 || v0 >= v1) continue;
      const Vec2 q[4] = {at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)};
      if (OffScreen(q, screen_)) continue;
      if (skipHidden && level.tiles[static_cast<std::size_t>(row * level.cols + col)].hiddenIn ==
                            art_.frame() + 1)
        continue;
      const ArtPiece p = art_.Piece(level, col, row);
      if (!p.texture) continue;
      // The share of the tile its texture shows (s), and what of it the quad draws (a, b).
      const float su0 = t.u0 + p.shown.u0 * (t.u1 - t.u0), su1 = t.u0 + p.shown.u1 * (t.u1 - t.u0);
      const float sv0 = t.v0 + p.shown.v0 * (t.v1 - t.v0), sv1 = t.v0 + p.shown.v1 * (t.v1 - t.v0);
      const float a0 = std::max(u0, su0), a1 = std::min(u1, su1);
      const float b0 = std::max(v0, sv0), b1 = std::min(v1, sv1);
      if (a0 >= a1 || b0 >= b1) continue;
      const Vec2 shown[4] = {at(a0, b0), at(a1, b0), at(a1, b1), at(a0, b1)};
      DrawQuad(renderer_, p.texture, shown, color,
               TexturePart({su0, sv0, su1, sv1}, p.uv, {a0, b0, a1, b1}));
    }
  }
}

void Painter::DrawArt(ArtCache::Level& level, float x, float y, float w, float h, Color tint,
                      UvRect uv) {
  if (w <= 0 || h <= 0) return;
  const Vec2 c[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  DrawArt(level, c, tint, uv);
}

void Painter::DrawParticles(GameObject& o, const ScreenMap& map, World& world) {
  ParticleEmitter& e = *o.particles;
  const float ppu = map.pixelsPerUnit();
  const bool isSprite = e.shape.find('/') != std::string::npos;
  const float biggest = std::max(e.sizeOverLife.x, e.sizeOverLife.y) * 1.15f * ppu;
  const Picture p =
      isSprite ? art_.Whole(art_.ResolveShape(e.art, e.shape), biggest) : art_.Shape(e.shape);
  if (!p) return;
  const bool turns = e.shape != "circle";
  const bool isDrop = e.shape == "drop";
  for (const Particle& q : world.particles().LiveOf(o)) {
    const float size = Particles::SizeOf(e, q) * ppu;
    if (size <= 0.01f) continue;
    const Color color = Particles::ColorOf(e, q);
    const Vec2 centre = map.ToScreen(q.position);
    const float hh = size / 2, hw = hh * p.aspect();
    // Drops point their tip against their flight; other shapes spin.
    float a = 0;
    if (isDrop)
      a = std::atan2(-q.velocity.x, -q.velocity.y);
    else if (turns)
      a = q.angle * kPi / 180;
    const float cs = std::cos(a), sn = std::sin(a);
    auto at = [&](float x, float y) {
      return Vec2{centre.x + x * cs - y * sn, centre.y + x * sn + y * cs};
    };
    // The part of the picture its texture shows (without its clear margins).
    const float x0 = -hw + 2 * hw * p.shown.u0, x1 = -hw + 2 * hw * p.shown.u1;
    const float y0 = -hh + 2 * hh * p.shown.v0, y1 = -hh + 2 * hh * p.shown.v1;
    const Vec2 c[4] = {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)};
    DrawQuad(renderer_, p.texture, c, color, p.uv);
  }
}

void Painter::DrawWorldText(GameObject& o, const ScreenMap& map) {
  const TextLabel& t = *o.text;
  if (t.text.empty() || t.color.a <= 0 || t.height <= 0) return;
  const float px = t.height * std::fabs(o.LossyScale().y) * map.pixelsPerUnit();
  const bool outlined = Luminance(t.color) > 0.6f;
  const TextImage img = text_.Get(t.text, px, outlined);
  if (!img) return;
  const Mat4 m = o.WorldMatrix();
  // Local units per texture pixel: the font size is the label's height.
  const float k = t.height / std::max(1.0f, std::round(std::clamp(px, 6.0f, 300.0f)));
  // A label 0.5 high that takes 36 pixels has k = 0.5 / 36, so an image 90 pixels wide spans 1.25
  // local units. This holds only if the image was drawn at the same rounded and clamped size.
  const float w = img.w * k, h = img.h * k;
  Vec2 c[4];
  if (img.outline) {
    int ow = 0, oh = 0;
    // The outline is a texture of its own, larger than the letters. It is shifted out by its
    // padding and drawn first, so that the letters lie on top.
    SDL_QueryTexture(img.outline, nullptr, nullptr, &ow, &oh);
    const float pad = img.pad * k;
    Corners(m, map, -w / 2 - pad, -h / 2 - pad, -w / 2 - pad + ow * k, -h / 2 - pad + oh * k, c);
    DrawQuad(renderer_, img.outline, c, {kInk.r, kInk.g, kInk.b, t.color.a});
  }
  Corners(m, map, -w / 2, -h / 2, w / 2, h / 2, c);
  DrawQuad(renderer_, img.letters, c, t.color);
}

// ---- Screen space ----

void Painter::DrawPanel(float x, float y, float w, float h, float radius, Color body, float alpha) {
  // The border is a larger rectangle behind the body, 8% of the shorter side and at least 2 pixels
  // wide. Its radius grows by the same amount, which keeps the line even round the corners.
  const float line = std::max(2.0f, std::min(w, h) * 0.08f);
  FillRoundRect(renderer_, x - line, y - line, w + 2 * line, h + 2 * line, radius + line,
                {kInk.r, kInk.g, kInk.b, alpha});
  FillRoundRect(renderer_, x, y, w, h, radius, {body.r, body.g, body.b, body.a * alpha});
  // The cap at a fifth of the width leaves the highlight at least 60% of the panel, however round
  // the corners are.
  const float inset = std::min(radius * 0.6f, w * 0.2f);
  FillRoundRect(renderer_, x + inset, y + h * 0.12f, w - 2 * inset, h * 0.24f, h * 0.12f,
                {1, 1, 1, 0.35f * alpha});
}

float Painter::TextWidth(const std::string& text, float height) {
  const TextImage img = text_.Get(text, height, false);
  // A line is not as high as its font size, so the width is scaled to a line of `height`: an image
  // 200 x 50 asked for at 40 measures 160.
  return img ? img.w * height / std::max(1, img.h) : 0;
}

void Painter::DrawText(const std::string& text, float x, float y, float height, Color color) {
  if (text.empty() || height <= 0 || color.a <= 0) return;
  // The font size that gives a line of `height` pixels.
  const TextImage probe = text_.Get(text, height, false);
  if (!probe) return;
  const float size = height * height / std::max(1, probe.h);
  const bool outlined = Luminance(color) > 0.6f;
  const TextImage img = text_.Get(text, size, outlined);
  if (!img) return;
  const float k = height / std::max(1, img.h);
  if (img.outline) {
    int ow = 0, oh = 0;
    SDL_QueryTexture(img.outline, nullptr, nullptr, &ow, &oh);
    const float pad = img.pad * k;
    const Vec2 c[4] = {{x - pad, y - pad},
                       {x - pad + ow * k, y - pad},
                       {x - pad + ow * k, y - pad + oh * k},
                       {x - pad, y - pad + oh * k}};
    DrawQuad(renderer_, img.outline, c, {kInk.r, kInk.g, kInk.b, color.a});
  }
  const Vec2 c[4] = {
      {x, y}, {x + img.w * k, y}, {x + img.w * k, y + img.h * k}, {x, y + img.h * k}};
  DrawQuad(renderer_, img.letters, c, color);
}

void Painter::DrawUi(World& world) {
  // There is no sorting here: later objects cover earlier ones, and within one object the bar
  // comes first, then the button, then the label.
  for (auto& o : world.objects()) {
    if (!Visible(*o)) continue;
    if (o->fillImage) DrawFillImage(*o, world);
    if (o->uiButton) DrawUiButton(*o, world);
    if (o->text && o->text->screenSpace) DrawScreenText(*o, world);
  }
}

void Painter::DrawFillImage(GameObject& o, World& world) {
  FillImage& f = *o.fillImage;
  const ScreenRect r = UiToScreen(f.rect, world.screenSize);
  const float fill = std::clamp(f.fillAmount, 0.0f, 1.0f);
  if (!f.sprite.empty()) {
    ArtCache::Level* level = art_.Get(art_.Resolve(o.fillImage->art, f.collection, f.sprite),
                                      std::max(r.w, r.h) * f.detail);
    if (!level) return;
    DrawArt(*level, r.x, r.y, r.w, r.h, f.backColor);
    // The filled part lies over the full picture drawn in backColor. Cutting u at the same
    // fraction keeps the two in line.
    if (fill > 0) DrawArt(*level, r.x, r.y, r.w * fill, r.h, f.color, {0, 0, fill, 1});
    return;
  }
  // A rounded bar: outline, the empty track, the filled part and its highlight.
  const float radius = r.h / 2;
  const float line = std::max(2.0f, r.h * 0.12f);
  FillRoundRect(renderer_, r.x - line, r.y - line, r.w + 2 * line, r.h + 2 * line, radius + line,
                kInk);
  FillRoundRect(renderer_, r.x, r.y, r.w, r.h, radius, f.backColor);
  const float w = r.w * fill;
  if (w <= 0) return;
  // A short fill stays round: FillRoundRect limits the radius to half the shorter side, so a fill
  // 8 pixels wide in a bar 20 high gets 4 instead of 10.
  FillRoundRect(renderer_, r.x, r.y, w, r.h, radius, f.color);
  // The highlight is inset by 0.3 of the height at both ends, so a shorter fill has no room for
  // it.
  if (w > r.h * 0.6f)
    FillRoundRect(renderer_, r.x + r.h * 0.3f, r.y + r.h * 0.16f, w - r.h * 0.6f, r.h * 0.22f,
                  r.h * 0.11f, {1, 1, 1, 0.4f * f.color.a});
}

void Painter::DrawUiButton(GameObject& o, World& world) {
  UiButton& b = *o.uiButton;
  ScreenRect r = UiToScreen(b.rect, world.screenSize);
  // A held button sinks a little under the finger.
  const Vec2 pt = world.pointer().screenPosition();
  // The test uses the full rectangle, which is worked out anew each frame. A pointer near the rim
  // therefore does not leave the button because it shrank.
  if (b.interactable && world.pointer().down() && pt.x >= r.x && pt.x <= r.x + r.w && pt.y >= r.y &&
      pt.y <= r.y + r.h) {
    r = {r.x + r.w * 0.04f, r.y + r.h * 0.04f, r.w * 0.92f, r.h * 0.92f};
  }
  const Color tint = b.interactable ? Color{1, 1, 1, 1} : Color{0.62f, 0.62f, 0.62f, 0.8f};
  const float scale = UiScale(world.screenSize);
  if (!b.sprite.empty()) {
    // The picture keeps its shape inside the rectangle.
    ArtCache::Level* level =
        art_.Get(art_.Resolve(b.art, b.collection, b.sprite), std::max(r.w, r.h));
    if (level) {
      // Fitted to the width first, then to the height if that is too tall: a square picture in 200
      // x 100 would be 200 high, so it becomes 100 x 100 with 50 pixels free on both sides.
      float w = r.w, h = r.w / level->aspect();
      if (h > r.h) h = r.h, w = r.h * level->aspect();
      DrawArt(*level, r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h, tint);
    }
  } else {
    const Color green{0.239f, 0.745f, 0.353f, 1};
    DrawPanel(r.x, r.y, r.w, r.h, std::min(r.h * 0.35f, 24 * scale),
              {green.r * tint.r, green.g * tint.g, green.b * tint.b, 1}, tint.a);
  }
  if (!b.label.empty()) {
    float height = std::min(r.h * 0.45f, 44 * scale);
    const float width = TextWidth(b.label, height);
    // A label 215 pixels wide on a button of 200 exceeds the limit of 172, so a height of 40 drops
    // to 32.
    if (width > r.w * 0.86f) height *= r.w * 0.86f / width;
    // Measured again because letters are drawn at whole-pixel sizes, so the width does not shrink
    // exactly with the height; centring needs the real one.
    const float tw = TextWidth(b.label, height);
    DrawText(b.label, r.x + (r.w - tw) / 2, r.y + (r.h - height) / 2, height,
             {tint.r, tint.g, tint.b, tint.a});
  }
}

void Painter::DrawScreenText(GameObject& o, World& world) {
  const TextLabel& t = *o.text;
  const ScreenRect r = UiToScreen(t.rect, world.screenSize);
  // The line is never higher than its rectangle. Text that is too wide is made smaller below, not
  // wrapped or cut.
  float height = std::min(r.h, t.rect.h * UiScale(world.screenSize));
  const float width = TextWidth(t.text, height);
  if (width > r.w) height *= r.w / width;
  const float tw = TextWidth(t.text, height);
  DrawText(t.text, r.x + (r.w - tw) / 2, r.y + (r.h - height) / 2, height, t.color);
}

}  // namespace spud
