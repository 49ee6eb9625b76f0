#include "engine/sdl/text_sdl.hpp"

#include <algorithm>
#include <cmath>

#include "engine/services.hpp"

namespace spud {

namespace {
constexpr unsigned long kUnusedFrames = 300;

SDL_Texture* ToTexture(SDL_Renderer* r, SDL_Surface* s) {
  if (!s) return nullptr;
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
    : renderer_(renderer), fontPath_(assetRoot + "/" + kFontFile) {
  ready_ = TTF_Init() == 0;
}

TextCache::~TextCache() {
  for (auto& [key, e] : texts_) {
    SDL_DestroyTexture(e.image.letters);
    if (e.image.outline) SDL_DestroyTexture(e.image.outline);
  }
  for (auto& [key, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (ready_) TTF_Quit();
}

TTF_Font* TextCache::Font(int size, int outline) {
  auto key = std::make_pair(size, outline);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = ready_ ? TTF_OpenFont(fontPath_.c_str(), size) : nullptr;
  if (!f && !failed_) {
    failed_ = true;
    if (log_)
      log_->Error("Font " + fontPath_ +
                  " cannot be opened (texts are not drawn): " + TTF_GetError());
  }
  if (f && outline > 0) TTF_SetFontOutline(f, outline);
  fonts_[key] = f;
  return f;
}

TextImage TextCache::Get(const std::string& text, float pixels, bool outlined) {
  if (text.empty()) return {};
  const int size = std::clamp(static_cast<int>(std::lround(pixels)), 6, 300);
  auto key = std::make_tuple(text, size, outlined);
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    Entry e;
    TTF_Font* font = Font(size, 0);
    if (!font) return {};
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    if (!s) return {};
    e.image.w = s->w;
    e.image.h = s->h;
    e.image.letters = ToTexture(renderer_, s);
    if (outlined) {
      const int pad = std::max(1, size / 9);
      if (TTF_Font* of = Font(size, pad)) {
        e.image.outline = ToTexture(renderer_, TTF_RenderUTF8_Blended(of, text.c_str(), white));
        e.image.pad = pad;
      }
    }
    if (!e.image.letters) return {};
    it = texts_.emplace(std::move(key), e).first;
  }
  it->second.lastUsed = frame_;
  return it->second.image;
}

void TextCache::EndFrame() {
  ++frame_;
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
