// What a stage shows, for the stage tests that check their pictures on every screen shape:
// world rectangles, the views of the design area, the widest and the tallest screen, pictures
// as drawn at their largest, the Next button's landing and the end confetti's colours.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/art.hpp"
#include "stages/stage_controller.hpp"
#include "test_support.hpp"

namespace spud {

// A world rectangle.
struct Rect {
  float minX, minY, maxX, maxY;
};
inline Rect RectOf(const Quad& q) {
  return {MinX(q), MinY(q), MaxX(q), MaxY(q)};
}
inline bool Inside(const Rect& in, const Rect& out) {
  return in.minX >= out.minX && in.maxX <= out.maxX && in.minY >= out.minY && in.maxY <= out.maxY;
}
inline bool Overlap(const Rect& a, const Rect& b) {
  return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
}
// The rectangle grown about its centre by `f`.
inline Rect Grown(const Rect& r, float f) {
  const float cx = (r.minX + r.maxX) / 2, cy = (r.minY + r.maxY) / 2;
  const float w = (r.maxX - r.minX) * f / 2, h = (r.maxY - r.minY) * f / 2;
  return {cx - w, cy - h, cx + w, cy + h};
}

// A stage played headless whose pictures are checked against every screen shape.
struct StageWorld : GameWorld {
  explicit StageWorld(int number) : stage(number) {}
  // What the camera shows where it stands now, in multiples of its halfHeight: the 16:9
  // design area that every screen holds, the widest screen (21:9) and the tallest (4:3).
  Rect View(float halfWidth, float halfHeight) {
    GameObject& camera = Get("StageCamera");
    const Vec3 c = camera.Position();
    const float hh = camera.camera->halfHeight;
    return {c.x - hh * halfWidth, c.y - hh * halfHeight, c.x + hh * halfWidth,
            c.y + hh * halfHeight};
  }
  Rect DesignArea() { return View(16.0f / 9, 1); }
  Rect Widest() { return View(7.0f / 3, 1); }
  Rect Tallest() { return View(16.0f / 9, 4.0f / 3); }
  // The picture as drawn at its largest: what answers a touch breathes by 4 %, the Next button
  // pulses to 1.1 of its size.
  Rect Drawn(const char* name) {
    const Rect r = RectOf(PictureOf(name));
    if (std::string(name) == "next") return Grown(r, 1.1f / std::abs(Get(name).localScale.x));
    return Grown(r, 1.04f);
  }
  // Whether the Next button has bounced in to its landing place.
  bool NextHasLanded() {
    const Vec2 landing = StageTableRow(stage).nextTarget;
    const Vec3 at = Get("next").Position();
    return std::abs(at.x - landing.x) < 1e-4f && std::abs(at.y - landing.y) < 1e-4f &&
           world.tweens().Count(Get("next"), TweenKind::Move) == 0;
  }
  // The end confetti of emitter `name` is a picture of the stage's own collection, in four
  // colours or more besides white and the outlines' ink, shown in its own colours.
  void ExpectConfettiInItsOwnColours(const char* name, const std::string& ownCollection) {
    const ParticleEmitter& confetti = *Get(name).particles;
    std::string collection, sprite, error;
    ASSERT_TRUE(SplitSpriteShape(confetti.shape, collection, sprite)) << confetti.shape;
    EXPECT_EQ(collection, ownCollection);
    CollectionStore store(world.assetRoot);
    std::ifstream art(store.FindArt(collection, sprite, error));
    ASSERT_TRUE(art) << error;
    std::stringstream text;
    text << art.rdbuf();
    std::set<std::string> colours;
    const std::string svg = text.str();
    for (std::size_t at = svg.find("=\"#"); at != std::string::npos; at = svg.find("=\"#", at + 1))
      colours.insert(svg.substr(at + 3, 6));
    colours.erase("FFFFFF");
    colours.erase("3B2A33");  // the ink of the outlines
    EXPECT_GE(colours.size(), 4u);
    for (float c : {confetti.startColor.r, confetti.startColor.g, confetti.startColor.b})
      EXPECT_EQ(c, 1) << "the picture's colours shown as they are";
  }

  int stage;  // its number, 1 to 9
};

}  // namespace spud
