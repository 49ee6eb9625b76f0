// A line of any bytes drawn in the game's font, plain and outlined, at a size the first byte
// picks: never a crash, and the pictures keep their sizes (at least the font's height, the
// outline a pad larger on every side) whatever the bytes are.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/sdl/font_face.hpp"
#include "engine/sdl/text_sdl.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::unique_ptr<spud::FontFace> face = [] {
    std::string error;
    auto f =
        spud::FontFace::Open(std::string(SPUD_ASSET_DIR) + "/" + spud::TextCache::kFontFile, error);
    if (!f) std::abort();
    return f;
  }();
  if (size == 0) return 0;
  const int pixels = 6 + data[0] % 60;
  const int pad = std::max(1, pixels / 9);
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const spud::Coverage letters = face->Render(text, pixels, 0);
  const spud::Coverage outline = face->Render(text, pixels, pad);
  if (letters.empty() != outline.empty()) std::abort();
  if (letters.empty()) return 0;
  if (letters.alpha.size() != static_cast<std::size_t>(letters.w) * letters.h) std::abort();
  if (outline.w != letters.w + 2 * pad || outline.h != letters.h + 2 * pad) std::abort();
  // A line is as high as the font's ascender to its descender, or higher where a letter reaches
  // past them (a few do at small sizes, rounded to whole pixels).
  static int height[66] = {};
  if (height[pixels] == 0) height[pixels] = face->Render("Hi", pixels, 0).h;
  if (letters.h < height[pixels]) std::abort();
  return 0;
}
