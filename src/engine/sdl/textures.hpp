// Pictures as textures: sprites of collections rasterised from SVG at the size they take on
// screen (again when that size changes, so they stay sharp), PNG files as they are, and the
// built-in soft particle shapes. Textures are cached per file and size bucket; ones unused for
// a while are freed. Rasterising has a share of each frame (kFrameBudget): what does not fit
// is drawn from a coarser picture of the same file for a frame or two.
#pragma once

#include <SDL.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "engine/art.hpp"

namespace spud {

class Log;

// A cached texture and its size in pixels.
struct Picture {
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;
  explicit operator bool() const { return texture != nullptr; }
  float aspect() const { return h > 0 ? static_cast<float>(w) / h : 1.0f; }
};

class ArtCache {
 public:
  ArtCache(SDL_Renderer* renderer, std::string assetRoot);
  ~ArtCache();
  ArtCache(const ArtCache&) = delete;
  ArtCache& operator=(const ArtCache&) = delete;

  // Where faults (a missing collection, sprite or file) are written, once each.
  void SetLog(Log* log) { log_ = log; }
  // A sprite rasterised so that its longer side has at least `pixels` pixels (for a frame or
  // two a coarser one, when this frame's share of rasterising is spent); empty when it cannot
  // be found or read.
  Picture Sprite(const std::string& collection, const std::string& sprite, float pixels);
  // A built-in particle shape ("circle", "star", "drop", "confetti"), white on transparent.
  Picture Shape(const std::string& shape);
  // Ends a frame: textures unused for a few seconds are freed.
  void EndFrame();
  // Whether the frame that ended last drew every picture at its full size.
  bool lastFrameWhole() const { return lastFrameWhole_; }
  // The bucket a wanted size falls in: steps of a quarter octave, from 8 to 4096 pixels.
  static int Bucket(float pixels);
  // Pixels (a bucket's square) rasterised in full in one frame, about 10 ms of work on a phone.
  static constexpr long kFrameBudget = 1L << 19;

 private:
  struct Entry {
    Picture picture;
    unsigned long lastUsed = 0;
  };
  Picture Rasterise(const std::string& path, int bucket);
  // Rasterises the file at `bucket` and keeps it; `counted` spends this frame's share.
  Picture Make(const std::string& path, int bucket, bool counted);
  // The kept picture of the file whose bucket is nearest `bucket`; null if there is none.
  Entry* Nearest(const std::string& path, int bucket);
  const std::string* FileBytes(const std::string& path);
  void Fault(const std::string& text);

  SDL_Renderer* renderer_;
  CollectionStore collections_;
  Log* log_ = nullptr;
  unsigned long frame_ = 0;
  long spent_ = 0;        // pixels rasterised in this frame
  bool stoodIn_ = false;  // a coarser picture stood in for one in this frame
  bool lastFrameWhole_ = true;
  std::map<std::pair<std::string, int>, Entry> textures_;  // (file, bucket) -> texture
  std::map<std::string, std::string> files_;               // file -> its bytes
  std::map<std::string, Picture> shapes_;
  std::set<std::string> faults_;
};

}  // namespace spud
