/*
 * Turns scene JSON into a checked SceneData and builds live objects from it. Text goes through
 * ParseTree into a JSON tree, then Parser and Reader copy it into ObjectSpec values, and only a
 * tree without faults goes on to the checks of names, contracts, field rules and art. Faults are
 * gathered in one error list instead of thrown, and success means that the list did not grow.
 * InstantiateScene reports nothing, so it expects data that passed; it makes the objects first,
 * then links buttons, and last creates behaviours.
 */
#include "engine/scene.hpp"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/art.hpp"
#include "engine/file_bytes.hpp"
#include "engine/synth.hpp"
#include "engine/tween.hpp"
#include "engine/world.hpp"

namespace spud {

using nlohmann::json;

namespace {

// A bound in a message: 1000000, 0.01, -32767.
std::string Num(double v) {
  // Ten significant digits are just enough for INT_MIN and INT_MAX, which ReadField prints through
  // Range; with the usual six, 2147483647 would read 2.14748e+09.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

std::string Range(double lo, double hi) {
  return "from " + Num(lo) + " to " + Num(hi);
}

// A JSON number as a float within [lo, hi]; false for anything else. The bounds keep the value
// finite after narrowing.
bool ToFloat(const json& v, double lo, double hi, float& out) {
  // Whole numbers pass as well, so 3 is as good as 3.0; strings, booleans and null are not
  // converted.
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  if (!(d >= lo && d <= hi)) return false;  // NaN fails too
  out = static_cast<float>(d);
  return true;
}

// A JSON integer within [lo, hi]; false for anything else, fractions included.
bool ToInt(const json& v, long long lo, long long hi, int& out) {
  // Tested first because the library counts unsigned numbers as integers too; read as signed, a
  // value above the signed range would wrap to a negative one.
  if (v.is_number_unsigned()) {
    const std::uint64_t u = v.get<std::uint64_t>();
    // The order of the tests matters. A negative hi would become huge as an unsigned number, so it
    // is ruled out first, and u is held to hi before it is cast: 18446744073709551615 would
    // otherwise turn into -1 and could pass the lower bound.
    if (hi < 0 || u > static_cast<std::uint64_t>(hi) || static_cast<long long>(u) < lo)
      return false;
    out = static_cast<int>(u);
    return true;
  }
  // The parser delivers integers without a minus sign as unsigned, so from scene text this branch
  // gets the negative ones.
  if (v.is_number_integer()) {
    const std::int64_t s = v.get<std::int64_t>();
    if (s < lo || s > hi) return false;
    out = static_cast<int>(s);
    return true;
  }
  // A number written 2.0 or 1e3 is a float to the parser and ends here, although its value is
  // whole.
  return false;
}

using TwiceMap = std::map<const json::object_t*, std::vector<std::string>>;

// Builds the JSON tree of a scene file from the parser's events, so that nothing is thrown:
// nesting stops at kMaxJsonDepth, keys given twice in one object are noted (the tree keeps the
// last value), and the first fault ends the parse with its position.
class TreeBuilder {
 public:
  using number_integer_t = json::number_integer_t;
  using number_unsigned_t = json::number_unsigned_t;
  using number_float_t = json::number_float_t;
  using string_t = json::string_t;
  using binary_t = json::binary_t;

  // The parser calls these methods as it meets each value. Returning true lets it go on, and
  // returning false stops it at once.
  bool null() { return Put(json(nullptr)); }
  bool boolean(bool v) { return Put(json(v)); }
  bool number_integer(number_integer_t v) { return Put(json(v)); }
  bool number_unsigned(number_unsigned_t v) { return Put(json(v)); }
  bool number_float(number_float_t v, const string_t&) { return Put(json(v)); }
  bool string(string_t& v) { return Put(json(std::move(v))); }
  bool binary(binary_t&) { return false; }  // JSON text has none
  bool start_object(std::size_t) { return Open(json::object()); }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(json::array()); }
  bool end_array() { return Close(); }
  // Called before each value of an object; it picks the place where Place will put that value.
  bool key(string_t& k) {
    json& object = *open_.back();
    // Repeated keys are filed under the address of the object's map. The map is held on the heap,
    // so its address stays the same when the json value around it moves, as root does into the
    // caller's tree.
    auto& map = object.get_ref<json::object_t&>();
    // Comments may repeat; the tree keeps one of them.
    if (k != "//" && map.find(k) != map.end()) twice[&map].push_back(k);
    // Map nodes do not move when other keys are added, so the pointer holds until the value
    // arrives. A repeated key gets its existing slot back, and the later value overwrites the
    // earlier.
    slot_ = &map[k];
    return true;
  }
  bool parse_error(std::size_t position, const std::string& token, const json::exception& e) {
    // The kind of fault is kept by its id besides the text, so that ParseTree can tell a number
    // overflow from broken syntax.
    failed = true;
    errorPosition = position;
    errorToken = token;
    errorId = e.id;
    errorText = e.what();
    return false;
  }

  json root;
  bool failed = false;   // a syntax fault or a number out of range
  bool tooDeep = false;  // nesting beyond kMaxJsonDepth
  std::size_t errorPosition = 0;
  std::string errorToken, errorText;
  int errorId = 0;
  TwiceMap twice;  // keys given more than once, by the object that holds them

 private:
  // Puts a value where the parser stands: as the root, at the end of the open array, or in the
  // slot of the last key. It returns the value's final address, which Open needs to keep filling a
  // container in place.
  json* Place(json v) {
    if (open_.empty()) {
      root = std::move(v);
      return &root;
    }
    json& top = *open_.back();
    if (top.is_array()) {
      // The open container is always the last element of its array, so earlier pointers
      // into the array stay valid while it is open.
      top.push_back(std::move(v));
      return &top.back();
    }
    *slot_ = std::move(v);
    return slot_;
  }
  bool Put(json v) {
    Place(std::move(v));
    return true;
  }
  bool Open(json v) {
    // The size counts the containers already open, so one at depth kMaxJsonDepth is still accepted
    // and the next is refused.
    if (open_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
      // Stopping from here raises no parse_error, so the reason needs a flag of its own.
      tooDeep = true;
      return false;
    }
    open_.push_back(Place(std::move(v)));
    return true;
  }
  bool Close() {
    // The container was put in the tree when it opened, so only the pointer goes. slot_ may still
    // point into the closed object, but the enclosing object's next key sets it anew before it is
    // used.
    open_.pop_back();
    return true;
  }

  std::vector<json*> open_;
  json* slot_ = nullptr;
};

// "line L, column C" of a byte offset.
std::string LineAndColumn(const std::string& text, std::size_t position) {
  position = std::min(position, text.size());
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < position; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Parses scene text into `out`. A number too large for a double stops the parser; it is put
// in again as a number that no range of the format accepts, so that the reader names the
// object and field (up to a few times; beyond that the position is reported).
bool ParseTree(std::string text, const std::string& file, json& out, TwiceMap& twice,
               std::vector<std::string>& errors) {
  constexpr int kRetries = 8;
  std::string first;  // where the first such number stood, in the file as it is
  for (int attempt = 0;; ++attempt) {
    // Each attempt starts with a new builder, as the half-built tree of a stopped parse is of no
    // use.
    TreeBuilder tree;
    // The result is not needed: a stopped parse has set either tooDeep or failed. Text after the
    // closing brace counts as a syntax fault too.
    json::sax_parse(text, &tree);
    if (tree.tooDeep) {
      errors.push_back(file + ": arrays and objects nest deeper than " +
                       std::to_string(kMaxJsonDepth) + " levels");
      return false;
    }
    if (!tree.failed) {
      out = std::move(tree.root);
      twice = std::move(tree.twice);
      return true;
    }
    const std::string& token = tree.errorToken;
    const std::size_t end = tree.errorPosition;
    // 406 is the library's id for a number overflow. The text just before the error position must
    // also equal the token, since the replacement below overwrites exactly those bytes.
    const bool overflow = tree.errorId == 406 && !token.empty() && end >= token.size() &&
                          text.compare(end - token.size(), token.size(), token) == 0;
    if (!overflow) {
      errors.push_back(file + ": malformed JSON: " + tree.errorText);
      return false;
    }
    // Taken on the first attempt alone, because later texts hold replacements of other lengths and
    // their positions no longer match the file.
    if (attempt == 0)
      first = LineAndColumn(text, end - token.size()) + ": number " + ShownText(token);
    // Attempts run from 0 to 8, so eight such numbers can be replaced; a ninth ends the parse with
    // the position of the first.
    if (attempt == kRetries) {
      errors.push_back(file + ": " + first + " is out of range");
      return false;
    }
    // In {"a":1e999} the error position is 10 and the token has 5 bytes, so bytes 5 to 9 become
    // 1e300. That is a finite double, which parses but fails ToFloat's bounds, and as a float it
    // fails ToInt as well.
    text.replace(end - token.size(), token.size(), token[0] == '-' ? "-1e300" : "1e300");
  }
}

// Where the errors of one file go, with the keys its objects give twice.
struct Findings {
  // Both are references to the caller's data, which must outlive this object and the readers that
  // share it.
  std::vector<std::string>& errors;
  TwiceMap& twice;

  // Reports the keys that `object` gives more than once, naming it as `where`.
  void Twice(const json& object, const std::string& where) {
    if (!object.is_object()) return;
    auto it = twice.find(&object.get_ref<const json::object_t&>());
    if (it == twice.end()) return;
    // The builder notes a key once for each repetition, so a key given three times is listed
    // twice; the set makes that one message.
    std::set<std::string> said;
    for (auto& key : it->second)
      if (said.insert(key).second)
        errors.push_back(where + ": field \"" + ShownText(key) + "\": given more than once");
    // What stays in the map after reading belongs to objects nobody visited, and ParseSceneText
    // reports that rest. Without the erase these keys would be reported again there.
    twice.erase(it);
  }
};

// Reads typed values out of one JSON object, remembering which keys were asked for, so that
// a misspelt key is reported instead of silently ignored. Every number is checked against its
// range as it is read.
class Reader {
 public:
  Reader(const json& j, std::string where, Findings& findings)
      : j_(j), where_(std::move(where)), findings_(findings) {
    // Done on construction, so every object that gets a Reader has its repeated keys reported
    // under its full name.
    findings_.Twice(j_, where_);
  }

  // Does not count as asking: a key that is only tested here still ends up as unknown in Finish,
  // so its value must be read too.
  bool Has(const char* key) const { return j_.contains(key); }

  float Float(const char* key, float def, double lo = -kMaxNumber, double hi = kMaxNumber) {
    const json* v = Get(key);
    if (!v) return def;
    float f = def;
    if (!ToFloat(*v, lo, hi, f)) return Fail(key, "a number " + Range(lo, hi)), def;
    return f;
  }
  int Int(const char* key, int def, int lo, int hi) {
    const json* v = Get(key);
    if (!v) return def;
    int i = def;
    if (!ToInt(*v, lo, hi, i)) return Fail(key, "an integer " + Range(lo, hi)), def;
    return i;
  }
  int Order(const char* key, int def) { return Int(key, def, -kMaxOrder, kMaxOrder); }
  bool Bool(const char* key, bool def) {
    const json* v = Get(key);
    if (!v) return def;
    if (!v->is_boolean()) return Fail(key, "true or false"), def;
    return v->get<bool>();
  }
  std::string String(const char* key, std::string def = {}) {
    const json* v = Get(key);
    if (!v) return def;
    if (!v->is_string()) return Fail(key, "a string"), def;
    const std::string& s = v->get_ref<const std::string&>();
    // The limit is in bytes, so text outside ASCII reaches it with fewer characters. The default
    // is not measured.
    if (s.size() > kMaxText)
      return Fail(key, "a string of at most " + std::to_string(kMaxText) + " bytes"), def;
    return s;
  }
  Vec2 V2(const char* key, Vec2 def, double lo = -kMaxNumber, double hi = kMaxNumber) {
    // Numbers leaves the array alone when the key is absent or its value is bad, so starting from
    // the default is all the fallback that is needed.
    float f[2] = {def.x, def.y};
    Numbers(key, f, 2, 2, lo, hi);
    return {f[0], f[1]};
  }
  // Two or three numbers; a missing z keeps the default's.
  Vec3 V3(const char* key, Vec3 def) {
    float f[3] = {def.x, def.y, def.z};
    Numbers(key, f, 2, 3, -kMaxNumber, kMaxNumber);
    return {f[0], f[1], f[2]};
  }
  // Three or four numbers from 0 to 1; a missing alpha is 1.
  Color Rgba(const char* key, Color def) {
    float f[4] = {def.r, def.g, def.b, 1};
    // An absent key must return here to keep the default's own alpha. The array starts with alpha
    // 1, so that a colour of three numbers comes out opaque whatever the default's alpha is.
    if (!Has(key)) return def;
    Numbers(key, f, 3, 4, 0, 1);
    return {f[0], f[1], f[2], f[3]};
  }
  UiRect Rect(const char* key, UiRect def) {
    float f[4] = {def.x, def.y, def.w, def.h};
    Numbers(key, f, 4, 4, -kMaxNumber, kMaxNumber);
    return {f[0], f[1], f[2], f[3]};
  }
  Ease EaseValue(const char* key, Ease def) {
    // An empty name counts as unset and keeps the default; other names must be known to ParseEase.
    std::string name = String(key);
    Ease e = def;
    if (!name.empty() && !ParseEase(name, e))
      Error(key, "unknown ease \"" + ShownText(name) + "\"");
    return e;
  }
  // Marks the key as asked for and hands over the value as it is, for callers that check a nested
  // value themselves.
  const json* Raw(const char* key) { return Get(key); }

  // Reports every key nobody asked for ("//" keys are comments).
  void Finish() {
    // Call it after the last read of the object: a key read later would already have been reported
    // as unknown.
    for (auto it = j_.begin(); it != j_.end(); ++it)
      if (it.key() != "//" && !asked_.count(it.key())) Error(it.key(), "unknown key");
  }
  void Error(const std::string& key, const std::string& what) {
    findings_.errors.push_back(where_ + ": field \"" + ShownText(key) + "\": " + what);
  }
  const std::string& where() const { return where_; }
  Findings& findings() { return findings_; }

 private:
  const json* Get(const char* key) {
    // Noted before the value is looked at, so a key with a value of the wrong type gets one
    // message and not a second one as an unknown key.
    asked_.insert(key);
    auto it = j_.find(key);
    return it == j_.end() ? nullptr : &*it;
  }
  void Fail(const char* key, const std::string& expected) { Error(key, "expected " + expected); }
  void Numbers(const char* key, float* out, std::size_t min, std::size_t max, double lo,
               double hi) {
    const json* v = Get(key);
    if (!v) return;
    // The count may vary between min and max. For V3 the message reads "2 to 3 numbers in an
    // array", for Rect just "4 numbers in an array".
    if (!v->is_array() || v->size() < min || v->size() > max) {
      Fail(key, std::to_string(min) + (min == max ? "" : " to " + std::to_string(max)) +
                    " numbers in an array");
      return;
    }
    // The numbers are collected here first, so a bad one late in the array leaves out as it was.
    // The four places also bound max, which no caller may set higher.
    float read[4] = {0, 0, 0, 0};
    for (std::size_t i = 0; i < v->size(); ++i)
      if (!ToFloat((*v)[i], lo, hi, read[i])) return Fail(key, "numbers " + Range(lo, hi));
    // Only the numbers given are copied: with [1, 2] for a V3 the third place keeps the default z.
    for (std::size_t i = 0; i < v->size(); ++i) out[i] = read[i];
  }

  const json& j_;
  std::string where_;
  Findings& findings_;
  std::set<std::string> asked_;
};

// Runs `read` on the component object at `key`, if there is one.
template <class C, class F>
void ReadComponent(Reader& r, const char* key, std::optional<C>& out, F read) {
  const json* v = r.Raw(key);
  // An absent key leaves the optional empty, and the object gets no such component. An explicit
  // null is not absent and fails the next test.
  if (!v) return;
  if (!v->is_object()) return r.Error(key, "expected an object");
  // The name grows with each level, so a message reads like: level.json: object "Door": collider:
  // field "size": and so on.
  Reader c(*v, r.where() + ": " + key, r.findings());
  // Created with its own defaults before reading, so that read can pass them on as fallbacks; an
  // empty object {} therefore gives a component with default values.
  out.emplace();
  read(c, *out);
  c.Finish();
}

void ReadClipsInto(Reader& c, Sprite& s) {
  const json* clips = c.Raw("clips");
  if (!clips) return;
  if (!clips->is_object()) return c.Error("clips", "expected an object of clips");
  // The keys here are clip names and not fields, so no Reader is made for this object and its
  // repeated keys have to be reported by hand.
  c.findings().Twice(*clips, c.where() + ": clips");
  if (clips->size() > kMaxClips)
    return c.Error("clips", "more than " + std::to_string(kMaxClips) + " clips");
  for (auto it = clips->begin(); it != clips->end(); ++it) {
    if (it.key().size() > kMaxText) {
      // The clip is described without its name, which is the very thing that is too long.
      c.Error("clips", "a clip name is longer than " + std::to_string(kMaxText) + " bytes");
      continue;
    }
    if (!it->is_object()) {
      c.Error("clips", "clip \"" + ShownText(it.key()) + "\" must be an object");
      continue;
    }
    Reader k(*it, c.where() + ": clip \"" + ShownText(it.key()) + "\"", c.findings());
    AnimationClip clip;
    if (const json* frames = k.Raw("frames")) {
      if (!frames->is_array()) {
        k.Error("frames", "expected an array of sprite names");
      } else if (frames->size() > kMaxFrames) {
        k.Error("frames", "more than " + std::to_string(kMaxFrames) + " frames");
      } else {
        // Each faulty frame is reported and left out, and the rest are still read.
        for (auto& f : *frames)
          if (f.is_string() && f.get_ref<const std::string&>().size() <= kMaxText)
            clip.frames.push_back(f.get<std::string>());
          else
            k.Error("frames", "expected sprite names");
      }
    }
    clip.fps = k.Float("fps", clip.fps, 0, 1000);
    clip.loop = k.Bool("loop", clip.loop);
    k.Finish();
    // Stored even when a frame or the speed was faulty, so that the check of defaultClip in Object
    // adds no second message about the same clip.
    s.clips[it.key()] = clip;
  }
}

// Reads one behaviour field's value into `out`; returns what was expected when it does not fit,
// or nothing.
std::string ReadField(const json& v, const Field& f, FieldValue& out) {
  // Worked out once for the two kinds that take text, String and Object.
  const bool text = v.is_string() && v.get_ref<const std::string&>().size() <= kMaxText;
  // Takes from 2 up to n numbers, so a Vec2 needs exactly two. A Vec3 given two gets z 0, because
  // the class's own default is not known here, unlike in Reader::V3.
  auto nums = [&](std::size_t n, float* a) {
    if (!v.is_array() || v.size() < 2 || v.size() > n) return false;
    for (std::size_t i = 0; i < v.size(); ++i)
      if (!ToFloat(v[i], -kMaxNumber, kMaxNumber, a[i])) return false;
    return true;
  };
  const std::string each = ", each " + Range(-kMaxNumber, kMaxNumber);
  // Each case has to store the variant alternative of the field's C++ type: the setter made by
  // ClassBuilder takes it out with std::get, which throws when another one is held.
  switch (f.kind) {
    case FieldKind::Int: {
      int i = 0;
      if (!ToInt(v, INT_MIN, INT_MAX, i)) return "an integer " + Range(INT_MIN, INT_MAX);
      out = i;
      return {};
    }
    case FieldKind::Float: {
      float x = 0;
      if (!ToFloat(v, -kMaxNumber, kMaxNumber, x))
        return "a number " + Range(-kMaxNumber, kMaxNumber);
      out = x;
      return {};
    }
    case FieldKind::Bool:
      if (!v.is_boolean()) return "true or false";
      out = v.get<bool>();
      return {};
    case FieldKind::String:
      if (!text) return "a string of at most " + std::to_string(kMaxText) + " bytes";
      out = v.get<std::string>();
      return {};
    case FieldKind::Vec2: {
      float a[2] = {0, 0};
      if (!nums(2, a)) return "2 numbers in an array" + each;
      out = Vec2{a[0], a[1]};
      return {};
    }
    case FieldKind::Vec3: {
      float a[3] = {0, 0, 0};
      if (!nums(3, a)) return "2 or 3 numbers in an array" + each;
      out = Vec3{a[0], a[1], a[2]};
      return {};
    }
    case FieldKind::Object:
      if (!v.is_null() && !text) return "an object name";
      // Only a placeholder: the object does not exist yet. Fields keeps the name beside the value,
      // and InstantiateScene looks it up. JSON null is accepted and means that no object is named.
      out = static_cast<GameObject*>(nullptr);
      return {};
  }
  // Reached only if kind holds a value outside the listed ones, as each case returns.
  return "a value of a known kind";
}

// Walks the tree by recursion: Objects calls Object for each entry, and Object calls Objects for
// its children. One Parser serves one file, because count_ runs over the whole tree. It holds
// references to its arguments, which must outlive it.
class Parser {
 public:
  Parser(const std::string& file, const Registry& registry, Findings& findings)
      : file_(file), registry_(registry), findings_(findings), errors_(findings.errors) {}

  void Objects(const json& list, std::vector<ObjectSpec>& out, const std::string& where,
               int depth) {
    if (!list.is_array()) {
      errors_.push_back(where + ": \"" + (depth == 1 ? "objects" : "children") +
                        "\" must be an array");
      return;
    }
    // The top list has depth 1 and each children list one more. Stopping here also bounds the
    // recursion of Flatten and Instantiate, which follow the same nesting.
    if (depth > kMaxObjectDepth) {
      errors_.push_back(where + ": field \"children\": objects nest deeper than " +
                        std::to_string(kMaxObjectDepth) + " levels");
      return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
      // Counts over all levels together. The enclosing loops go on after this return and push the
      // count further, so the message is tied to the first object past the limit and appears once.
      if (++count_ > kMaxObjects) {
        if (count_ == kMaxObjects + 1)
          errors_.push_back(file_ + ": more than " + std::to_string(kMaxObjects) + " objects");
        return;
      }
      ObjectSpec spec;
      Object(list[i], spec, where, i, depth);
      // An entry that Object refused is added as an empty spec; the error it left makes
      // ParseSceneText drop the whole tree.
      out.push_back(std::move(spec));
    }
  }

  void Object(const json& j, ObjectSpec& o, const std::string& parent, std::size_t index,
              int depth) {
    // The name is checked before a Reader exists because messages are built from it. An entry
    // without one is told by its parent and its index, counted from 0. The test with contains must
    // come first, since reading an absent key of a const object is not allowed.
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
      errors_.push_back(parent + ": object " + std::to_string(index) +
                        " must be an object with a string \"name\"");
      return;
    }
    o.name = j["name"].get<std::string>();
    // Starts from the file and not from the parent: names are unique in a scene, so the path
    // through the parents is not needed.
    const std::string where = file_ + ": object \"" + ShownText(o.name) + "\"";
    Reader r(j, where, findings_);
    // Asking for it also keeps Finish from reporting the key as unknown.
    r.String("name");  // checks its length
    o.tag = r.String("tag", o.tag);
    o.active = r.Bool("active", true);
    o.persistent = r.Bool("persistent", false);
    o.position = r.V3("position", {});
    o.rotation = r.V3("rotation", {});
    o.scale = r.V3("scale", {1, 1, 1});
    ReadComponent(r, "sprite", o.sprite, [&](Reader& c, Sprite& s) {
      s.collection = c.String("collection");
      s.sprite = c.String("sprite");
      s.size = c.V2("size", s.size, 0, kMaxSize);
      s.color = c.Rgba("color", s.color);
      s.sortingOrder = c.Order("order", 0);
      s.defaultClip = c.String("defaultClip");
      s.clipOnStart = c.Bool("clipOnStart", true);
      s.tiled = c.Bool("tiled", false);
      s.detail = c.Float("detail", 1, 0.25, 1);
      const std::string extend = c.String("extend");
      // Empty means no extension and passes, so a missing key is fine; "both" sets the two flags
      // below.
      if (extend != "" && extend != "up" && extend != "down" && extend != "both")
        c.Error("extend",
                "expected \"up\", \"down\" or \"both\", not \"" + ShownText(extend) + "\"");
      s.extendUp = extend == "up" || extend == "both";
      s.extendDown = extend == "down" || extend == "both";
      // Must come before the check of defaultClip, which looks the name up among the clips read
      // here.
      ReadClipsInto(c, s);
      if (!s.defaultClip.empty() && !s.clips.count(s.defaultClip))
        c.Error("defaultClip", "no clip \"" + ShownText(s.defaultClip) + "\"");
    });
    // Shared by the two collider components, which have the same type and keys.
    auto box = [](Reader& c, BoxCollider& b) {
      b.size = c.V2("size", b.size, 0, kMaxSize);
      b.center = c.V2("center", b.center);
      b.trigger = c.Bool("trigger", false);
      b.enabled = c.Bool("enabled", true);
    };
    ReadComponent(r, "collider", o.collider, box);
    ReadComponent(r, "flatCollider", o.flatCollider, box);
    ReadComponent(r, "sound", o.sound, [](Reader& c, SoundSource& s) {
      s.clip = c.String("clip");
      s.loop = c.Bool("loop", false);
      s.playOnStart = c.Bool("playOnStart", false);
      s.volume = c.Float("volume", 1, 0, 1);
      // The empty name is handled first, so that a missing clip gives one message and is not also
      // looked up as a sound.
      if (s.clip.empty())
        c.Error("clip", "a sound source needs a clip");
      else if (!IsSynthClip(s.clip))
        c.Error("clip", "no sound clip \"" + ShownText(s.clip) + "\"");
    });
    ReadComponent(r, "particles", o.particles, [](Reader& c, ParticleEmitter& p) {
      const std::string mode = c.String("mode", "burst");
      // Only "stream" changes the mode; "burst", which also stands for a missing key, leaves the
      // emitter's initial one.
      if (mode == "stream")
        p.mode = EmitterMode::Stream;
      else if (mode != "burst")
        c.Error("mode", "expected \"burst\" or \"stream\"");
      p.count = c.Int("count", p.count, 0, kMaxParticleCount);
      p.duration = c.Float("duration", p.duration, 0, kMaxSeconds);
      p.loop = c.Bool("loop", p.loop);
      p.lifetime = c.Float("lifetime", p.lifetime, 0, kMaxSeconds);
      p.speed = c.Float("speed", p.speed);
      p.spread = c.Float("spread", p.spread);
      p.direction = c.Float("direction", p.direction);
      p.gravity = c.Float("gravity", p.gravity);
      p.sizeOverLife = c.V2("size", p.sizeOverLife, 0, kMaxSize);
      p.startColor = c.Rgba("startColor", p.startColor);
      p.endColor = c.Rgba("endColor", p.endColor);
      p.shape = c.String("shape", p.shape);
      p.sortingOrder = c.Order("order", p.sortingOrder);
      p.playOnStart = c.Bool("playOnStart", false);
    });
    ReadComponent(r, "tapButton", o.tapButton, [&](Reader& c, TapButton& t) {
      // The target's name is kept in the spec and not in the button, whose target is a pointer
      // that can be set only when all objects exist.
      o.tapTarget = c.String("target");
      t.step = c.String("step");
      t.enabled = c.Bool("enabled", true);
      // Reported here because CheckReferences passes over buttons with an empty target.
      if (o.tapTarget.empty()) c.Error("target", "a tap button needs a target object");
      if (t.step.empty()) c.Error("step", "a tap button needs a step");
    });
    ReadComponent(r, "uiButton", o.uiButton, [&](Reader& c, UiButton& b) {
      b.rect = c.Rect("rect", b.rect);
      o.uiTarget = c.String("target");
      b.step = c.String("step");
      b.interactable = c.Bool("interactable", true);
      b.collection = c.String("collection");
      b.sprite = c.String("sprite");
      b.label = c.String("label");
      if (o.uiTarget.empty()) c.Error("target", "a UI button needs a target object");
      if (b.step.empty()) c.Error("step", "a UI button needs a step");
    });
    ReadComponent(r, "fillImage", o.fillImage, [](Reader& c, FillImage& f) {
      f.rect = c.Rect("rect", f.rect);
      f.fillAmount = c.Float("fill", f.fillAmount, 0, 1);
      f.color = c.Rgba("color", f.color);
      f.backColor = c.Rgba("backColor", f.backColor);
      f.collection = c.String("collection");
      f.sprite = c.String("sprite");
      f.detail = c.Float("detail", 1, 0.25, 1);
    });
    ReadComponent(r, "camera", o.camera, [](Reader& c, Camera& cam) {
      // The lower bound keeps the half height above zero.
      cam.halfHeight = c.Float("halfHeight", cam.halfHeight, 0.01, kMaxSize);
      cam.clearColor = c.Rgba("clearColor", cam.clearColor);
    });
    ReadComponent(r, "scroll", o.scroll, [](Reader& c, ScrollMaterial& s) {
      s.collection = c.String("collection");
      s.sprite = c.String("sprite");
      s.size = c.V2("size", s.size, 0, kMaxSize);
      s.offset = c.V2("offset", s.offset);
      s.sortingOrder = c.Order("order", s.sortingOrder);
    });
    ReadComponent(r, "text", o.text, [](Reader& c, TextLabel& t) {
      t.text = c.String("text");
      t.height = c.Float("height", t.height, 0, kMaxSize);
      t.color = c.Rgba("color", t.color);
      t.sortingOrder = c.Order("order", t.sortingOrder);
      // The presence of "rect" is what puts a label in screen space. It is tested separately
      // because Rect returns the default for an absent key and so cannot tell.
      t.screenSpace = c.Has("rect");
      t.rect = c.Rect("rect", t.rect);
    });
    if (const json* bs = r.Raw("behaviours")) Behaviours(*bs, o, where);
    // Children take this object's name as the start of messages about entries without a name.
    if (const json* cs = r.Raw("children")) Objects(*cs, o.children, where, depth + 1);
    // Comes last, when each known key has been asked for.
    r.Finish();
  }

  void Behaviours(const json& list, ObjectSpec& o, const std::string& where) {
    if (!list.is_array()) {
      errors_.push_back(where + ": field \"behaviours\": expected an array");
      return;
    }
    if (list.size() > kMaxBehaviours) {
      errors_.push_back(where + ": field \"behaviours\": more than " +
                        std::to_string(kMaxBehaviours) + " behaviours");
      return;
    }
    for (auto& b : list) {
      // An entry may be just the class name as a string, which is short for an object with that
      // "class" and no fields. Anything else gives an empty name and is refused below.
      const std::string cls = b.is_string() ? b.get<std::string>()
                              : (b.is_object() && b.contains("class") && b["class"].is_string())
                                  ? b["class"].get<std::string>()
                                  : std::string();
      if (cls.empty()) {
        errors_.push_back(where + ": field \"behaviours\": each entry needs a \"class\"");
        continue;
      }
      BehaviourSpec spec;
      // The lookup also has the class described, so its fields and steps can be searched from here
      // on. The spec keeps the registry's pointer, so the registry must outlive the scene data.
      spec.cls = registry_.Find(cls);
      if (!spec.cls) {
        errors_.push_back(where + ": field \"behaviours\": unknown behaviour class \"" +
                          ShownText(cls) + "\"");
        continue;
      }
      if (b.is_object()) {
        // Entries are read without a Reader, so repeated and unknown keys are reported by hand
        // here. A faulty key does not stop the rest of the entry from being read.
        findings_.Twice(b, where + ": behaviour " + cls);
        for (auto it = b.begin(); it != b.end(); ++it)
          if (it.key() != "class" && it.key() != "fields" && it.key() != "//")
            errors_.push_back(where + ": behaviour " + cls + ": field \"" + ShownText(it.key()) +
                              "\": unknown key");
        if (b.contains("fields")) Fields(b["fields"], spec, where + ": behaviour " + cls);
      }
      o.behaviours.push_back(std::move(spec));
    }
  }

  void Fields(const json& fields, BehaviourSpec& spec, const std::string& where) {
    if (!fields.is_object()) {
      errors_.push_back(where + ": \"fields\" must be an object");
      return;
    }
    findings_.Twice(fields, where + ": fields");
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      if (it.key() == "//") continue;
      // The pointer leads into the class's own field list; IsSet later recognises the field by
      // this address.
      const Field* f = spec.cls->FindField(it.key());
      if (!f) {
        errors_.push_back(where + ": field \"" + ShownText(it.key()) + "\": no such public field");
        continue;
      }
      FieldValue v;
      const std::string expected = ReadField(*it, *f, v);
      if (!expected.empty()) {
        errors_.push_back(where + ": field \"" + it.key() + "\": expected " + expected);
        continue;
      }
      // The two lists run side by side: objectNames[i] belongs to fields[i], so each push needs
      // its partner. The name is empty for plain text, step names, numbers and a null object.
      spec.fields.emplace_back(f, v);
      const bool names = f->kind == FieldKind::Object || f->role == FieldRole::ObjectName;
      spec.objectNames.push_back(names && it->is_string() ? it->get<std::string>() : std::string());
    }
  }

 private:
  const std::string& file_;
  const Registry& registry_;
  Findings& findings_;
  std::vector<std::string>& errors_;
  // Objects met so far in the whole file, children included.
  std::size_t count_ = 0;
};

// Every object of the tree, parents before children, in file order.
void Flatten(const std::vector<ObjectSpec>& list, std::vector<const ObjectSpec*>& out) {
  // The pointers lead into the scene's own lists, so those must not change while the flat list is
  // in use.
  for (auto& o : list) {
    out.push_back(&o);
    Flatten(o.children, out);
  }
}

// The objects of a scene by name; the first of a name when a faulty scene repeats it.
class SpecIndex {
 public:
  explicit SpecIndex(const SceneData& scene) {
    Flatten(scene.objects, all);
    // emplace keeps the entry already there, so the first object in file order wins.
    for (auto* o : all) byName_.emplace(o->name, o);
  }
  const ObjectSpec* Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
  }
  std::vector<const ObjectSpec*> all;

 private:
  std::map<std::string, const ObjectSpec*> byName_;
};

// Any behaviour on the object may supply the step. Behaviours lets no spec through without a
// class, so cls is not tested for null.
bool HasStep(const ObjectSpec& o, const std::string& step) {
  for (auto& b : o.behaviours)
    if (b.cls->FindStep(step)) return true;
  return false;
}

// The text a behaviour spec gives the named field: the object name of an object field, the
// text of a string field; empty when unset.
std::string SetText(const BehaviourSpec& b, const std::string& field) {
  for (std::size_t i = 0; i < b.fields.size(); ++i) {
    if (b.fields[i].first->name != field) continue;
    if (!b.objectNames[i].empty()) return b.objectNames[i];
    // A field set to a null object has no name and holds a pointer, not a string, so it falls
    // through to the empty result.
    if (auto* s = std::get_if<std::string>(&b.fields[i].second)) return *s;
  }
  return {};
}

// Whether the behaviour's entry in the scene sets the field: an object or a text field to a
// non-empty name or text.
bool IsSet(const BehaviourSpec& b, const Field& f) {
  for (std::size_t i = 0; i < b.fields.size(); ++i) {
    // Compares addresses and not names, so f must come from the field list of this behaviour's own
    // class.
    if (b.fields[i].first != &f) continue;
    if (f.kind == FieldKind::Object) return !b.objectNames[i].empty();
    if (auto* s = std::get_if<std::string>(&b.fields[i].second)) return !s->empty();
    // A number, vector or boolean counts as set whatever its value, 0 and false included.
    return true;
  }
  return false;
}

// Unique names, references to objects, the steps of bindings and of step fields.
void CheckReferences(const SceneData& scene, std::vector<std::string>& errors) {
  const SpecIndex index(scene);
  std::map<std::string, int> uses;
  for (auto* o : index.all)
    if (++uses[o->name] == 2)
      errors.push_back(scene.file + ": object \"" + ShownText(o->name) +
                       "\": the name is given to more than one object (names must be unique)");
  auto binding = [&](const ObjectSpec& o, const char* what, const std::string& target,
                     const std::string& step) {
    const ObjectSpec* t = index.Find(target);
    const std::string where = scene.file + ": object \"" + ShownText(o.name) + "\": " + what;
    // The step is looked for only when the target exists, so a wrong target name gives one message
    // instead of two.
    if (!t)
      errors.push_back(where + ": field \"target\": no object \"" + ShownText(target) +
                       "\" in the scene");
    else if (!HasStep(*t, step))
      errors.push_back(where + ": field \"step\": object \"" + ShownText(target) +
                       "\" has no step \"" + ShownText(step) + "\"");
  };
  for (auto* o : index.all) {
    if (o->tapButton && !o->tapTarget.empty())
      binding(*o, "tapButton", o->tapTarget, o->tapButton->step);
    if (o->uiButton && !o->uiTarget.empty())
      binding(*o, "uiButton", o->uiTarget, o->uiButton->step);
    for (auto& b : o->behaviours)
      for (std::size_t i = 0; i < b.fields.size(); ++i) {
        const Field& f = *b.fields[i].first;
        const std::string where = scene.file + ": object \"" + ShownText(o->name) +
                                  "\": behaviour " + b.cls->name + ": field \"" + f.name + "\": ";
        // Covers object fields and string fields that hold an object's name; an empty entry means
        // that there is nothing to look up.
        if (!b.objectNames[i].empty() && !index.Find(b.objectNames[i]))
          errors.push_back(where + "no object \"" + ShownText(b.objectNames[i]) +
                           "\" in the scene");
        if (f.role != FieldRole::StepName) continue;
        // A step field is checked through another field of the same behaviour. If "next" holds
        // "Open" and the field it points to names "Gate", some behaviour on Gate must have a step
        // called Open.
        const std::string step = SetText(b, f.name);
        const std::string target = SetText(b, f.stepObjectField);
        const ObjectSpec* t = target.empty() ? nullptr : index.Find(target);
        // Says nothing when the step is empty or the other field gives no object to look in.
        if (!step.empty() && t && !HasStep(*t, step))
          errors.push_back(where + "object \"" + ShownText(target) + "\" has no step \"" +
                           ShownText(step) + "\"");
      }
  }
}

unsigned ComponentsOf(const ObjectSpec& o) {
  unsigned m = 0;
  // A sprite alone sets only kSprite; kClips is added when it names a default clip, so a rule that
  // asks for kClips is not met by just any sprite.
  if (o.sprite) m |= kSprite | (o.sprite->defaultClip.empty() ? 0u : unsigned(kClips));
  if (o.collider) m |= kCollider;
  if (o.flatCollider) m |= kFlatCollider;
  if (o.sound) m |= kSound;
  if (o.particles) m |= kParticles;
  if (o.tapButton) m |= kTapButton;
  if (o.uiButton) m |= kUiButton;
  if (o.fillImage) m |= kFillImage;
  if (o.camera) m |= kCamera;
  if (o.scroll) m |= kScroll;
  if (o.text) m |= kText;
  return m;
}

// Matches the exact class name.
bool Carries(const ObjectSpec& o, const std::string& behaviour) {
  for (auto& b : o.behaviours)
    if (b.cls->name == behaviour) return true;
  return false;
}

// The rules of the fields of the scene's behaviours: required ones set, named objects carrying
// what the field needs.
void CheckFieldRules(const SceneData& scene, const SpecIndex& index,
                     std::vector<std::string>& errors) {
  // Goes through the fields of the class and not those of the scene's entry, because a required
  // field that the scene leaves out appears only in the class.
  for (auto* o : index.all)
    for (auto& b : o->behaviours)
      for (const Field& f : b.cls->fields) {
        const FieldRule& rule = f.rule;
        const std::string where = scene.file + ": object \"" + ShownText(o->name) +
                                  "\": behaviour " + b.cls->name + ": field \"" + f.name + "\": ";
        if (!IsSet(b, f)) {
          if (rule.required) errors.push_back(where + "must be set");
          continue;
        }
        // For other kinds only the required rule applies, as they name no object that could carry
        // components.
        const bool names = f.kind == FieldKind::Object || f.role == FieldRole::ObjectName;
        const std::string value = names ? SetText(b, f.name) : std::string();
        const ObjectSpec* t = names ? index.Find(value) : nullptr;
        if (!t) continue;  // an unknown name is reported with the references
        if (const unsigned missing = rule.components & ~ComponentsOf(*t))
          errors.push_back(where + "object \"" + ShownText(value) + "\" has no " +
                           ComponentNames(missing));
        // Checked apart from the components, so an object lacking both gets two messages.
        if (!rule.behaviour.empty() && !Carries(*t, rule.behaviour))
          errors.push_back(where + "object \"" + ShownText(value) + "\" has no behaviour " +
                           rule.behaviour);
      }
}

// Makes one object and then its children, so that a parent exists when a child is attached to it.
// Behaviours, button targets and the inactive state are left to InstantiateScene, which needs all
// objects first.
void Instantiate(World& world, const ObjectSpec& spec, GameObject* parent,
                 std::vector<std::pair<GameObject*, const ObjectSpec*>>& made) {
  GameObject& o = world.CreateObject(spec.name, parent);
  o.tag = spec.tag;
  o.localPosition = spec.position;
  o.localEuler = spec.rotation;
  o.localScale = spec.scale;
  // Copies the component and leaves the scene data unchanged, so that the same scene can be
  // instantiated again. An absent component leaves the pointer untouched.
  auto copy = [](auto& dst, const auto& src) {
    if (src) dst = std::make_unique<std::decay_t<decltype(*src)>>(*src);
  };
  copy(o.sprite, spec.sprite);
  copy(o.collider, spec.collider);
  copy(o.flatCollider, spec.flatCollider);
  copy(o.sound, spec.sound);
  copy(o.particles, spec.particles);
  copy(o.tapButton, spec.tapButton);
  copy(o.uiButton, spec.uiButton);
  copy(o.fillImage, spec.fillImage);
  copy(o.camera, spec.camera);
  copy(o.scroll, spec.scroll);
  copy(o.text, spec.text);
  if (spec.persistent) o.MarkPersistent();
  // Pairs each object with its spec for the later passes, in file order with parents before
  // children.
  made.emplace_back(&o, &spec);
  for (auto& c : spec.children) Instantiate(world, c, &o, made);
}

}  // namespace

std::string ShownText(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Unsigned, because bytes above 0x7F may be negative as plain char and would then be taken for
    // control characters below.
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // Cut only at the start of a character, so that the message stays valid UTF-8.
    if (i >= kMaxText && (c & 0xC0) != 0x80) return out + "...";
    if (c < 0x20 || c == 0x7F) {
      // The escape takes six characters and a closing NUL, so it fits.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

bool ReadTextFile(const std::string& path, std::size_t maxBytes, std::string& text,
                  std::string& error) {
  // System calls take the path as a C string that ends at the first NUL, so another file than the
  // one named could be opened.
  if (path.find('\0') != std::string::npos) {
    error = ShownText(path) + ": cannot be read (the name holds a NUL byte)";
    return false;
  }
  std::error_code ec;
  // The overloads with an error code are used here and for the size, so that a failure becomes a
  // message and not an exception.
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    error = path + ": cannot be read";
    return false;
  }
  // Directories, pipes and devices are turned away before anything is read from them. A link is
  // judged by what it leads to.
  if (!std::filesystem::is_regular_file(status)) {
    error = path + ": cannot be read (not a file)";
    return false;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = path + ": cannot be read";
    return false;
  }
  // A file that grows past the bound between the look at its size and the read is too large.
  const FileBytes read =
      size > maxBytes ? FileBytes::TooLarge : ReadFileBytes(path, maxBytes, text);
  if (read == FileBytes::Read) return true;
  error =
      path + (read == FileBytes::TooLarge ? ": larger than " + std::to_string(maxBytes) + " bytes"
                                          : std::string(": cannot be read"));
  return false;
}

bool ParseSceneText(const std::string& text, const std::string& file, const Registry& registry,
                    SceneData& out, std::vector<std::string>& errors) {
  // The list may already hold messages about other files, so success is judged by whether it has
  // grown.
  const std::size_t before = errors.size();
  // Checked here too, because the text may come straight from a caller and not through
  // ReadTextFile.
  if (text.size() > kMaxSceneBytes) {
    errors.push_back(file + ": larger than " + std::to_string(kMaxSceneBytes) + " bytes");
    return false;
  }
  json j;
  TwiceMap twice;
  if (!ParseTree(text, file, j, twice, errors)) return false;
  Findings findings{errors, twice};
  // Filled apart from out, which is assigned only at the end, so a failed parse leaves the
  // caller's data as it was.
  SceneData data;
  data.file = file;
  if (!j.is_object() || !j.contains("objects")) {
    errors.push_back(file + ": expected an object with an array \"objects\"");
    return false;
  }
  findings.Twice(j, file);
  // The top object has no Reader, so its unknown keys are reported by this loop.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "objects" && it.key() != "name" && it.key() != "//")
      errors.push_back(file + ": field \"" + ShownText(it.key()) + "\": unknown key");
  if (j.contains("name")) {
    if (j["name"].is_string() && j["name"].get_ref<const std::string&>().size() <= kMaxText)
      data.name = j["name"].get<std::string>();
    else
      errors.push_back(file + ": field \"name\": expected a string of at most " +
                       std::to_string(kMaxText) + " bytes");
  }
  Parser parser(file, registry, findings);
  // Must run before the leftover repeated keys are reported, as reading removes the ones it has
  // already named.
  parser.Objects(j["objects"], data.objects, file, 1);
  // Keys given twice inside something no reader looked at (an unknown key's value, say).
  for (auto& [object, keys] : twice)
    for (auto& key : keys)
      errors.push_back(file + ": field \"" + ShownText(key) + "\": given more than once");
  // Only for a tree without faults: after a refused behaviour or name, this check would add
  // messages that merely follow from the first fault.
  if (errors.size() == before) CheckReferences(data, errors);
  if (errors.size() != before) return false;
  out = std::move(data);
  return true;
}

bool ParseSceneFile(const std::string& path, const Registry& registry, SceneData& out,
                    std::vector<std::string>& errors) {
  std::string text, error;
  if (!ReadTextFile(path, kMaxSceneBytes, text, error)) {
    errors.push_back(error);
    return false;
  }
  // The path doubles as the file name that starts each message.
  return ParseSceneText(text, path, registry, out, errors);
}

bool CheckSceneContract(const SceneData& scene, const Registry& registry,
                        std::vector<std::string>& errors) {
  (void)registry;
  const SpecIndex index(scene);
  const std::size_t before = errors.size();
  // A contract belongs to the class and not to the single behaviour, so it is checked once even if
  // many objects carry the class.
  std::set<const BehaviourClass*> seen;
  for (auto* o : index.all)
    for (auto& b : o->behaviours) {
      if (!seen.insert(b.cls).second) continue;
      for (auto& req : b.cls->contract) {
        const ObjectSpec* t = index.Find(req.object);
        const std::string who =
            scene.file + ": " + b.cls->name + " needs object \"" + req.object + "\"";
        if (!t) {
          errors.push_back(who + ", which is missing");
          continue;
        }
        // Bits asked for and not carried. needsTap asks for 2 | 32 = 34; an object with a sprite
        // and a collider has 1 | 2 = 3, which leaves 32, named "tapButton".
        const unsigned missing = req.components & ~ComponentsOf(*t);
        if (missing) errors.push_back(who + " with " + ComponentNames(missing));
        if (!req.tag.empty() && t->tag != req.tag)
          errors.push_back(who + " tagged \"" + req.tag + "\" (it has \"" + ShownText(t->tag) +
                           "\")");
        // An object without a tap button is passed over here, since needsTap's component mask has
        // already reported it.
        if (!req.tapStep.empty() && t->tapButton) {
          const ObjectSpec* target = index.Find(t->tapTarget);
          // Stays false when the target name is unknown. Otherwise the target must carry the very
          // class whose contract is checked, not just any class with a step of that name.
          bool carries = false;
          if (target)
            for (auto& tb : target->behaviours) carries = carries || tb.cls == b.cls;
          if (!carries || t->tapButton->step != req.tapStep)
            errors.push_back(who + " whose tap button calls " + req.tapStep + " on the " +
                             b.cls->name + " object");
        }
        if (!req.behaviour.empty() && !Carries(*t, req.behaviour))
          errors.push_back(who + " with behaviour " + req.behaviour);
      }
    }
  // Runs for every behaviour, not once per class, because each entry sets its own fields.
  CheckFieldRules(scene, index, errors);
  return errors.size() == before;
}

bool CheckSceneText(const std::string& text, const std::string& file, const Registry& registry,
                    const std::string& assetRoot, SceneData& out,
                    std::vector<std::string>& errors) {
  const std::size_t before = errors.size();
  SceneData data;
  if (!ParseSceneText(text, file, registry, data, errors)) return false;
  // Both checks run whatever the first one finds, so their messages come together; the count below
  // decides instead of their results.
  CheckSceneContract(data, registry, errors);
  CheckSceneArt(data, assetRoot, errors);
  if (errors.size() != before) return false;
  out = std::move(data);
  return true;
}

bool CheckSceneFile(const std::string& path, const Registry& registry, const std::string& assetRoot,
                    SceneData& out, std::vector<std::string>& errors) {
  // Read once and checked as text, under the same size limit as ParseSceneFile.
  std::string text, error;
  if (!ReadTextFile(path, kMaxSceneBytes, text, error)) {
    errors.push_back(error);
    return false;
  }
  return CheckSceneText(text, path, registry, assetRoot, out, errors);
}

void InstantiateScene(World& world, const SceneData& scene) {
  // Objects first, so that fields and bindings can name any of them.
  std::vector<std::pair<GameObject*, const ObjectSpec*>> made;
  // This pass must finish before any name is looked up: a button may point to an object that comes
  // later in the file.
  for (auto& spec : scene.objects) Instantiate(world, spec, nullptr, made);
  std::map<std::string, GameObject*> byName;
  for (auto& [o, s] : made) byName.emplace(s->name, o);  // the first of a name, as Find does
  // The scene's own objects come first; the world is asked only for a name that the scene lacks.
  auto find = [&](const std::string& name) -> GameObject* {
    auto it = byName.find(name);
    return it != byName.end() ? it->second : world.FindQuiet(name);
  };
  // Set before any behaviour is created, so that code run on creation finds the buttons linked.
  for (auto& [o, spec] : made) {
    if (o->tapButton) o->tapButton->target = find(spec->tapTarget);
    if (o->uiButton) o->uiButton->target = find(spec->uiTarget);
  }
  // Inactive objects are set inactive before behaviours are created, so that those get no
  // OnEnable until the object is activated.
  for (auto& [o, spec] : made)
    if (!spec->active) o->SetActive(false);
  for (auto& [o, spec] : made)
    for (auto& b : spec->behaviours) {
      // An earlier behaviour's OnCreate may have destroyed the object (a second copy of a
      // keeper, say): its later behaviours are never made.
      if (o->destroyed()) break;
      // Fields are set before OnCreate, as the scene gives them.
      auto fresh = b.cls->create();
      // Goes through both parallel lists by index, as the names of object fields stand beside
      // their values.
      for (std::size_t i = 0; i < b.fields.size(); ++i) {
        FieldValue v = b.fields[i].second;
        // Replaces the placeholder with the real object in a copy, leaving the scene data without
        // pointers into this world. A string field that holds an object's name stays a string.
        if (b.fields[i].first->kind == FieldKind::Object) v = find(b.objectNames[i]);
        b.fields[i].first->set(*fresh, v);
      }
      // The world takes ownership here, with the fields already in place.
      world.AddBehaviour(*o, std::move(fresh), *b.cls);
    }
}

}  // namespace spud
