/*
 * Converts between the 1280x720 reference layout and screen pixels, scaling each axis by its own
 * ratio.
 */
#include "engine/display.hpp"

#include <algorithm>

#include "engine/components.hpp"

namespace spud {

namespace {
constexpr float kReferenceWidth = 1280, kReferenceHeight = 720;
}

ScreenRect UiToScreen(const UiRect& r, Vec2 screen) {
  const float sx = screen.x / kReferenceWidth, sy = screen.y / kReferenceHeight;
  return {r.x * sx, r.y * sy, r.w * sx, r.h * sy};
}

UiRect ScreenToUi(const ScreenRect& r, Vec2 screen) {
  const float sx = kReferenceWidth / screen.x, sy = kReferenceHeight / screen.y;
  return {r.x * sx, r.y * sy, r.w * sx, r.h * sy};
}

// The smaller ratio wins, so a shape that fits its rectangle still fits: 2560x720 gives min(2, 1)
// = 1.
float UiScale(Vec2 screen) {
  return std::min(screen.x / kReferenceWidth, screen.y / kReferenceHeight);
}

}  // namespace spud
