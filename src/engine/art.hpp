// Sprite collections: sprite names mapped to art files under assets/art/, and the check that
// every picture a scene names is there. Knows nothing of how pictures are drawn.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace spud {

struct SceneData;

// One collection file, assets/collections/NAME.json = {"sprites": {"shovel": "stage1/shovel.svg"}}.
struct SpriteCollection {
  std::map<std::string, std::string> sprites;  // sprite name -> path relative to assets/art/
};

// Bounds of a collection file (docs/art.md).
inline constexpr std::size_t kMaxCollectionBytes = 1 << 20;  // the file's size
inline constexpr std::size_t kMaxCollectionSprites = 4096;   // sprites of one collection
inline constexpr std::size_t kMaxPlainName = 64;             // bytes of a collection name

// Whether `name` is a plain name: 1 to kMaxPlainName letters, digits, '_', '-' and '.', not
// starting with '.'. Collection names must be, and so must each segment of an art path.
bool IsPlainName(const std::string& name);

// Reads the collection NAME under `assetRoot`; false with `error` naming the file and the fault
// (a name that is not plain, a missing or oversized file, bad JSON, a sprite name given twice,
// an art path that is not inside the art folder). Never throws.
bool LoadCollection(const std::string& assetRoot, const std::string& name, SpriteCollection& out,
                    std::string& error);

// The file of a collection, "<assetRoot>/collections/<name>.json".
std::string CollectionPath(const std::string& assetRoot, const std::string& name);

// Collections read on first use and kept; a collection that failed is remembered as failed.
class CollectionStore {
 public:
  explicit CollectionStore(std::string assetRoot) : assetRoot_(std::move(assetRoot)) {}
  // The art file ("<assetRoot>/art/...") of a sprite; empty with `error` set when the collection
  // or the sprite name is missing.
  std::string FindArt(const std::string& collection, const std::string& sprite, std::string& error);
  const std::string& assetRoot() const { return assetRoot_; }

 private:
  struct Entry {
    bool ok = false;
    std::string error;
    SpriteCollection collection;
  };
  std::string assetRoot_;
  std::map<std::string, Entry> loaded_;
};

// A particle shape "collection/sprite" split in two; false for the built-in soft shapes.
bool SplitSpriteShape(const std::string& shape, std::string& collection, std::string& sprite);
// Whether a particle shape is one of the built-in soft shapes ("circle", "star", ...).
bool IsBuiltInShape(const std::string& shape);

// Checks every picture the scene names (sprites and their clip frames, scrolling strips, UI
// buttons, fill images, particle sprites): the collection must be readable, hold the sprite,
// and its art file must exist. Each fault is one error naming the object and what is missing.
// Returns false when there is any.
bool CheckSceneArt(const SceneData& scene, const std::string& assetRoot,
                   std::vector<std::string>& errors);

}  // namespace spud
