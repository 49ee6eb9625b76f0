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

// What is drawn for one object, and where it falls in the drawing order.
struct Item {
  enum Kind { Sprite, Scroll, Particles, Text } kind;
  int order;
  std::size_t index;  // scene order
  GameObject* object;
};

bool Visible(const GameObject& o) {
  return !o.destroyed() && o.activeInHierarchy();
}

float Luminance(Color c) {
  return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

// The corners of a local rectangle [x0, x1] x [y0, y1] through the object's matrix, on screen,
// in the order DrawQuad takes them.
void Corners(const Mat4& m, const ScreenMap& map, float x0, float y0, float x1, float y1,
             Vec2 out[4]) {
  out[0] = map.ToScreen(m.TransformPoint({x0, y1, 0}));
  out[1] = map.ToScreen(m.TransformPoint({x1, y1, 0}));
  out[2] = map.ToScreen(m.TransformPoint({x1, y0, 0}));
  out[3] = map.ToScreen(m.TransformPoint({x0, y0, 0}));
}

// The pixels the longer side of a local size takes on screen at the object's scale.
float ScreenPixels(const GameObject& o, Vec2 size, const ScreenMap& map) {
  const Vec3 s = o.LossyScale();
  return std::max(std::fabs(size.x * s.x), std::fabs(size.y * s.y)) * map.pixelsPerUnit();
}

}  // namespace

void Painter::DrawWorld(World& world) {
  const ScreenMap map = ScreenMap::Of(world);
  breath_ = 1 + kBreath * std::sin(2 * kPi * world.clock().gameTime / kBreathPeriod);
  std::vector<Item> items;
  const auto& objects = world.objects();
  for (std::size_t i = 0; i < objects.size(); ++i) {
    GameObject* o = objects[i].get();
    if (!Visible(*o)) continue;
    if (o->sprite) items.push_back({Item::Sprite, o->sprite->sortingOrder, i, o});
    if (o->scroll) items.push_back({Item::Scroll, o->scroll->sortingOrder, i, o});
    if (o->particles && !world.particles().LiveOf(*o).empty())
      items.push_back({Item::Particles, o->particles->sortingOrder, i, o});
    if (o->text && !o->text->screenSpace)
      items.push_back({Item::Text, o->text->sortingOrder, i, o});
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.index != b.index) return a.index < b.index;
    return a.kind < b.kind;
  });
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
  const Sprite& s = *o.sprite;
  if (s.color.a <= 0) return;
  const Picture p = art_.Sprite(s.collection, s.sprite, ScreenPixels(o, s.size, map));
  if (!p) return;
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
    DrawQuad(renderer_, p.texture, c, color);
    if (s.extendUp || s.extendDown) DrawEdges(o, p, map);
    return;
  }
  // A tile keeps the picture's shape at the sprite's height and repeats along x.
  const float tile = std::max(1e-3f, h * p.aspect());
  for (float x0 = -w / 2; x0 < w / 2 - 1e-4f; x0 += tile) {
    const float x1 = std::min(x0 + tile, w / 2);
    Corners(m, map, x0, -h / 2, x1, h / 2, c);
    DrawQuad(renderer_, p.texture, c, s.color, {0, 0, (x1 - x0) / tile, 1});
  }
}

void Painter::DrawEdges(GameObject& o, const Picture& p, const ScreenMap& map) {
  const Sprite& s = *o.sprite;
  const Mat4 m = o.WorldMatrix();
  const float w = s.size.x, h = s.size.y;
  const float scaleY = std::fabs(o.LossyScale().y);
  if (scaleY < 1e-6f || p.h <= 0) return;
  const float centreY = o.Position().y;
  // A row of texels a little inside the edge, stretched: a picture's outermost rows may be a
  // thin outline or the rasteriser's soft edge.
  const float row = 1.0f / static_cast<float>(p.h);
  const float inset = std::max(2 * row, 0.015f);
  Vec2 c[4];
  if (s.extendUp) {
    const float reach = (map.center.y + map.halfHeight - centreY) / scaleY;
    if (reach > h / 2) {
      Corners(m, map, -w / 2, h / 2 - row * h, w / 2, reach + 0.01f, c);
      DrawQuad(renderer_, p.texture, c, s.color, {0, inset, 1, inset + row});
    }
  }
  if (s.extendDown) {
    const float reach = (centreY - (map.center.y - map.halfHeight)) / scaleY;
    if (reach > h / 2) {
      Corners(m, map, -w / 2, -reach - 0.01f, w / 2, -h / 2 + row * h, c);
      DrawQuad(renderer_, p.texture, c, s.color, {0, 1 - inset - row, 1, 1 - inset});
    }
  }
}

void Painter::DrawScroll(GameObject& o, const ScreenMap& map) {
  const ScrollMaterial& s = *o.scroll;
  const Picture p = art_.Sprite(s.collection, s.sprite, ScreenPixels(o, s.size, map));
  if (!p) return;
  const Mat4 m = o.WorldMatrix();
  const float w = s.size.x, h = s.size.y;
  // The texture starts at u = offset at the left edge and wraps round once.
  float u = s.offset.x - std::floor(s.offset.x);
  if (u >= 1) u = 0;
  const float split = -w / 2 + (1 - u) * w;
  Vec2 c[4];
  Corners(m, map, -w / 2, -h / 2, split, h / 2, c);
  DrawQuad(renderer_, p.texture, c, Color{}, {u, 0, 1, 1});
  if (u > 0) {
    Corners(m, map, split, -h / 2, w / 2, h / 2, c);
    DrawQuad(renderer_, p.texture, c, Color{}, {0, 0, u, 1});
  }
}

void Painter::DrawParticles(GameObject& o, const ScreenMap& map, World& world) {
  const ParticleEmitter& e = *o.particles;
  const float ppu = map.pixelsPerUnit();
  std::string collection, name;
  const bool isSprite = SplitSpriteShape(e.shape, collection, name);
  const float biggest = std::max(e.sizeOverLife.x, e.sizeOverLife.y) * 1.15f * ppu;
  const Picture p = isSprite ? art_.Sprite(collection, name, biggest) : art_.Shape(e.shape);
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
    const Vec2 c[4] = {at(-hw, -hh), at(hw, -hh), at(hw, hh), at(-hw, hh)};
    DrawQuad(renderer_, p.texture, c, color);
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
  const float w = img.w * k, h = img.h * k;
  Vec2 c[4];
  if (img.outline) {
    int ow = 0, oh = 0;
    SDL_QueryTexture(img.outline, nullptr, nullptr, &ow, &oh);
    const float pad = img.pad * k;
    Corners(m, map, -w / 2 - pad, -h / 2 - pad, -w / 2 - pad + ow * k, -h / 2 - pad + oh * k, c);
    DrawQuad(renderer_, img.outline, c, {kInk.r, kInk.g, kInk.b, t.color.a});
  }
  Corners(m, map, -w / 2, -h / 2, w / 2, h / 2, c);
  DrawQuad(renderer_, img.letters, c, t.color);
}

// ---- Screen space ----

void Painter::DrawPicture(const Picture& p, float x, float y, float w, float h, Color tint,
                          float fill) {
  if (!p || w <= 0 || h <= 0) return;
  fill = std::clamp(fill, 0.0f, 1.0f);
  if (fill <= 0) return;
  const Vec2 c[4] = {{x, y}, {x + w * fill, y}, {x + w * fill, y + h}, {x, y + h}};
  DrawQuad(renderer_, p.texture, c, tint, {0, 0, fill, 1});
}

void Painter::DrawPanel(float x, float y, float w, float h, float radius, Color body, float alpha) {
  const float line = std::max(2.0f, std::min(w, h) * 0.08f);
  FillRoundRect(renderer_, x - line, y - line, w + 2 * line, h + 2 * line, radius + line,
                {kInk.r, kInk.g, kInk.b, alpha});
  FillRoundRect(renderer_, x, y, w, h, radius, {body.r, body.g, body.b, body.a * alpha});
  const float inset = std::min(radius * 0.6f, w * 0.2f);
  FillRoundRect(renderer_, x + inset, y + h * 0.12f, w - 2 * inset, h * 0.24f, h * 0.12f,
                {1, 1, 1, 0.35f * alpha});
}

float Painter::TextWidth(const std::string& text, float height) {
  const TextImage img = text_.Get(text, height, false);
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
  for (auto& o : world.objects()) {
    if (!Visible(*o)) continue;
    if (o->fillImage) DrawFillImage(*o, world);
    if (o->uiButton) DrawUiButton(*o, world);
    if (o->text && o->text->screenSpace) DrawScreenText(*o, world);
  }
}

void Painter::DrawFillImage(GameObject& o, World& world) {
  const FillImage& f = *o.fillImage;
  const ScreenRect r = UiToScreen(f.rect, world.screenSize);
  const float fill = std::clamp(f.fillAmount, 0.0f, 1.0f);
  if (!f.sprite.empty()) {
    const Picture p = art_.Sprite(f.collection, f.sprite, std::max(r.w, r.h));
    DrawPicture(p, r.x, r.y, r.w, r.h, f.backColor);
    DrawPicture(p, r.x, r.y, r.w, r.h, f.color, fill);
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
  FillRoundRect(renderer_, r.x, r.y, w, r.h, radius, f.color);
  if (w > r.h * 0.6f)
    FillRoundRect(renderer_, r.x + r.h * 0.3f, r.y + r.h * 0.16f, w - r.h * 0.6f, r.h * 0.22f,
                  r.h * 0.11f, {1, 1, 1, 0.4f * f.color.a});
}

void Painter::DrawUiButton(GameObject& o, World& world) {
  const UiButton& b = *o.uiButton;
  ScreenRect r = UiToScreen(b.rect, world.screenSize);
  // A held button sinks a little under the finger.
  const Vec2 pt = world.pointer().screenPosition();
  if (b.interactable && world.pointer().down() && pt.x >= r.x && pt.x <= r.x + r.w && pt.y >= r.y &&
      pt.y <= r.y + r.h) {
    r = {r.x + r.w * 0.04f, r.y + r.h * 0.04f, r.w * 0.92f, r.h * 0.92f};
  }
  const Color tint = b.interactable ? Color{1, 1, 1, 1} : Color{0.62f, 0.62f, 0.62f, 0.8f};
  const float scale = UiScale(world.screenSize);
  if (!b.sprite.empty()) {
    // The picture keeps its shape inside the rectangle.
    const Picture p = art_.Sprite(b.collection, b.sprite, std::max(r.w, r.h));
    if (p) {
      float w = r.w, h = r.w / p.aspect();
      if (h > r.h) h = r.h, w = r.h * p.aspect();
      DrawPicture(p, r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h, tint);
    }
  } else {
    const Color green{0.239f, 0.745f, 0.353f, 1};
    DrawPanel(r.x, r.y, r.w, r.h, std::min(r.h * 0.35f, 24 * scale),
              {green.r * tint.r, green.g * tint.g, green.b * tint.b, 1}, tint.a);
  }
  if (!b.label.empty()) {
    float height = std::min(r.h * 0.45f, 44 * scale);
    const float width = TextWidth(b.label, height);
    if (width > r.w * 0.86f) height *= r.w * 0.86f / width;
    const float tw = TextWidth(b.label, height);
    DrawText(b.label, r.x + (r.w - tw) / 2, r.y + (r.h - height) / 2, height,
             {tint.r, tint.g, tint.b, tint.a});
  }
}

void Painter::DrawScreenText(GameObject& o, World& world) {
  const TextLabel& t = *o.text;
  const ScreenRect r = UiToScreen(t.rect, world.screenSize);
  float height = std::min(r.h, t.rect.h * UiScale(world.screenSize));
  const float width = TextWidth(t.text, height);
  if (width > r.w) height *= r.w / width;
  const float tw = TextWidth(t.text, height);
  DrawText(t.text, r.x + (r.w - tw) / 2, r.y + (r.h - height) / 2, height, t.color);
}

}  // namespace spud
