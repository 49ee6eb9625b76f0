// Texts drawn with FreeType: the characters read from UTF-8, the sizes of a rendered line (the
// height the font's ascender to descender, the width the advances), the letters' ink where it
// belongs, the outline around it, kerning, and the cache of rendered texts.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/sdl/font_face.hpp"
#include "engine/sdl/text_sdl.hpp"
#include "engine/services.hpp"
#include "engine/utf8.hpp"

namespace spud {
namespace {

const std::string kAssets = std::string(SPUD_TEST_DIR) + "/../assets";
const std::string kFont = kAssets + "/" + TextCache::kFontFile;
// The game's font with a kerning table of one pair, A then V, at -300 of 2048 units a em.
const std::string kKernedFont =
    std::string(SPUD_TEST_DIR) + "/fixtures/kerned_font/DejaVuSans-Bold-kerned.ttf";

// The game's font's vertical metrics (its 'hhea' table), in units of 2048 a em.
constexpr int kUnitsPerEm = 2048, kAscender = 1901, kDescender = -483;

int CeilPixels(int units, int pixels) {
  return static_cast<int>(std::ceil(static_cast<double>(units) * pixels / kUnitsPerEm));
}

// ---- UTF-8 ----

TEST(Utf8, WellFormedCharactersAreReadAndEveryBadByteIsOneReplacement) {
  constexpr char32_t R = kReplacementCharacter;
  struct Case {
    const char* what;
    std::string text;
    std::vector<char32_t> expected;
  };
  const Case cases[] = {
      {"ASCII", "Az 9", {'A', 'z', ' ', '9'}},
      {"two bytes", "\xC3\xA9t\xC3\xA9", {0xE9, 't', 0xE9}},
      {"three bytes", "\xE2\x82\xAC", {0x20AC}},
      {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
      {"stray continuation bytes",
       "a\x80\xBF"
       "b",
       {'a', R, R, 'b'}},
      {"cut short at the end", "a\xE2\x82", {'a', R, R}},
      {"cut short by a letter", "\xE2(b", {R, '(', 'b'}},
      {"overlong slash", "\xC0\xAF", {R, R}},
      {"overlong in three bytes", "\xE0\x80\xAF", {R, R, R}},
      {"surrogate", "\xED\xA0\x80", {R, R, R}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
      {"no lead at all", "\xFF\xFE", {R, R}},
      {"byte order mark left out", "\xEF\xBB\xBFOK", {'O', 'K'}},
      {"nothing", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.text), c.expected) << c.what;
}

// ---- A rendered line ----

struct Ink {
  int left = 0, top = 0, right = -1, bottom = -1;  // the box of pixels over `threshold`
  long sum = 0;                                    // all the coverage
};

Ink InkOf(const Coverage& c, int threshold = 0) {
  Ink ink;
  ink.left = c.w;
  ink.top = c.h;
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const int a = c.at(x, y);
      ink.sum += a;
      if (a <= threshold) continue;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  return ink;
}

std::unique_ptr<FontFace> Open(const std::string& path) {
  std::string error;
  auto face = FontFace::Open(path, error);
  EXPECT_TRUE(face) << error;
  return face;
}

TEST(FontFace, EveryLineIsTheFontsHeightAndAsWideAsItsAdvancesWithInkOnlyForLetters) {
  auto face = Open(kFont);
  ASSERT_TRUE(face);
  constexpr int kSize = 48;
  const int height = CeilPixels(kAscender - kDescender, kSize);
  const Coverage a = face->Render("A", kSize, 0), v = face->Render("V", kSize, 0);
  const Coverage box = face->Render("\xE2\x98\x83", kSize, 0);  // a snowman: not in the font
  struct Case {
    const char* what;
    std::string text;
    bool ink;
  };
  const Case cases[] = {
      {"plain ASCII", "Spudworks 2!", true},
      {"a pair other fonts kern", "AV", true},
      {"invalid UTF-8 among letters", "A\xFF\xC0V", true},
      {"a letter the font lacks", "A\xE2\x98\x83V", true},
      {"accents and the euro", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", true},
      {"only spaces", "   ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Coverage img = face->Render(c.text, kSize, 0);
    ASSERT_FALSE(img.empty());
    EXPECT_EQ(img.h, height);
    const Ink ink = InkOf(img);
    EXPECT_EQ(ink.sum > 0, c.ink);
    // Ink stays inside the picture's sides (what sticks out of the advances widens it).
    if (c.ink) {
      EXPECT_GE(ink.left, 0);
      EXPECT_LT(ink.right, img.w);
    }
  }
  // The game's font has no kerning table: a pair is as wide as its letters side by side, as
  // far as their ink stays within their advances (A and V both fill theirs).
  EXPECT_EQ(face->Render("AV", kSize, 0).w, a.w + v.w);
  // A bad byte and a letter the font lacks both take the font's missing-letter glyph: in the
  // cut-down font, a blank as wide as a box would be.
  EXPECT_EQ(face->Render("A\xFF"
                         "V",
                         kSize, 0)
                .w,
            a.w + box.w + v.w);
  EXPECT_EQ(face->Render("A\xE2\x98\x83V", kSize, 0).w, a.w + box.w + v.w);
  EXPECT_GT(box.w, kSize / 3);
  EXPECT_EQ(InkOf(box).sum, 0);
  EXPECT_TRUE(face->Render("", kSize, 0).empty());
}

TEST(FontFace, LettersSitOnTheBaselineAtTheAscenderAndScaleWithTheSize) {
  auto face = Open(kFont);
  ASSERT_TRUE(face);
  for (const int size : {12, 24, 48, 96}) {
    SCOPED_TRACE(size);
    const int baseline = CeilPixels(kAscender, size);  // rows above it: 0 .. baseline - 1
    const Ink x = InkOf(face->Render("x", size, 0), 64);
    const Ink g = InkOf(face->Render("g", size, 0), 64);
    const Ink h = InkOf(face->Render("h", size, 0), 64);
    EXPECT_EQ(x.bottom, baseline - 1);
    EXPECT_EQ(h.bottom, baseline - 1);
    EXPECT_GT(g.bottom, baseline + size / 8);  // the descender of g
    EXPECT_LT(h.top, x.top - size / 6);        // the ascender of h
    // An x about half the em high (DejaVu's x-height is 1120 of 2048).
    EXPECT_NEAR(x.bottom - x.top + 1, size * 1120.0 / kUnitsPerEm, 1.5);
  }
}

TEST(FontFace, TheOutlineIsLargerByItsWidthOnEverySideAndRingsTheLetters) {
  auto face = Open(kFont);
  ASSERT_TRUE(face);
  for (const char* text : {"Hi!", "AV", "Loading\xE2\x80\xA6", " "}) {
    for (const int size : {12, 36, 90}) {
      SCOPED_TRACE(std::string(text) + " at " + std::to_string(size));
      const int pad = std::max(1, size / 9);
      const Coverage letters = face->Render(text, size, 0);
      const Coverage outline = face->Render(text, size, pad);
      EXPECT_EQ(outline.w, letters.w + 2 * pad);
      EXPECT_EQ(outline.h, letters.h + 2 * pad);
      const Ink l = InkOf(letters, 0), o = InkOf(outline, 0);
      if (l.sum == 0) {
        EXPECT_EQ(o.sum, 0);
        continue;
      }
      // The letters' ink, moved by the pad into the outline picture, grown by the pad.
      EXPECT_NEAR(o.left, l.left + pad - pad, 1);
      EXPECT_NEAR(o.right, l.right + pad + pad, 1);
      EXPECT_NEAR(o.top, l.top + pad - pad, 1);
      EXPECT_NEAR(o.bottom, l.bottom + pad + pad, 1);
      // The ring covers the letters' edges: where a letter is half inked, so is the outline.
      int edges = 0, covered = 0;
      for (int y = 0; y < letters.h; ++y)
        for (int x = 0; x < letters.w; ++x) {
          const int a = letters.at(x, y);
          if (a < 96 || a > 160) continue;
          ++edges;
          covered += outline.at(x + pad, y + pad) > 128;
        }
      EXPECT_GE(covered, edges * 9 / 10);
    }
  }
}

TEST(FontFace, PairsInTheFontsKerningTableAreDrawnCloser) {
  auto plain = Open(kFont), kerned = Open(kKernedFont);
  ASSERT_TRUE(plain && kerned);
  for (const int size : {20, 48, 100}) {
    SCOPED_TRACE(size);
    const double closer = 300.0 * size / kUnitsPerEm;
    EXPECT_NEAR(plain->Render("AV", size, 0).w - kerned->Render("AV", size, 0).w, closer, 1);
    // Only that pair, in that order.
    EXPECT_EQ(kerned->Render("VA", size, 0).w, plain->Render("VA", size, 0).w);
    EXPECT_EQ(kerned->Render("AA", size, 0).w, plain->Render("AA", size, 0).w);
    // The outline follows the letters.
    const int pad = std::max(1, size / 9);
    EXPECT_EQ(kerned->Render("AV", size, pad).w, kerned->Render("AV", size, 0).w + 2 * pad);
  }
}

TEST(FontFace, WhatIsNotAFontIsAnErrorAndNoFace) {
  for (const std::string& path : {kAssets + "/fonts/README.md", kAssets + "/fonts/nothing.ttf"}) {
    std::string error;
    EXPECT_FALSE(FontFace::Open(path, error)) << path;
    EXPECT_FALSE(error.empty()) << path;
  }
}

// ---- The cache of rendered texts ----

struct SoftwareScreen {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  SoftwareScreen() {
    EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    renderer = SDL_CreateSoftwareRenderer(surface);
  }
  ~SoftwareScreen() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
};

TEST(TextCache, ATextIsRenderedOncePerPixelSizeAndItsOutlineIsLargerByThePad) {
  SoftwareScreen screen;
  TextCache cache(screen.renderer, kAssets);
  const TextImage a = cache.Get("Hi!", 20.2f, true);
  ASSERT_TRUE(a);
  EXPECT_EQ(cache.Get("Hi!", 19.8f, true).letters, a.letters);  // the same 20 pixels
  EXPECT_NE(cache.Get("Hi!", 21, true).letters, a.letters);
  EXPECT_EQ(a.pad, 2);  // a ninth of the size
  int w = 0, h = 0, ow = 0, oh = 0;
  SDL_QueryTexture(a.letters, nullptr, nullptr, &w, &h);
  SDL_QueryTexture(a.outline, nullptr, nullptr, &ow, &oh);
  EXPECT_EQ(w, a.w);
  EXPECT_EQ(h, a.h);
  EXPECT_EQ(h, CeilPixels(kAscender - kDescender, 20));
  EXPECT_EQ(ow, w + 2 * a.pad);
  EXPECT_EQ(oh, h + 2 * a.pad);
  const TextImage plain = cache.Get("Hi!", 20, false);
  EXPECT_FALSE(plain.outline);
  EXPECT_EQ(plain.w, a.w);
  EXPECT_FALSE(cache.Get("", 20, false));
}

TEST(TextCache, AFontThatCannotBeOpenedIsSaidOnceAndDrawsNoText) {
  SoftwareScreen screen;
  Log log;
  TextCache cache(screen.renderer, std::string(SPUD_TEST_DIR) + "/fixtures/no_such_folder");
  cache.SetLog(&log);
  for (const float size : {12.0f, 30.0f, 30.0f})
    for (const bool outlined : {false, true}) EXPECT_FALSE(cache.Get("Hi!", size, outlined));
  int errors = 0;
  for (const auto& line : log.lines()) {
    if (line.level != LogLevel::Error) continue;
    ++errors;
    EXPECT_NE(line.text.find("DejaVuSans-Bold.ttf cannot be opened (texts are not drawn)"),
              std::string::npos)
        << line.text;
  }
  EXPECT_EQ(errors, 1);
}

}  // namespace
}  // namespace spud
