// Pictures as textures: sprites of collections rasterised from SVG at the size they take on
// screen (again when that size changes, so they stay sharp), PNG files as they are, and the
// built-in soft particle shapes. Textures are cached per file and size bucket; ones unused for
// a while are freed.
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
  // A sprite rasterised so that its longer side has at least `pixels` pixels; empty when it
  // cannot be found or read.
  Picture Sprite(const std::string& collection, const std::string& sprite, float pixels);
  // A built-in particle shape ("circle", "star", "drop", "confetti"), white on transparent.
  Picture Shape(const std::string& shape);
  // Ends a frame: textures unused for a few seconds are freed.
  void EndFrame();
  // The bucket a wanted size falls in: steps of a quarter octave, from 8 to 4096 pixels.
  static int Bucket(float pixels);

 private:
  struct Entry {
    Picture picture;
    unsigned long lastUsed = 0;
  };
  Picture Rasterise(const std::string& path, int bucket);
  const std::string* FileBytes(const std::string& path);
  void Fault(const std::string& text);

  SDL_Renderer* renderer_;
  CollectionStore collections_;
  Log* log_ = nullptr;
  unsigned long frame_ = 0;
  std::map<std::pair<std::string, int>, Entry> textures_;  // (file, bucket) -> texture
  std::map<std::string, std::string> files_;               // file -> its bytes
  std::map<std::string, Picture> shapes_;
  std::set<std::string> faults_;
};

}  // namespace spud
