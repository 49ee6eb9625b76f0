#include "engine/art.hpp"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/scene.hpp"

namespace spud {

std::string CollectionPath(const std::string& assetRoot, const std::string& name) {
  return assetRoot + "/collections/" + name + ".json";
}

bool LoadCollection(const std::string& assetRoot, const std::string& name, SpriteCollection& out,
                    std::string& error) {
  const std::string path = CollectionPath(assetRoot, name);
  std::ifstream in(path);
  if (!in) {
    error = "sprite collection \"" + name + "\" is missing (" + path + " cannot be read)";
    return false;
  }
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("sprites") || !j["sprites"].is_object()) {
    error = path + ": expected an object with an object \"sprites\" of sprite names and files";
    return false;
  }
  SpriteCollection c;
  for (auto it = j["sprites"].begin(); it != j["sprites"].end(); ++it) {
    if (!it->is_string()) {
      error = path + ": sprite \"" + it.key() + "\": expected the path of an art file";
      return false;
    }
    c.sprites[it.key()] = it->get<std::string>();
  }
  out = std::move(c);
  return true;
}

std::string CollectionStore::FindArt(const std::string& collection, const std::string& sprite,
                                     std::string& error) {
  auto it = loaded_.find(collection);
  if (it == loaded_.end()) {
    Entry e;
    e.ok = LoadCollection(assetRoot_, collection, e.collection, e.error);
    it = loaded_.emplace(collection, std::move(e)).first;
  }
  if (!it->second.ok) {
    error = it->second.error;
    return {};
  }
  auto s = it->second.collection.sprites.find(sprite);
  if (s == it->second.collection.sprites.end()) {
    error = "sprite \"" + sprite + "\" is not in collection \"" + collection + "\" (" +
            CollectionPath(assetRoot_, collection) + ")";
    return {};
  }
  return assetRoot_ + "/art/" + s->second;
}

bool SplitSpriteShape(const std::string& shape, std::string& collection, std::string& sprite) {
  const std::size_t slash = shape.find('/');
  if (slash == std::string::npos) return false;
  collection = shape.substr(0, slash);
  sprite = shape.substr(slash + 1);
  return true;
}

bool IsBuiltInShape(const std::string& shape) {
  return shape == "circle" || shape == "star" || shape == "drop" || shape == "confetti";
}

namespace {

class ArtChecker {
 public:
  ArtChecker(const SceneData& scene, const std::string& assetRoot, std::vector<std::string>& errors)
      : scene_(scene), store_(assetRoot), errors_(errors) {}

  void Objects(const std::vector<ObjectSpec>& list) {
    for (auto& o : list) {
      Object(o);
      Objects(o.children);
    }
  }

 private:
  void Object(const ObjectSpec& o) {
    if (o.sprite) {
      const Sprite& s = *o.sprite;
      // A sprite whose default clip sets its first picture may leave `sprite` empty.
      if (!(s.sprite.empty() && !s.defaultClip.empty()))
        Picture(o, "sprite", s.collection, s.sprite, false);
      for (auto& [name, clip] : s.clips)
        for (auto& frame : clip.frames)
          Picture(o, ("sprite: clip \"" + name + "\"").c_str(), s.collection, frame, true);
    }
    if (o.scroll) Picture(o, "scroll", o.scroll->collection, o.scroll->sprite, true);
    if (o.uiButton) Picture(o, "uiButton", o.uiButton->collection, o.uiButton->sprite, false);
    if (o.fillImage) Picture(o, "fillImage", o.fillImage->collection, o.fillImage->sprite, false);
    if (o.particles) {
      const std::string& shape = o.particles->shape;
      std::string c, s;
      if (SplitSpriteShape(shape, c, s))
        Picture(o, "particles: shape", c, s, true);
      else if (!IsBuiltInShape(shape))
        Error(
            o, "particles: shape",
            "unknown shape \"" + shape + "\" (circle, star, drop, confetti or collection/sprite)");
    }
  }

  // One picture: none at all is fine where `required` is false (the component draws a plain
  // shape then); a collection without a sprite name, or the other way round, is a fault.
  void Picture(const ObjectSpec& o, const char* what, const std::string& collection,
               const std::string& sprite, bool required) {
    if (collection.empty() && sprite.empty() && !required) return;
    if (collection.empty()) return Error(o, what, "sprite \"" + sprite + "\" needs a collection");
    if (sprite.empty())
      return Error(o, what, "collection \"" + collection + "\" needs a sprite name");
    std::string error;
    const std::string path = store_.FindArt(collection, sprite, error);
    if (path.empty()) return Error(o, what, error);
    if (!std::ifstream(path))
      Error(o, what,
            "art file " + path + " of sprite \"" + sprite + "\" in collection \"" + collection +
                "\" is missing");
  }

  void Error(const ObjectSpec& o, const char* what, const std::string& text) {
    const std::string line = scene_.file + ": object \"" + o.name + "\": " + what + ": " + text;
    for (auto& e : errors_)
      if (e == line) return;  // the same frame named twice in a clip
    errors_.push_back(line);
  }

  const SceneData& scene_;
  CollectionStore store_;
  std::vector<std::string>& errors_;
};

}  // namespace

bool CheckSceneArt(const SceneData& scene, const std::string& assetRoot,
                   std::vector<std::string>& errors) {
  const std::size_t before = errors.size();
  ArtChecker(scene, assetRoot, errors).Objects(scene.objects);
  return errors.size() == before;
}

}  // namespace spud
