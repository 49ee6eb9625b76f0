// Text labels: each text is rendered once per pixel size (FontFace, over FreeType) and kept as
// two textures, the white letters (tinted by the label's colour) and a soft dark outline.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/sdl/font_face.hpp"

namespace spud {

class Log;

// A rendered text: letters and outline; `pad` is the outline's width in pixels.
struct TextImage {
  SDL_Texture* letters = nullptr;
  SDL_Texture* outline = nullptr;
  int w = 0, h = 0;  // size of the letters texture
  int pad = 0;
  explicit operator bool() const { return letters != nullptr; }
};

class TextCache {
 public:
  // The font every label uses, relative to the asset folder.
  static constexpr const char* kFontFile = "fonts/DejaVuSans-Bold.ttf";

  // Texts drawn with the font of the asset folder `assetRoot`.
  TextCache(SDL_Renderer* renderer, const std::string& assetRoot);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  void SetLog(Log* log) { log_ = log; }
  // The text at a font size of `pixels` (rounded), with an outline when `outlined`.
  TextImage Get(const std::string& text, float pixels, bool outlined);
  // Ends a frame: texts unused for a few seconds are freed.
  void EndFrame();

 private:
  struct Entry {
    TextImage image;
    unsigned long lastUsed = 0;
  };
  // The font, opened at the first text; nothing when it cannot be (said once in the log).
  FontFace* Face();

  SDL_Renderer* renderer_;
  std::string fontPath_;
  Log* log_ = nullptr;
  bool failed_ = false;
  unsigned long frame_ = 0;
  std::unique_ptr<FontFace> face_;
  std::map<std::tuple<std::string, int, bool>, Entry> texts_;
};

}  // namespace spud
