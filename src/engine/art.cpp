/*
 * Turns a collection and sprite name into the path of an art file, and reports the pictures of a
 * scene that cannot be resolved. LoadCollection reads and validates one JSON file, CollectionStore
 * keeps each result, good or bad, and ArtChecker walks the object tree and asks the store about
 * each picture it meets. Names are checked before they become part of a path, and faults come back
 * as text rather than exceptions.
 */
#include "engine/art.hpp"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/scene.hpp"

namespace spud {

std::string CollectionPath(const std::string& assetRoot, const std::string& name) {
  return assetRoot + "/collections/" + name + ".json";
}

bool IsPlainName(const std::string& name) {
  // Refusing a leading '.' also rules out "." and "..", so a plain name cannot step to another
  // folder; '/' is refused by the character test below.
  if (name.empty() || name.size() > kMaxPlainName || name[0] == '.') return false;
  for (const char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
          c == '-' || c == '.'))
      return false;
  return true;
}

namespace {

// An art file's path inside assets/art/: relative, in plain segments, never leaving the folder.
bool IsArtPath(const std::string& path) {
  if (path.empty() || path.size() > kMaxText) return false;
  std::size_t start = 0;
  // The bound is inclusive so that a trailing '/' yields one last empty segment, which IsPlainName
  // refuses. "a/b" is tested as "a" and "b", then start becomes 4, past the size of 3, and the
  // loop ends; "a/" fails on its empty second segment.
  while (start <= path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    if (!IsPlainName(path.substr(start, slash - start))) return false;
    start = slash + 1;
  }
  return true;
}

}  // namespace

bool LoadCollection(const std::string& assetRoot, const std::string& name, SpriteCollection& out,
                    std::string& error) {
  // A collection is a file of the collections folder: its name can never reach elsewhere.
  if (!IsPlainName(name)) {
    error = "sprite collection name \"" + ShownText(name) + "\" is not a plain name (up to " +
            std::to_string(kMaxPlainName) +
            " letters, digits, '_', '-' and '.', not starting with '.')";
    return false;
  }
  const std::string path = CollectionPath(assetRoot, name);
  std::string text, readError;
  if (!ReadTextFile(path, kMaxCollectionBytes, text, readError)) {
    error = "sprite collection \"" + name + "\" is missing (" + readError + ")";
    return false;
  }
  // Sprite names given twice would silently keep one picture: they are noted as they are read.
  std::vector<std::set<std::string>> keys;
  std::string twice;
  // The parser calls this for each event. The stack holds one set of keys per open object, so the
  // same key in two different objects is no duplicate. Only the first repeated key is kept for the
  // message, "//" may repeat freely because it serves as a comment key, and returning true keeps
  // every value in the result.
  const auto noteKeys = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& value) {
    using E = nlohmann::json::parse_event_t;
    if (event == E::object_start) keys.emplace_back();
    if (event == E::object_end && !keys.empty()) keys.pop_back();
    if (event == E::key && !keys.empty() && value.is_string()) {
      const std::string& k = value.get_ref<const std::string&>();
      if (k != "//" && !keys.back().insert(k).second && twice.empty()) twice = k;
    }
    return true;
  };
  const nlohmann::json j = nlohmann::json::parse(text, noteKeys, false);
  // The false passed to parse makes bad JSON come back as a discarded value instead of an
  // exception. The order of the tests matters: indexing a const object with a key it lacks is
  // undefined, so contains must come before j["sprites"].
  if (j.is_discarded() || !j.is_object() || !j.contains("sprites") || !j["sprites"].is_object()) {
    error = path + ": expected an object with an object \"sprites\" of sprite names and files";
    return false;
  }
  if (!twice.empty()) {
    error = path + ": \"" + ShownText(twice) + "\" is given more than once";
    return false;
  }
  if (j["sprites"].size() > kMaxCollectionSprites) {
    error = path + ": more than " + std::to_string(kMaxCollectionSprites) + " sprites";
    return false;
  }
  // Entries are gathered in a local collection, so a fault halfway through leaves the caller's
  // `out` untouched.
  SpriteCollection c;
  for (auto it = j["sprites"].begin(); it != j["sprites"].end(); ++it) {
    if (!it->is_string()) {
      error = path + ": sprite \"" + ShownText(it.key()) + "\": expected the path of an art file";
      return false;
    }
    if (!IsArtPath(it->get_ref<const std::string&>())) {
      error = path + ": sprite \"" + ShownText(it.key()) +
              "\": expected a path inside the art folder (plain names joined by '/')";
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
    // A failed load is stored with its error text as well, so later lookups in that collection
    // repeat the message without reading the file again.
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
  // Only the first '/' splits, so "fx/a/b" gives collection "fx" and sprite "a/b". Without a '/'
  // neither output is written.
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

// Holds references to the scene and the error list, so both must outlive it. Its store and its
// memory of checked pictures last for one check, so a new check reads the files afresh.
class ArtChecker {
 public:
  ArtChecker(const SceneData& scene, const std::string& assetRoot, std::vector<std::string>& errors)
      : scene_(scene), store_(assetRoot), errors_(errors) {}

  // Depth first, a parent before its children, which is also the order of the reported errors.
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
      // Frames are looked up in the sprite's own collection. They are required, so an empty frame
      // name is a fault.
      for (auto& [name, clip] : s.clips)
        for (auto& frame : clip.frames)
          Picture(o, ("sprite: clip \"" + ShownText(name) + "\"").c_str(), s.collection, frame,
                  true);
    }
    if (o.scroll) Picture(o, "scroll", o.scroll->collection, o.scroll->sprite, true);
    if (o.uiButton) Picture(o, "uiButton", o.uiButton->collection, o.uiButton->sprite, false);
    if (o.fillImage) Picture(o, "fillImage", o.fillImage->collection, o.fillImage->sprite, false);
    if (o.particles) {
      const std::string& shape = o.particles->shape;
      std::string c, s;
      // A shape containing '/' is always taken as collection/sprite; the built-in names are
      // compared only when there is none.
      if (SplitSpriteShape(shape, c, s))
        Picture(o, "particles: shape", c, s, true);
      else if (!IsBuiltInShape(shape))
        Error(o, "particles: shape",
              "unknown shape \"" + ShownText(shape) +
                  "\" (circle, star, drop, confetti or collection/sprite)");
    }
  }

  // One picture: none at all is fine where `required` is false (the component draws a plain
  // shape then); a collection without a sprite name, or the other way round, is a fault.
  void Picture(const ObjectSpec& o, const char* what, const std::string& collection,
               const std::string& sprite, bool required) {
    // From here on at least one of the two names is given, or the picture is required. When both
    // are empty and required, the missing collection is what gets reported.
    if (collection.empty() && sprite.empty() && !required) return;
    if (collection.empty())
      return Error(o, what, "sprite \"" + ShownText(sprite) + "\" needs a collection");
    if (sprite.empty())
      return Error(o, what, "collection \"" + ShownText(collection) + "\" needs a sprite name");
    // Each picture is looked up once, however many frames and objects name it.
    auto [it, fresh] = checked_.try_emplace({collection, sprite});
    if (fresh) {
      std::string error;
      const std::string path = store_.FindArt(collection, sprite, error);
      std::error_code ec;
      if (path.empty())
        it->second = error;
      else if (!std::filesystem::is_regular_file(path, ec))
        it->second = "art file " + path + " of sprite \"" + ShownText(sprite) +
                     "\" in collection \"" + ShownText(collection) + "\" is missing";
    }
    if (!it->second.empty()) Error(o, what, it->second);
  }

  void Error(const ObjectSpec& o, const char* what, const std::string& text) {
    std::string line =
        scene_.file + ": object \"" + ShownText(o.name) + "\": " + what + ": " + text;
    // The same frame named twice in a clip is one fault.
    if (said_.insert(line).second) errors_.push_back(std::move(line));
  }

  const SceneData& scene_;
  CollectionStore store_;
  std::vector<std::string>& errors_;
  std::map<std::pair<std::string, std::string>, std::string> checked_;  // fault or ""
  std::set<std::string> said_;
};

}  // namespace

bool CheckSceneArt(const SceneData& scene, const std::string& assetRoot,
                   std::vector<std::string>& errors) {
  // The list may already hold errors from elsewhere, so the result depends only on whether this
  // check added to it.
  const std::size_t before = errors.size();
  ArtChecker(scene, assetRoot, errors).Objects(scene.objects);
  return errors.size() == before;
}

}  // namespace spud
