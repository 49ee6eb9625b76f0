#include "engine/sdl/font_face.hpp"

#include <SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <string>

#include "engine/utf8.hpp"

namespace spud {

namespace {

// FreeType's 26.6 fixed point to whole pixels.
int Floor26(FT_Pos v) {
  return static_cast<int>((v & -64) / 64);
}
int Ceil26(FT_Pos v) {
  return Floor26(v + 63);
}

struct GlyphDone {
  void operator()(FT_Glyph g) const { FT_Done_Glyph(g); }
};
using GlyphPtr = std::unique_ptr<FT_GlyphRec_, GlyphDone>;

// A letter of the line: where its pen stands (26.6) and its box from the hinted metrics,
// relative to the pen and the baseline (y up).
struct Placed {
  GlyphPtr glyph;
  FT_Pos pen = 0;
  int left = 0, top = 0, width = 0, rows = 0;
};

std::string FreeTypeError(const char* what, FT_Error e) {
  return std::string(what) + " (FreeType error " + std::to_string(e) + ")";
}

}  // namespace

std::unique_ptr<FontFace> FontFace::Open(const std::string& path, std::string& error) {
  std::unique_ptr<FontFace> f(new FontFace());
  std::size_t size = 0;
  void* bytes = SDL_LoadFile(path.c_str(), &size);
  if (!bytes) {
    error = SDL_GetError();
    return nullptr;
  }
  const auto* begin = static_cast<const std::uint8_t*>(bytes);
  f->file_.assign(begin, begin + size);
  SDL_free(bytes);
  if (FT_Error e = FT_Init_FreeType(&f->library_)) {
    error = FreeTypeError("FreeType does not start", e);
    f->library_ = nullptr;
    return nullptr;
  }
  if (FT_Error e = FT_New_Memory_Face(f->library_, f->file_.data(),
                                      static_cast<FT_Long>(f->file_.size()), 0, &f->face_)) {
    error = FreeTypeError("not a font FreeType reads", e);
    f->face_ = nullptr;
    return nullptr;
  }
  if (!FT_IS_SCALABLE(f->face_)) {
    error = "not an outline font";
    return nullptr;
  }
  if (FT_Error e = FT_Stroker_New(f->library_, &f->stroker_)) {
    error = FreeTypeError("no outlines", e);
    f->stroker_ = nullptr;
    return nullptr;
  }
  return f;
}

FontFace::~FontFace() {
  if (stroker_) FT_Stroker_Done(stroker_);
  if (face_) FT_Done_Face(face_);
  if (library_) FT_Done_FreeType(library_);
}

Coverage FontFace::Render(const std::string& text, int pixels, int outline) {
  // One face serves every size: each text is drawn once and kept, so the size changes seldom.
  if (pixels <= 0 || FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(pixels) * 64, 72, 72))
    return {};
  const FT_Fixed yScale = face_->size->metrics.y_scale;
  // Pairs move by the font's kerning table where it has one. The game's font has none: it
  // kerns only in its OpenType layout tables, for the Latin script, which the game's texts
  // have never been laid out with; its lines keep the widths they were designed with.
  const bool kerned = FT_HAS_KERNING(face_);
  const int ascent = Ceil26(FT_MulFix(face_->ascender, yScale));
  const int height = Ceil26(FT_MulFix(face_->ascender - face_->descender, yScale));

  // Where each letter goes. The pen moves by the hinted advances, which are whole pixels, and
  // by the kerning, which is not: a letter is drawn at the pixel its pen falls in.
  std::vector<Placed> line;
  FT_Pos pen = 0;
  FT_UInt previous = 0;
  bool first = true;
  for (const char32_t c : DecodeUtf8(text)) {
    const FT_UInt index = FT_Get_Char_Index(face_, c);
    if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT)) continue;
    if (kerned && !first) {
      FT_Vector k{0, 0};
      if (!FT_Get_Kerning(face_, previous, index, FT_KERNING_UNFITTED, &k)) pen += k.x;
    }
    const FT_Glyph_Metrics& m = face_->glyph->metrics;
    FT_Glyph copy = nullptr;
    if (FT_Get_Glyph(face_->glyph, &copy)) continue;
    Placed p;
    p.glyph.reset(copy);
    p.pen = pen;
    p.left = Floor26(m.horiBearingX);
    p.width = Ceil26(m.horiBearingX + m.width) - p.left;
    p.top = Floor26(m.horiBearingY);
    p.rows = Ceil26(m.height);
    line.push_back(std::move(p));
    pen += m.horiAdvance;
    previous = index;
    first = false;
  }

  // The picture: from the left edge of the leftmost ink (or the pen's start) to the right
  // edge of the rightmost ink (or the pen's end), and from the ascender (or a taller letter's
  // top) to the descender (or a deeper letter's bottom); rows measured down from the top.
  int minX = 0, maxX = 0, minY = 0, maxY = height;
  for (const Placed& p : line) {
    const int x = Floor26(p.pen) + p.left, y = ascent - p.top;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x + p.width);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y + p.rows);
  }
  maxX = std::max(maxX, Floor26(pen));
  if (maxX - minX <= 0) return {};
  Coverage out;
  out.w = maxX - minX + 2 * outline;
  out.h = maxY - minY + 2 * outline;
  out.alpha.assign(static_cast<std::size_t>(out.w) * out.h, 0);
  const int originX = outline - minX, originY = outline - minY + ascent;  // the pen's start

  if (outline > 0)
    FT_Stroker_Set(stroker_, static_cast<FT_Fixed>(outline) * 64, FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);
  for (Placed& p : line) {
    FT_Glyph g = p.glyph.release();
    // Both sides of each contour stroked: a ring that the letters drawn over it fill in.
    if (outline > 0 && g->format == FT_GLYPH_FORMAT_OUTLINE) FT_Glyph_Stroke(&g, stroker_, 1);
    const FT_Error e = FT_Glyph_To_Bitmap(&g, FT_RENDER_MODE_NORMAL, nullptr, 1);
    p.glyph.reset(g);
    if (e || g->format != FT_GLYPH_FORMAT_BITMAP) continue;
    const auto* bg = reinterpret_cast<const FT_BitmapGlyphRec*>(g);
    const FT_Bitmap& bm = bg->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) continue;
    const int x0 = originX + Floor26(p.pen) + bg->left, y0 = originY - bg->top;
    for (int row = 0; row < static_cast<int>(bm.rows); ++row) {
      const int y = y0 + row;
      if (y < 0 || y >= out.h) continue;
      const std::uint8_t* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
      std::uint8_t* dst = out.alpha.data() + static_cast<std::size_t>(y) * out.w;
      for (int col = 0; col < static_cast<int>(bm.width); ++col) {
        const int x = x0 + col;
        // Letters that overlap keep the stronger coverage of the two.
        if (x >= 0 && x < out.w) dst[x] = std::max(dst[x], src[col]);
      }
    }
  }
  return out;
}

}  // namespace spud
