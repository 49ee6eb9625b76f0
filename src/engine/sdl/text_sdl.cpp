/*
 * Turns label strings into tinted-ready textures and reuses them from frame to frame. Get looks a
 * text up by its string, rounded size and outline flag, and only a miss opens the font, renders
 * coverage and uploads it. Each hit stamps the current frame, which EndFrame advances and compares
 * to free stale entries. The cache owns the textures, so callers must not destroy them or hold
 * them past EndFrame.
 */
#include "engine/sdl/text_sdl.hpp"

#include <algorithm>
#include <cmath>

#include "engine/services.hpp"

namespace spud {

namespace {
constexpr unsigned long kUnusedFrames = 300;

// A white picture with the coverage as its alpha, as a texture drawn blended and smoothly
// scaled.
SDL_Texture* ToTexture(SDL_Renderer* r, const Coverage& c) {
  if (c.empty()) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  for (int y = 0; y < c.h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < c.w; ++x) row[x] = Uint32{c.at(x, y)} << 24 | 0x00FFFFFFu;
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  SDL_FreeSurface(s);
  if (t) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  }
  return t;
}
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, const std::string& assetRoot)
    : renderer_(renderer), fontPath_(assetRoot + "/" + kFontFile) {}

// Must run before the renderer is destroyed, because that frees its textures too.
TextCache::~TextCache() {
  for (auto& [key, e] : texts_) {
    SDL_DestroyTexture(e.image.letters);
    if (e.image.outline) SDL_DestroyTexture(e.image.outline);
  }
}

FontFace* TextCache::Face() {
  if (face_ || failed_) return face_.get();
  std::string why;
  face_ = FontFace::Open(fontPath_, why);
  if (!face_) {
    failed_ = true;
    if (log_) log_->Error("Font " + fontPath_ + " cannot be opened (texts are not drawn): " + why);
  }
  return face_.get();
}

TextImage TextCache::Get(const std::string& text, float pixels, bool outlined) {
  if (text.empty()) return {};
  // A request for 23.6 gives 24, while 2 gives 6 and 500 gives 300, so the image may differ from
  // the size asked for.
  const int size = std::clamp(static_cast<int>(std::lround(pixels)), 6, 300);
  auto key = std::make_tuple(text, size, outlined);
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    Entry e;
    FontFace* face = Face();
    if (!face) return {};
    const Coverage letters = face->Render(text, size, 0);
    e.image.w = letters.w;
    e.image.h = letters.h;
    e.image.letters = ToTexture(renderer_, letters);
    // Nothing is stored on failure, so the next call tries again.
    if (!e.image.letters) return {};
    if (outlined) {
      // Size 40 gets a 4 pixel outline; sizes below 18 get 1.
      const int pad = std::max(1, size / 9);
      e.image.outline = ToTexture(renderer_, face->Render(text, size, pad));
      if (e.image.outline) e.image.pad = pad;
    }
    it = texts_.emplace(std::move(key), e).first;
  }
  it->second.lastUsed = frame_;
  return it->second.image;
}

void TextCache::EndFrame() {
  ++frame_;
  // A text last used in frame 100 survives the sweep at 360 (260 frames) and goes at 420 (320).
  if (frame_ % 60 != 0) return;
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (frame_ - it->second.lastUsed > kUnusedFrames) {
      SDL_DestroyTexture(it->second.image.letters);
      if (it->second.image.outline) SDL_DestroyTexture(it->second.image.outline);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace spud
