#include "engine/sdl/textures.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/file_bytes.hpp"
#include "engine/object.hpp"
#include "engine/services.hpp"
#include "engine/world.hpp"

namespace spud {

namespace {

// Seconds a texture may stay unused before it is freed: what a camera pan left behind, a
// shrunk-away sprite or a machine that has gone goes soon. A frame of a looping clip stays
// unused for as long again as 1.25 rounds of the clip (stage 4's caption nudges between two
// pictures, each away 0.4 s; stage 3's water comes round every 0.67 s). Ages are in seconds,
// not frames, so that a 120 Hz screen keeps what a 60 Hz one keeps.
constexpr double kUnusedSeconds = 0.4;
constexpr double kUnusedRounds = 1.25;
// A tile of a large picture goes sooner: it is out of view (a camera pan moves along a
// backdrop or a belt) or hidden, and making one again is a small part of a frame's share.
constexpr double kUnusedTileSeconds = 0.1;
// Frames between looks for textures unused that long.
constexpr unsigned long kSweepFrames = 5;
// Seconds after which a size of a picture the frame did not draw goes while another size of it
// is drawn (a pulse between two sizes visits both more often).
constexpr double kOldSizeSeconds = 0.25;
// Seconds a new size of a picture that has a size near it is asked for before it is made: a
// tween passes through a size in a frame or two, and the near size is drawn meanwhile.
constexpr double kSettleSeconds = 0.1;
// How far (as a ratio of the longer side) a size drawn in place of another may be.
constexpr float kNearSize = 1.19f;
// How much larger (as a ratio of the longer side) a made size of a large picture may be to be
// drawn, scaled down, where a new size would be made: a tenth, two of the fine size steps.
constexpr float kLargerDrawn = 1.1f;
// Stand-ins are made at most this big: quick to make, and small beside what they stand for.
constexpr int kStandInMax = 512;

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

SDL_Texture* ToTexture(SDL_Renderer* r, SDL_Surface* s) {
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  if (t) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  }
  return t;
}

Picture ToPicture(SDL_Renderer* r, SDL_Surface* s) {
  Picture p;
  if (!s) return p;
  p.texture = ToTexture(r, s);
  p.w = s->w;
  p.h = s->h;
  SDL_FreeSurface(s);
  return p;
}

// The box [x0, x1) x [y0, y1) of a 32-bit surface's pixels that are not fully transparent
// (all of it for a surface without alpha); false when every pixel is.
bool PaintedBox(SDL_Surface* s, int& x0, int& y0, int& x1, int& y1) {
  x0 = 0, y0 = 0, x1 = s->w, y1 = s->h;
  if (s->format->BytesPerPixel != 4 || !s->format->Amask) return true;
  const Uint32 mask = s->format->Amask;
  x0 = s->w, y0 = s->h, x1 = 0, y1 = 0;
  for (int y = 0; y < s->h; ++y) {
    const Uint32* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    int first = 0;
    while (first < s->w && !(row[first] & mask)) ++first;
    if (first == s->w) continue;
    int last = s->w;
    while (!(row[last - 1] & mask)) --last;
    x0 = std::min(x0, first);
    x1 = std::max(x1, last);
    y0 = std::min(y0, y);
    y1 = y + 1;
  }
  return x1 > x0;
}

// The part [x, x + w) x [y, y + h) of a 32-bit surface, sharing its pixels.
SDL_Surface* PartOf(SDL_Surface* s, int x, int y, int w, int h) {
  return SDL_CreateRGBSurfaceWithFormatFrom(
      static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel, w, h,
      s->format->BitsPerPixel, s->pitch, s->format->format);
}

// The longest run of rows of a part of a 32-bit surface that are fully opaque across the
// part's width: [first, last) in the part's rows.
void OpaqueRows(SDL_Surface* s, int x, int y, int w, int h, int& first, int& last) {
  first = last = 0;
  if (s->format->BytesPerPixel != 4 || !s->format->Amask) return;
  const Uint32 mask = s->format->Amask;
  int start = -1;
  for (int j = 0; j <= h; ++j) {
    bool full = j < h && y + j < s->h;
    if (full) {
      const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                          (y + j) * s->pitch);
      for (int i = x; i < x + w && i < s->w && full; ++i) full = (row[i] & mask) == mask;
    }
    if (full && start < 0) start = j;
    if (!full && start >= 0) {
      if (j - start > last - first) first = start, last = j;
      start = -1;
    }
  }
}

// The value of attribute `name` inside a start tag; false when it has none.
bool Attribute(const std::string& tag, const char* name, std::string& value) {
  const std::string key = std::string(" ") + name + "=";
  std::size_t at = 0;
  while ((at = tag.find(key, at)) != std::string::npos) {
    const std::size_t q = at + key.size();
    if (q < tag.size() && (tag[q] == '"' || tag[q] == '\'')) {
      const std::size_t close = tag.find(tag[q], q + 1);
      if (close == std::string::npos) return false;
      value = tag.substr(q + 1, close - q - 1);
      return true;
    }
    at = q;
  }
  return false;
}

// A plain number of pixels ("2520" or "2520px"); false for other units or none.
bool Pixels(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || !(out > 0)) return false;
  const std::string unit(end);
  return unit.empty() || unit == "px";
}

// Replaces (or adds) an attribute's value in a start tag.
void SetAttribute(std::string& tag, const char* name, const std::string& value) {
  const std::string key = std::string(" ") + name + "=\"";
  const std::size_t at = tag.find(key);
  if (at != std::string::npos) {
    const std::size_t close = tag.find('"', at + key.size());
    if (close != std::string::npos) {
      tag.replace(at + key.size(), close - at - key.size(), value);
      return;
    }
  }
  tag.insert(4, key + value + "\"");  // after "<svg"
}

std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  return buf;
}

std::uint32_t NextCacheId() {
  static std::uint32_t next = 0;
  return ++next;
}

}  // namespace

UvRect ArtCache::Level::TileUv(int col, int row) const {
  const float x0 = static_cast<float>(std::min(w, col * kTile));
  const float x1 = static_cast<float>(std::min(w, (col + 1) * kTile));
  const float y0 = static_cast<float>(std::min(h, row * kTile));
  const float y1 = static_cast<float>(std::min(h, (row + 1) * kTile));
  if (whole() || w <= 0 || h <= 0) return {};
  return {x0 / w, y0 / h, x1 / w, y1 / h};
}

ArtCache::ArtCache(SDL_Renderer* renderer, std::string assetRoot, long budgetBytes, bool tiles)
    : renderer_(renderer),
      collections_(std::move(assetRoot)),
      budget_(budgetBytes),
      tiles_(tiles),
      id_(NextCacheId()) {}

ArtCache::~ArtCache() {
  for (File& f : files_) FreeLevelsOf(f);
  for (auto& [key, p] : shapes_)
    if (p.texture) SDL_DestroyTexture(p.texture);
}

int ArtCache::Bucket(float pixels) {
  if (!(pixels > 8)) return 8;
  if (pixels >= 8192) return 8192;
  const float steps = std::ceil(std::log2(pixels) * 4 - 1e-3f);
  return std::min(8192, static_cast<int>(std::ceil(std::exp2(steps / 4))));
}

int ArtCache::FineBucket(float pixels) {
  if (!(pixels > 8)) return 8;
  if (pixels >= 8192) return 8192;
  const float steps = std::ceil(std::log2(pixels) * 16 - 1e-3f);
  return std::min(8192, static_cast<int>(std::ceil(std::exp2(steps / 16))));
}

void ArtCache::Fault(const std::string& text) {
  if (!faults_.insert(text).second) return;
  if (log_) log_->Error(text);
}

// ---- Names ----

int ArtCache::FileNumber(const std::string& path) {
  auto it = paths_.find(path);
  if (it != paths_.end()) return it->second;
  File f;
  f.path = path;
  f.svg = EndsWith(path, ".svg");
  files_.push_back(std::move(f));
  const int n = static_cast<int>(files_.size()) - 1;
  paths_.emplace(path, n);
  return n;
}

int ArtCache::Lookup(const std::string& collection, const std::string& sprite) {
  ++lookups_;
  if (collection.empty() || sprite.empty()) return -1;
  auto key = std::make_pair(collection, sprite);
  auto it = names_.find(key);
  if (it != names_.end()) return it->second;
  std::string error;
  const std::string path = collections_.FindArt(collection, sprite, error);
  if (path.empty()) Fault(error);
  const int n = path.empty() ? -1 : FileNumber(path);
  names_.emplace(std::move(key), n);
  return n;
}

int ArtCache::Resolve(ArtRef& ref, const std::string& collection, const std::string& sprite) {
  if (ref.cache == id_ && ref.sprite == sprite && ref.collection == collection) return ref.file;
  ref.file = Lookup(collection, sprite);
  ref.collection = collection;
  ref.sprite = sprite;
  ref.cache = id_;
  return ref.file;
}

int ArtCache::ResolveShape(ArtRef& ref, const std::string& shape) {
  // The shape "c/s" is the reference's names with a slash between: compared without a copy.
  const std::size_t c = ref.collection.size();
  if (ref.cache == id_ && shape.size() == c + 1 + ref.sprite.size() &&
      shape.compare(0, c, ref.collection) == 0 && shape[c] == '/' &&
      shape.compare(c + 1, std::string::npos, ref.sprite) == 0)
    return ref.file;
  std::string collection, sprite;
  if (!SplitSpriteShape(shape, collection, sprite)) return -1;
  return Resolve(ref, collection, sprite);
}

int ArtCache::Resolve(const std::string& collection, const std::string& sprite) {
  return Lookup(collection, sprite);
}

// ---- Files and sizes ----

bool ArtCache::ReadFile(File& f) {
  if (f.read) return !f.missing;
  f.read = true;
  if (ReadFileBytes(f.path, std::numeric_limits<std::size_t>::max(), f.bytes) != FileBytes::Read) {
    f.missing = true;
    Fault("Art file " + f.path + " cannot be read");
    return false;
  }
  if (!f.svg) return true;
  // The root element's size and viewBox: a tile is the same file with a smaller viewBox.
  SvgRoot& r = f.root;
  r.begin = f.bytes.find("<svg");
  r.end = r.begin == std::string::npos ? r.begin : f.bytes.find('>', r.begin);
  if (r.end == std::string::npos) return true;
  ++r.end;
  const std::string tag = f.bytes.substr(r.begin, r.end - r.begin);
  std::string width, height, box;
  if (!Attribute(tag, "width", width) || !Attribute(tag, "height", height) ||
      !Pixels(width, r.width) || !Pixels(height, r.height))
    return true;
  if (Attribute(tag, "viewBox", box)) {
    // Four numbers apart by spaces or commas.
    const char* at = box.c_str();
    auto num = [&at](double& v) {
      while (*at == ' ' || *at == ',') ++at;
      char* end = nullptr;
      v = std::strtod(at, &end);
      const bool ok = end != at;
      at = end;
      return ok;
    };
    if (!num(r.vx) || !num(r.vy) || !num(r.vw) || !num(r.vh) || !(r.vw > 0) || !(r.vh > 0))
      return true;
    // A viewBox of another shape than the picture would be letterboxed: rasterised whole.
    if (std::fabs(r.vw / r.vh - r.width / r.height) > 1e-3 * r.width / r.height) return true;
  } else {
    r.vw = r.width;
    r.vh = r.height;
  }
  r.ok = true;
  return true;
}

ArtCache::Level* ArtCache::FindLevel(File& f, int bucket, bool onePiece) {
  for (auto& l : f.levels)
    if (l->bucket == bucket && (!onePiece || l->whole())) return l.get();
  return nullptr;
}

ArtCache::Level* ArtCache::NewLevel(int file, int bucket, bool onePiece) {
  File& f = files_[file];
  auto level = std::make_unique<Level>();
  level->file = file;
  level->bucket = bucket;
  level->lastUsed = frame_;
  level->firstUsed = frame_;
  if (f.svg && f.root.ok) {
    // The size SDL_image gives the picture (worked out as it does, in float): the longer
    // side is the bucket.
    const float iw = static_cast<float>(f.root.width), ih = static_cast<float>(f.root.height);
    const float scale = std::min(static_cast<float>(bucket) / iw, static_cast<float>(bucket) / ih);
    level->w = std::max(1, static_cast<int>(std::ceil(iw * scale)));
    level->h = std::max(1, static_cast<int>(std::ceil(ih * scale)));
    const int longer = std::max(level->w, level->h);
    if (tiles_ && !onePiece && longer > kCutAbove) {
      level->cols = (level->w + kTile - 1) / kTile;
      level->rows = (level->h + kTile - 1) / kTile;
      level->cut = longer <= kTileAbove;
    }
  }
  level->tiles.resize(static_cast<std::size_t>(level->cols) * level->rows);
  f.levels.push_back(std::move(level));
  return f.levels.back().get();
}

ArtCache::Level* ArtCache::Get(int file, float pixels, bool onePiece) {
  if (file < 0 || file >= static_cast<int>(files_.size())) return nullptr;
  File& f = files_[file];
  if (!ReadFile(f)) return nullptr;
  // A PNG has one size; an SVG is rasterised once per size bucket.
  int bucket = 0;
  if (f.svg)
    bucket = !tiles_               ? std::min(kWholeMax, Bucket(pixels))
             : pixels > kFineAbove ? FineBucket(pixels)
                                   : Bucket(pixels);
  Level* level = FindLevel(f, bucket, onePiece);
  // A large picture already made a little larger is drawn from that size, scaled down: a
  // sprite that breathes or bounces across a size step, or a second one drawn a little
  // smaller, needs no second texture of it.
  if (!level && tiles_ && f.svg && pixels > kFineAbove) {
    for (auto& l : f.levels) {
      const bool made = l->tiles[0].state != Tile::Unmade || !l->whole();
      if (l->bucket > bucket && l->bucket <= bucket * kLargerDrawn && made &&
          (!onePiece || l->whole()) && (!level || l->bucket < level->bucket))
        level = l.get();
    }
  }
  if (!level) {
    level = NewLevel(file, bucket, onePiece);
    // A picture whose size is not known before it is made (a PNG, an SVG whose root is not
    // understood) is made at once.
    if (level->w == 0 && !MakeTile(*level, 0, true)) {
      f.levels.pop_back();
      return nullptr;
    }
  }
  level->lastUsed = frame_;
  return level;
}

bool ArtCache::Fits(long cost) const {
  // Rasterising takes time in proportion to the pixels made. A frame that has made nothing
  // yet makes one picture or tile whatever its size, except the display's first frame, which
  // has a sixteenth of the share so that the first picture is on screen at once.
  if (frame_ == 0) return spent_ + cost <= kFrameBudget / 16;
  return spent_ == 0 || spent_ + cost <= kFrameBudget;
}

UvRect TexturePart(const UvRect& shown, const UvRect& uv, const UvRect& part) {
  auto tu = [&](float u) {
    return std::clamp(uv.u0 + (u - shown.u0) / (shown.u1 - shown.u0) * (uv.u1 - uv.u0), uv.u0,
                      uv.u1);
  };
  auto tv = [&](float v) {
    return std::clamp(uv.v0 + (v - shown.v0) / (shown.v1 - shown.v0) * (uv.v1 - uv.v0), uv.v0,
                      uv.v1);
  };
  return {tu(part.u0), tv(part.v0), tu(part.u1), tv(part.v1)};
}

namespace {

// The part `r` of a picture (fractions of it) from a stand-in's texture, which shows the
// share `st.shown` of the picture at `st.uv`.
ArtPiece StandInPiece(const ArtCache::Tile& st, UvRect r) {
  const UvRect& s = st.shown;
  const float u0 = std::max(r.u0, s.u0), u1 = std::min(r.u1, s.u1);
  const float v0 = std::max(r.v0, s.v0), v1 = std::min(r.v1, s.v1);
  if (u0 >= u1 || v0 >= v1) return {};
  const float rw = r.u1 - r.u0, rh = r.v1 - r.v0;
  return {st.texture,
          TexturePart(s, st.uv, {u0, v0, u1, v1}),
          {(u0 - r.u0) / rw, (v0 - r.v0) / rh, (u1 - r.u0) / rw, (v1 - r.v0) / rh}};
}

}  // namespace

ArtPiece ArtCache::Piece(Level& level, int col, int row) {
  const int index = row * level.cols + col;
  Tile& t = level.tiles[static_cast<std::size_t>(index)];
  t.lastUsed = frame_;
  level.lastUsed = frame_;
  if (t.state == Tile::Unmade) {
    const TileArea a = AreaOf(level, index);
    const long cost = level.whole() || level.cut ? static_cast<long>(level.w) * level.h
                                                 : static_cast<long>(a.x1 - a.x0) * (a.y1 - a.y0);
    if (!files_[level.file].svg || Fits(cost)) {
      MakeTile(level, index, true);
    } else {
      // A coarser picture of the file shows the same part for now.
      stoodIn_ = true;
      const int coarse =
          Bucket(std::min<float>(kStandInMax, static_cast<float>(level.bucket) / (frame_ ? 4 : 8)));
      Level* stand = StandIn(level.file, coarse, &level);
      if (!stand) return {};
      return StandInPiece(stand->tiles[0], level.TileUv(col, row));
    }
  }
  if (t.state != Tile::Made) return {};
  return {t.texture, t.uv, t.shown};
}

Picture ArtCache::Whole(int file, float pixels) {
  // A large picture wanted as one texture (a particle, say) is made at most at the size past
  // which pictures are tiled.
  Level* level = Get(file, std::min(pixels, static_cast<float>(kTileAbove)), true);
  if (!level) return {};
  if (Level* near = InPlaceOf(*level); near && near->whole()) level = near;
  const ArtPiece p = Piece(*level, 0, 0);
  if (!p.texture) return {};
  return {p.texture, level->w, level->h, p.uv, p.shown};
}

bool ArtCache::Level::ready() const {
  for (const Tile& t : tiles)
    if (t.state == Tile::Unmade) return false;
  return true;
}

ArtCache::Level* ArtCache::InPlaceOf(Level& level) {
  if (SecondsSince(level.firstUsed) >= kSettleSeconds) return nullptr;
  for (const Tile& t : level.tiles)
    if (t.state != Tile::Unmade) return nullptr;
  Level* near = NearSize(level);
  if (!near) return nullptr;
  stoodIn_ = true;
  level.lastUsed = frame_;
  near->lastUsed = frame_;
  return near;
}

ArtCache::Level* ArtCache::NearSize(const Level& level) {
  if (!tiles_ || !files_[level.file].svg) return nullptr;  // offscreen pictures are exact
  Level* best = nullptr;
  float bestRatio = kNearSize;
  for (auto& l : files_[level.file].levels) {
    if (l.get() == &level || !l->drawable()) continue;
    const float a = static_cast<float>(l->bucket), b = static_cast<float>(level.bucket);
    const float ratio = std::max(a, b) / std::max(1.0f, std::min(a, b));
    if (ratio <= bestRatio) {
      bestRatio = ratio;
      best = l.get();
    }
  }
  return best;
}

ArtCache::Level* ArtCache::StandIn(int file, int bucket, const Level* except) {
  File& f = files_[file];
  Level* best = nullptr;
  for (auto& l : f.levels) {
    if (l.get() == except || !l->whole() || l->tiles[0].state != Tile::Made) continue;
    if (!best || std::abs(l->bucket - bucket) < std::abs(best->bucket - bucket)) best = l.get();
  }
  if (!best) {
    // A stand-in is not counted against the share: it is a small fraction of a picture.
    best = FindLevel(f, bucket, true);
    if (!best) best = NewLevel(file, bucket, true);
    if (!best->whole() || (best->tiles[0].state == Tile::Unmade && !MakeTile(*best, 0, false)))
      return nullptr;
    if (best->tiles[0].state != Tile::Made) return nullptr;
  }
  best->lastUsed = frame_;
  best->tiles[0].lastUsed = frame_;
  return best;
}

SDL_Surface* ArtCache::Rasterise(File& f, int bucket, double x, double y, double w, double h) {
  std::string cropped;
  const std::string* text = &f.bytes;
  int tw = bucket, th = bucket;
  if (w > 0) {
    // The tile is the file with its root's viewBox narrowed to the tile's part (in the
    // picture's own units) and its size set to match: SDL_image rasterises just that part,
    // at the same scale as the whole picture.
    const SvgRoot& r = f.root;
    const double scale =
        static_cast<double>(std::min(static_cast<float>(bucket) / static_cast<float>(r.width),
                                     static_cast<float>(bucket) / static_cast<float>(r.height)));
    const double kx = r.vw / r.width, ky = r.vh / r.height;
    // A hair under the tile's size, so that rounding up gives exactly the tile's pixels.
    const double pw = (w - 1e-3) / scale, ph = (h - 1e-3) / scale;
    std::string tag = f.bytes.substr(r.begin, r.end - r.begin);
    SetAttribute(tag, "width", Number(pw));
    SetAttribute(tag, "height", Number(ph));
    SetAttribute(tag, "viewBox",
                 Number(r.vx + x / scale * kx) + " " + Number(r.vy + y / scale * ky) + " " +
                     Number(pw * kx) + " " + Number(ph * ky));
    cropped = f.bytes.substr(0, r.begin) + tag + f.bytes.substr(r.end);
    text = &cropped;
    tw = static_cast<int>(w);
    th = static_cast<int>(h);
  }
  SDL_RWops* rw = SDL_RWFromConstMem(text->data(), static_cast<int>(text->size()));
  SDL_Surface* s = f.svg ? IMG_LoadSizedSVG_RW(rw, tw, th) : IMG_Load_RW(rw, 0);
  SDL_RWclose(rw);
  if (!s) Fault("Art file " + f.path + " cannot be decoded: " + SDL_GetError());
  ++rasterised_;
  return s;
}

bool ArtCache::MakeTile(Level& level, int index, bool counted) {
  File& f = files_[level.file];
  Tile& t = level.tiles[static_cast<std::size_t>(index)];
  t.state = Tile::Failed;
  if (!ReadFile(f)) return false;
  if (level.whole()) {
    SDL_Surface* s = Rasterise(f, level.bucket, 0, 0, 0, 0);
    if (!s) return false;
    level.w = s->w;
    level.h = s->h;
    if (counted) spent_ += static_cast<long>(s->w) * s->h;
    return KeepTile(level, t, s, {0, 0, s->w, s->h, 0, 0, s->w, s->h});
  }
  if (!level.cut) {
    const TileArea a = AreaOf(level, index);
    SDL_Surface* s = Rasterise(f, level.bucket, a.gx0, a.gy0, a.gx1 - a.gx0, a.gy1 - a.gy0);
    if (!s) return false;
    if (counted) spent_ += static_cast<long>(a.x1 - a.x0) * (a.y1 - a.y0);
    return KeepTile(level, t, s, a);
  }
  // A cut picture: rasterised once, and every tile not made yet taken from it.
  SDL_Surface* whole = Rasterise(f, level.bucket, 0, 0, 0, 0);
  if (!whole) {
    for (Tile& u : level.tiles)
      if (u.state == Tile::Unmade) u.state = Tile::Failed;
    return false;
  }
  if (counted) spent_ += static_cast<long>(level.w) * level.h;
  bool ok = true;
  for (std::size_t i = 0; i < level.tiles.size(); ++i) {
    Tile& u = level.tiles[i];
    if (u.state != Tile::Unmade && &u != &t) continue;
    TileArea a = AreaOf(level, static_cast<int>(i));
    // SDL_image's size is the one worked out for the level; should it differ by a pixel, the
    // tiles keep to the pixels there are.
    a.gx1 = std::min(a.gx1, whole->w);
    a.gy1 = std::min(a.gy1, whole->h);
    a.x1 = std::min(a.x1, a.gx1);
    a.y1 = std::min(a.y1, a.gy1);
    if (a.x0 >= a.x1 || a.y0 >= a.y1) {
      u.state = Tile::Empty;
      continue;
    }
    SDL_Surface* s = PartOf(whole, a.gx0, a.gy0, a.gx1 - a.gx0, a.gy1 - a.gy0);
    if (!s) {
      u.state = Tile::Failed;
      ok = false;
      continue;
    }
    ok = KeepTile(level, u, s, a) && ok;
  }
  SDL_FreeSurface(whole);
  return ok && t.state != Tile::Failed;
}

ArtCache::TileArea ArtCache::AreaOf(const Level& level, int index) {
  TileArea a;
  a.x0 = index % level.cols * kTile;
  a.y0 = index / level.cols * kTile;
  a.x1 = std::min(level.w, a.x0 + kTile);
  a.y1 = std::min(level.h, a.y0 + kTile);
  a.gx0 = std::max(0, a.x0 - 1);
  a.gy0 = std::max(0, a.y0 - 1);
  a.gx1 = std::min(level.w, a.x1 + 1);
  a.gy1 = std::min(level.h, a.y1 + 1);
  return a;
}

bool ArtCache::KeepTile(Level& level, Tile& t, SDL_Surface* s, const TileArea& a) {
  File& f = files_[level.file];
  const int x0 = a.x0, y0 = a.y0, x1 = a.x1, y1 = a.y1, gx0 = a.gx0, gy0 = a.gy0;
  // The texture holds only the part of the picture or tile that shows: its painted pixels and
  // the clear pixel around them that smoothing blends their edge with. A pixel more on each
  // side (from a tile's neighbours at its edges) keeps that smoothing as it was across the
  // whole picture. Props have clear corners, and machines are mostly clear tiles around thin
  // legs and beams.
  int px0 = 0, py0 = 0, px1 = 0, py1 = 0;
  const bool painted = PaintedBox(s, px0, py0, px1, py1);
  // In the picture's pixels: the part shown (d) and the texture's part (k).
  const int dx0 = std::max(x0, gx0 + px0 - 1), dy0 = std::max(y0, gy0 + py0 - 1);
  const int dx1 = std::min(x1, gx0 + px1 + 1), dy1 = std::min(y1, gy0 + py1 + 1);
  if (!painted || dx0 >= dx1 || dy0 >= dy1) {
    SDL_FreeSurface(s);
    t.state = Tile::Empty;
    return true;
  }
  const int kx0 = std::max(gx0, dx0 - 1), ky0 = std::max(gy0, dy0 - 1);
  const int kx1 = std::min(gx0 + s->w, dx1 + 1), ky1 = std::min(gy0 + s->h, dy1 + 1);
  if (!level.whole()) {
    int first = 0, last = 0;
    OpaqueRows(s, x0 - gx0, y0 - gy0, x1 - x0, y1 - y0, first, last);
    t.opaqueV0 = static_cast<float>(first) / static_cast<float>(y1 - y0);
    t.opaqueV1 = static_cast<float>(last) / static_cast<float>(y1 - y0);
  }
  if (SDL_Surface* part = PartOf(s, kx0 - gx0, ky0 - gy0, kx1 - kx0, ky1 - ky0)) {
    t.texture = ToTexture(renderer_, part);
    SDL_FreeSurface(part);
  }
  const float kw = static_cast<float>(kx1 - kx0), kh = static_cast<float>(ky1 - ky0);
  t.uv = {(dx0 - kx0) / kw, (dy0 - ky0) / kh, (dx1 - kx0) / kw, (dy1 - ky0) / kh};
  const float tw = static_cast<float>(x1 - x0), th = static_cast<float>(y1 - y0);
  t.shown = {(dx0 - x0) / tw, (dy0 - y0) / th, (dx1 - x0) / tw, (dy1 - y0) / th};
  t.bytes = 4L * (kx1 - kx0) * (ky1 - ky0);
  SDL_FreeSurface(s);
  if (!t.texture) {
    Fault("Art file " + f.path + " cannot be drawn: " + SDL_GetError());
    t.bytes = 0;
    t.state = Tile::Failed;
    return false;
  }
  t.state = Tile::Made;
  t.lastUsed = frame_;
  bytes_ += t.bytes;
  return true;
}

// ---- Freeing ----

void ArtCache::FreeTile(Tile& t) {
  if (t.texture) SDL_DestroyTexture(t.texture);
  bytes_ -= t.bytes;
  t = Tile{};
}

void ArtCache::FreeLevelsOf(File& f) {
  for (auto& l : f.levels)
    for (Tile& t : l->tiles) FreeTile(t);
  f.levels.clear();
}

bool ArtCache::CoveredByLarger(const File& f, const Level& level) const {
  if (!tiles_ || !f.svg || level.bucket <= kFineAbove) return false;
  for (const auto& l : f.levels) {
    if (l->bucket > level.bucket && l->bucket <= level.bucket * kLargerDrawn && l->drawable() &&
        (l->whole() || !level.whole()))
      return true;
  }
  return false;
}

void ArtCache::DropOldSizes(File& f, unsigned long drawn) {
  // Drawn last first. Past the kept sizes, what the frame did not draw goes; while the frame
  // drew a size of the file, so does a kept one it has not drawn for kOldSizeSeconds: what a
  // pop-in or a bounce left behind, which may be a large picture. A size that a made one up to
  // a tenth larger covers goes as soon as a frame does not draw it, since Get draws the larger
  // one in its place (the size a pop-in grew through to the one it settles at).
  std::stable_sort(f.levels.begin(), f.levels.end(),
                   [](const auto& a, const auto& b) { return a->lastUsed > b->lastUsed; });
  const bool drawnNow = f.levels[0]->lastUsed == drawn;
  for (std::size_t i = f.levels.size(); i-- > 1;) {
    const unsigned long used = f.levels[i]->lastUsed;
    if (used == drawn || (i < kSizesKept && !(drawnNow && SecondsSince(used) > kOldSizeSeconds) &&
                          !CoveredByLarger(f, *f.levels[i])))
      continue;
    for (Tile& t : f.levels[i]->tiles) FreeTile(t);
    f.levels.erase(f.levels.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

long ArtCache::fileBytes() const {
  long n = 0;
  for (const File& f : files_) n += static_cast<long>(f.bytes.size());
  return n;
}

int ArtCache::TexturesOf(int file) const {
  if (file < 0 || file >= static_cast<int>(files_.size())) return 0;
  int n = 0;
  for (auto& l : files_[file].levels)
    for (const Tile& t : l->tiles) n += t.state == Tile::Made;
  return n;
}

void ArtCache::KeepOnlyWhatTheSceneUses(const World& world) {
  std::vector<bool> used(files_.size(), false);
  auto use = [&](const std::string& collection, const std::string& sprite) {
    if (collection.empty() || sprite.empty()) return;
    const int n = Lookup(collection, sprite);
    if (n >= 0) {
      if (static_cast<std::size_t>(n) >= used.size()) used.resize(files_.size(), false);
      used[static_cast<std::size_t>(n)] = true;
    }
  };
  for (const auto& o : world.objects()) {
    if (o->destroyed()) continue;
    if (o->sprite) {
      use(o->sprite->collection, o->sprite->sprite);
      for (auto& [name, clip] : o->sprite->clips)
        for (auto& frame : clip.frames) use(o->sprite->collection, frame);
    }
    if (o->scroll) use(o->scroll->collection, o->scroll->sprite);
    if (o->uiButton) use(o->uiButton->collection, o->uiButton->sprite);
    if (o->fillImage) use(o->fillImage->collection, o->fillImage->sprite);
    std::string c, s;
    if (o->particles && SplitSpriteShape(o->particles->shape, c, s)) use(c, s);
  }
  // A file no object names keeps neither textures nor its text: read again if a later scene
  // draws it, it costs a small file's read, where a game's every SVG kept would be 0.45 MB.
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (i < used.size() && used[i]) continue;
    File& f = files_[i];
    FreeLevelsOf(f);
    f = File{f.path, f.svg};
  }
}

double ArtCache::SecondsSince(unsigned long frame) const {
  const unsigned long last = frame_ - 1;  // the frame that ended last
  if (frame_ == 0 || frame > last) return 0;
  if (last - frame >= kFrameTimes) return 1e9;
  return frameTimes_[last % kFrameTimes] - frameTimes_[frame % kFrameTimes];
}

void ArtCache::EndFrame(double seconds) {
  const unsigned long drawn = frame_;
  frameTimes_[drawn % kFrameTimes] = seconds;
  ++frame_;
  spent_ = 0;
  lastFrameWhole_ = !stoodIn_;
  stoodIn_ = false;
  for (File& f : files_)
    if (f.levels.size() > 1) DropOldSizes(f, drawn);
  const bool sweep = frame_ % kSweepFrames == 0;
  if (!sweep && bytes_ <= budget_) return;
  // Textures not drawn for a while go; levels with nothing left go too.
  std::vector<std::pair<unsigned long, Tile*>> byAge;
  for (File& f : files_) {
    for (auto it = f.levels.begin(); it != f.levels.end();) {
      Level& l = **it;
      const double unused =
          (l.whole() || l.cut ? kUnusedSeconds : kUnusedTileSeconds) + kUnusedRounds * l.round;
      bool any = false;
      for (Tile& t : l.tiles) {
        if (t.state == Tile::Unmade) continue;
        if (sweep && SecondsSince(t.lastUsed) > unused) {
          FreeTile(t);
          continue;
        }
        any = true;
        if (t.state == Tile::Made && t.lastUsed != drawn) byAge.emplace_back(t.lastUsed, &t);
      }
      if (!any && SecondsSince(l.lastUsed) > kUnusedSeconds + kUnusedRounds * l.round)
        it = f.levels.erase(it);
      else
        ++it;
    }
  }
  if (bytes_ <= budget_) return;
  // Over the budget: the least recently drawn go first, never what the last frame drew.
  std::sort(byAge.begin(), byAge.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [age, t] : byAge) {
    if (bytes_ <= budget_) break;
    FreeTile(*t);
  }
}

// ---- Shapes ----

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

}  // namespace spud
