#include "engine/sdl/textures.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/services.hpp"

namespace spud {

namespace {

// Frames a texture may stay unused before it is freed (about five seconds at 60 fps).
constexpr unsigned long kUnusedFrames = 300;

// The soft particle shapes, white so that the particle's colour tints them.
const char* ShapeSvg(const std::string& shape) {
  if (shape == "circle")
    return R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
<defs><radialGradient id="g" cx="32" cy="32" r="32" gradientUnits="userSpaceOnUse">
<stop offset="0" stop-color="#ffffff" stop-opacity="1"/>
<stop offset="0.55" stop-color="#ffffff" stop-opacity="0.95"/>
<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient></defs>
<circle cx="32" cy="32" r="32" fill="url(#g)"/></svg>)svg";
  if (shape == "star")
    return R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
<path d="M32 3 L40.5 22.5 L61 24.5 L45.5 38.5 L50 59 L32 48.5 L14 59 L18.5 38.5 L3 24.5 L23.5 22.5 Z"
 fill="#ffffff" stroke="#ffffff" stroke-opacity="0.45" stroke-width="4" stroke-linejoin="round"/>
</svg>)svg";
  if (shape == "drop")
    return R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="64" viewBox="0 0 48 64">
<path d="M24 3 C30 18 44 30 44 42 C44 53 35 61 24 61 C13 61 4 53 4 42 C4 30 18 18 24 3 Z"
 fill="#ffffff" stroke="#ffffff" stroke-opacity="0.4" stroke-width="3"/></svg>)svg";
  if (shape == "confetti")
    return R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="40" viewBox="0 0 64 40">
<rect x="3" y="3" width="58" height="34" rx="9" fill="#ffffff"/></svg>)svg";
  return nullptr;
}

bool EndsWith(const std::string& s, const char* tail) {
  const std::size_t n = std::char_traits<char>::length(tail);
  if (s.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i]) return false;
  return true;
}

Picture ToPicture(SDL_Renderer* r, SDL_Surface* s) {
  Picture p;
  if (!s) return p;
  p.texture = SDL_CreateTextureFromSurface(r, s);
  p.w = s->w;
  p.h = s->h;
  SDL_FreeSurface(s);
  if (p.texture) {
    SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
  }
  return p;
}

}  // namespace

ArtCache::ArtCache(SDL_Renderer* renderer, std::string assetRoot)
    : renderer_(renderer), collections_(std::move(assetRoot)) {}

ArtCache::~ArtCache() {
  for (auto& [key, e] : textures_) SDL_DestroyTexture(e.picture.texture);
  for (auto& [key, p] : shapes_)
    if (p.texture) SDL_DestroyTexture(p.texture);
}

int ArtCache::Bucket(float pixels) {
  if (!(pixels > 8)) return 8;
  if (pixels >= 4096) return 4096;
  const float steps = std::ceil(std::log2(pixels) * 4 - 1e-3f);
  return std::min(4096, static_cast<int>(std::ceil(std::exp2(steps / 4))));
}

void ArtCache::Fault(const std::string& text) {
  if (!faults_.insert(text).second) return;
  if (log_) log_->Error(text);
}

const std::string* ArtCache::FileBytes(const std::string& path) {
  auto it = files_.find(path);
  if (it != files_.end()) return &it->second;
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::stringstream ss;
  ss << in.rdbuf();
  return &files_.emplace(path, ss.str()).first->second;
}

Picture ArtCache::Rasterise(const std::string& path, int bucket) {
  const std::string* bytes = FileBytes(path);
  if (!bytes) {
    Fault("Art file " + path + " cannot be read");
    return {};
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
  SDL_Surface* s =
      EndsWith(path, ".svg") ? IMG_LoadSizedSVG_RW(rw, bucket, bucket) : IMG_Load_RW(rw, 0);
  SDL_RWclose(rw);
  if (!s) {
    Fault("Art file " + path + " cannot be decoded: " + SDL_GetError());
    return {};
  }
  return ToPicture(renderer_, s);
}

Picture ArtCache::Sprite(const std::string& collection, const std::string& sprite, float pixels) {
  if (collection.empty() || sprite.empty()) return {};
  std::string error;
  const std::string path = collections_.FindArt(collection, sprite, error);
  if (path.empty()) {
    Fault(error);
    return {};
  }
  // A PNG has one size; an SVG is rasterised once per size bucket.
  const bool svg = EndsWith(path, ".svg");
  const int bucket = svg ? Bucket(pixels) : 0;
  auto it = textures_.find(std::make_pair(path, bucket));
  if (it != textures_.end()) {
    it->second.lastUsed = frame_;
    return it->second.picture;
  }
  // Rasterising takes time in proportion to the pixels made. A picture that would take more
  // than what is left of this frame's share stands in with a coarser one of the same file
  // (kept, or made now at a sixteenth of the pixels) and is made in full in a later frame; a
  // frame that has made nothing yet makes one whatever its size. The display's first frame
  // has a sixteenth of the share and makes its stand-ins at a sixty-fourth of the pixels, so
  // that the first picture is on screen at once; the full one follows a frame or two later.
  const bool first = frame_ == 0;
  const long cost = static_cast<long>(bucket) * bucket;
  const bool fits =
      first ? spent_ + cost <= kFrameBudget / 16 : spent_ + cost <= kFrameBudget || spent_ == 0;
  if (svg && !fits) {
    stoodIn_ = true;
    if (Entry* stand = Nearest(path, bucket)) {
      stand->lastUsed = frame_;
      return stand->picture;
    }
    // A stand-in is not counted against the share: it is a small fraction of a picture.
    return Make(path, Bucket(static_cast<float>(bucket) / (first ? 8 : 4)), false);
  }
  return Make(path, bucket, true);
}

Picture ArtCache::Make(const std::string& path, int bucket, bool counted) {
  Entry e;
  e.picture = Rasterise(path, bucket);
  if (!e.picture) return {};
  if (counted) spent_ += static_cast<long>(bucket) * bucket;
  e.lastUsed = frame_;
  return textures_.emplace(std::make_pair(path, bucket), e).first->second.picture;
}

ArtCache::Entry* ArtCache::Nearest(const std::string& path, int bucket) {
  Entry* best = nullptr;
  int bestBucket = 0;
  for (auto it = textures_.lower_bound(std::make_pair(path, 0));
       it != textures_.end() && it->first.first == path; ++it) {
    const int b = it->first.second;
    if (!best || std::abs(b - bucket) < std::abs(bestBucket - bucket)) {
      best = &it->second;
      bestBucket = b;
    }
  }
  return best;
}

Picture ArtCache::Shape(const std::string& shape) {
  auto it = shapes_.find(shape);
  if (it != shapes_.end()) return it->second;
  Picture p;
  if (const char* svg = ShapeSvg(shape)) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg, static_cast<int>(std::char_traits<char>::length(svg)));
    p = ToPicture(renderer_, IMG_LoadSizedSVG_RW(rw, 96, 96));
    SDL_RWclose(rw);
  }
  if (!p) Fault("Particle shape \"" + shape + "\" cannot be drawn");
  shapes_[shape] = p;
  return p;
}

void ArtCache::EndFrame() {
  ++frame_;
  spent_ = 0;
  lastFrameWhole_ = !stoodIn_;
  stoodIn_ = false;
  if (frame_ % 60 != 0) return;
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frame_ - it->second.lastUsed > kUnusedFrames) {
      SDL_DestroyTexture(it->second.picture.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace spud
