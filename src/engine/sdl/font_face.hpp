// One line of text in the game's font, drawn by FreeType into an 8-bit coverage picture: the
// letters, or their soft outline. The sizes and placing follow what the game's layout was
// made with: the width is the letters' advances (and kerning) and whatever sticks out of
// them, the height the font's ascender to descender at that size, the baseline at the
// ascender; an outline picture is larger by the outline's width on every side. No shaping:
// one glyph a character, left to right, with the font's kerning table where it has one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// FreeType's handles, declared as its own headers do: those stay out of the game's headers.
struct FT_LibraryRec_;
struct FT_FaceRec_;
struct FT_StrokerRec_;

namespace spud {

// A picture of coverage values, 0 (none) to 255 (full), row by row.
struct Coverage {
  int w = 0, h = 0;
  std::vector<std::uint8_t> alpha;
  bool empty() const { return w <= 0 || h <= 0; }
  std::uint8_t at(int x, int y) const { return alpha[static_cast<std::size_t>(y) * w + x]; }
};

class FontFace {
 public:
  // The font file at `path`, or nothing with `error` saying why.
  static std::unique_ptr<FontFace> Open(const std::string& path, std::string& error);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // The UTF-8 line `text` at `pixels` pixels a em; with `outline` > 0, the outline that many
  // pixels wide around the letters instead of the letters. Empty when the line has no width.
  // Letters the font lacks, and bad UTF-8 bytes, take the font's missing-letter glyph.
  Coverage Render(const std::string& text, int pixels, int outline);

 private:
  FontFace() = default;

  std::vector<std::uint8_t> file_;  // FreeType reads the font from here
  FT_LibraryRec_* library_ = nullptr;
  FT_FaceRec_* face_ = nullptr;
  FT_StrokerRec_* stroker_ = nullptr;
};

}  // namespace spud
