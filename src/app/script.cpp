/*
 * Turns a text of commands, one a line, into a checked list and plays it against a world, and
 * finds or describes the world's objects by name. Script::Parse checks a command's shape and then
 * its numbers, which is why Start can index the arguments without looking again. Tick is called
 * once a frame: it first feeds input already queued, then sits out a wait, and only then starts
 * the next command. The first failure is kept in `error_` and ends the script.
 */
#include "app/script.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/display.hpp"
#include "engine/pointer.hpp"
#include "engine/tween.hpp"
#include "engine/world.hpp"

namespace spud {

namespace {

// Whether a word is written as a plain decimal number: [+-] digits [. digits] [e [+-] digits],
// with at least one digit before the exponent. Anything else is a name.
bool IsNumber(const std::string& s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  // Moves `i` past a run of digits and returns its length. Adding the runs on both sides of the
  // point lets "5." and ".5" pass, while "." and "+" have no digit and are names.
  auto digits = [&] {
    const std::size_t from = i;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i;
    return i - from;
  };
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t mantissa = digits();
  if (i < n && s[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  // An exponent that is begun must have a digit, so "1e" is a name and "1e3" a number.
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  // Anything left over makes the word a name, such as "3boxes" or "0x10".
  return i == n;
}

// Gives 0 for a word that cannot be read; the commands' numbers have passed RangeError before they
// get here.
double NumberOf(const std::string& s) {
  double d = 0;
  ReadDecimal(s, d);
  return d;
}

// How many words a point takes at args[at]: a name (1) or two numbers (2); 0 if neither.
std::size_t PointWords(const std::vector<std::string>& a, std::size_t at) {
  // "12 30" takes two words and "Crate" one, while "12" with no second number gives 0, which
  // callers treat as malformed. A word that reads as a number is therefore never looked up as an
  // object.
  if (at >= a.size()) return 0;
  if (IsNumber(a[at])) return (at + 1 < a.size() && IsNumber(a[at + 1])) ? 2 : 0;
  return 1;
}

// Whether a word is a number below zero (a negative duration is malformed, not out of range).
bool Negative(const std::string& s) {
  double d = 0;
  // A number too large to read, such as -1e999, is not counted as negative here, so it goes on to
  // RangeError.
  return ReadDecimal(s, d) && d < 0;
}

// Checks the shape "[over S]" starting at `at`; true when the rest is empty or well formed.
// (A negative S is malformed; one too long is out of range, see RangeError.)
bool OverOk(const std::vector<std::string>& a, std::size_t at) {
  if (at == a.size()) return true;
  // The two words must be the last ones, so anything behind the seconds makes the command
  // malformed.
  return at + 2 == a.size() && a[at] == "over" && IsNumber(a[at + 1]) && !Negative(a[at + 1]);
}

std::string Syntax(const std::string& verb) {
  if (verb == "wait") return "wait S";
  if (verb == "press") return "press NAME|X Y";
  if (verb == "move") return "move NAME|X Y [over S]";
  if (verb == "tap") return "tap NAME";
  if (verb == "drag") return "drag NAME to NAME2|X Y [by DX DY] [over S]";
  if (verb == "dump") return "dump NAME";
  if (verb == "screenshot") return "screenshot FILE";
  return verb;
}

// Decides by shape alone, with no world at hand: whether a named object exists is found out when
// the command starts. A verb needs a branch here to be accepted at all.
bool WellFormed(const Script::Command& c) {
  const auto& a = c.args;
  const std::string& v = c.verb;
  if (v == "wait") return a.size() == 1 && IsNumber(a[0]) && !Negative(a[0]);
  if (v == "release" || v == "back" || v == "scene") return a.empty();
  // The first test is needed because a bare "press" has no words and a point of 0 words, which the
  // comparison alone would let through.
  if (v == "press") return PointWords(a, 0) && PointWords(a, 0) == a.size();
  if (v == "move") return PointWords(a, 0) && OverOk(a, PointWords(a, 0));
  if (v == "tap") return a.size() == 1 && !IsNumber(a[0]);
  if (v == "dump" || v == "screenshot") return a.size() == 1;
  if (v == "drag") {
    if (a.size() < 3 || IsNumber(a[0]) || a[1] != "to") return false;
    // `at` walks over the optional parts: for "drag A to B by 1 2 over 3" it goes from 2 to 3
    // after the point and to 6 after the offset, and OverOk then finds just two of the 8 words
    // left.
    std::size_t at = 2, w = PointWords(a, at);
    if (!w) return false;
    at += w;
    if (at < a.size() && a[at] == "by") {
      if (at + 2 >= a.size() || !IsNumber(a[at + 1]) || !IsNumber(a[at + 2])) return false;
      at += 3;
    }
    return OverOk(a, at);
  }
  return false;
}

// For a well-formed command: what is wrong with its numbers (empty when nothing is). Seconds
// lie in [0, kMaxSeconds], coordinates and offsets in [-kMaxCoordinate, kMaxCoordinate].
std::string RangeError(const Script::Command& c) {
  const auto& a = c.args;
  // Their one argument is a name or a file, which may look like a number and has no range.
  if (c.verb == "dump" || c.verb == "screenshot") return {};
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!IsNumber(a[i])) continue;
    double d = 0;
    // False here means too large for a double, such as 1e999, since the word has already passed
    // IsNumber.
    const bool finite = ReadDecimal(a[i], d);
    const bool seconds = c.verb == "wait" || (i > 0 && a[i - 1] == "over");
    if (seconds && !(finite && d >= 0 && d <= Script::kMaxSeconds))
      return "seconds must be from 0 to 3600, not \"" + a[i] + "\"";
    if (!seconds && !(finite && std::fabs(d) <= Script::kMaxCoordinate))
      return "coordinates must be from -10000 to 10000 world units, not \"" + a[i] + "\"";
  }
  return {};
}

// Numbers rounded to 5 decimals, so that 0.6f prints as 0.6.
double Round(float v) {
  // 0.6f is about 0.60000002, which becomes 60000 after scaling and rounding, and then 0.6. Adding
  // 0.0 turns a negative zero into plain zero, so that no "-0.0" is printed.
  return std::round(static_cast<double>(v) * 1e5) / 1e5 + 0.0;
}
nlohmann::json Vec(Vec3 v) {
  return nlohmann::json::array({Round(v.x), Round(v.y), Round(v.z)});
}

}  // namespace

// Builds the list in a local script, so a text with a fault leaves the commands of `out` as they
// were.
bool Script::Parse(const std::string& text, Script& out, std::string& error) {
  Script s;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // A '#' starts a comment anywhere in the line, even inside a word, so names with that
    // character cannot be used. The line still counts towards the numbers in messages.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    Command c;
    c.line = number;
    if (!(words >> c.verb)) continue;
    for (std::string w; words >> w;) c.args.push_back(w);
    static const char* const kVerbs[] = {"wait", "press", "move", "release", "tap",
                                         "drag", "back",  "dump", "scene",   "screenshot"};
    bool known = false;
    for (const char* k : kVerbs) known = known || c.verb == k;
    if (!known) {
      error = "script line " + std::to_string(number) + ": unknown command \"" + c.verb + "\"";
      return false;
    }
    // Shape comes before range, because RangeError tells seconds from coordinates by where the
    // words stand.
    if (!WellFormed(c)) {
      error = "script line " + std::to_string(number) + ": expected \"" + Syntax(c.verb) + "\"";
      return false;
    }
    if (const std::string range = RangeError(c); !range.empty()) {
      error = "script line " + std::to_string(number) + ": " + range;
      return false;
    }
    s.commands_.push_back(std::move(c));
  }
  // Only the commands and the position are replaced; a wait, queued input or an error that `out`
  // already holds stays.
  out.commands_ = std::move(s.commands_);
  out.next_ = 0;
  return true;
}

bool Script::ReadFile(const std::string& path, std::string& text, std::string& error) {
  // With an error code the call reports failure through `ec` instead of throwing.
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    error = "cannot read \"" + path + "\"";
    return false;
  }
  // Turns away directories, pipes and devices before opening them, as reading some of these could
  // block or never end.
  if (!std::filesystem::is_regular_file(status)) {
    error = "\"" + path + "\" is not a regular file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read \"" + path + "\"";
    return false;
  }
  // Read at most one byte past the bound, so that a file that grows meanwhile is caught too.
  std::string buffer(kMaxFileBytes + 1, '\0');
  in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  const auto got = static_cast<std::size_t>(in.gcount());
  // A file shorter than the buffer sets the end and fail flags, which is the normal case, so only
  // the bad flag counts as an error.
  if (in.bad()) {
    error = "cannot read \"" + path + "\"";
    return false;
  }
  if (got > kMaxFileBytes) {
    error = "\"" + path + "\" is larger than 1 MiB";
    return false;
  }
  buffer.resize(got);
  text = std::move(buffer);
  return true;
}

bool ReadDecimal(const std::string& text, double& out) {
  // Keeps out what strtod would also take: leading spaces, hex, "inf" and "nan".
  if (!IsNumber(text)) return false;
  // The grammar is strtod's decimal form; in the "C" locale it reads all of it.
  char* end = nullptr;
  const double d = std::strtod(text.c_str(), &end);
  // If the locale's decimal sign is not a point, strtod stops early in "0.5" and the word is
  // refused rather than read as 0. `out` is written only on success.
  if (end != text.c_str() + text.size() || !std::isfinite(d)) return false;
  out = d;
  return true;
}

// Drops the queued input and skips to the end of the list, so nothing more of the script runs. It
// returns false for Start and Point to pass on.
bool Script::Fail(const Command& c, const std::string& what) {
  error_ = "script line " + std::to_string(c.line) + ": " + what;
  feed_.Clear();
  next_ = commands_.size();
  return false;
}

double Script::Seconds(const Command& c, std::size_t at, double fallback) {
  // Callers pass the position behind the point, so an object named "over" is not taken for the
  // keyword; the words of a "by" offset are simply stepped over.
  for (std::size_t i = at; i + 1 < c.args.size(); ++i)
    if (c.args[i] == "over") return NumberOf(c.args[i + 1]);
  return fallback;
}

// The world point a command names at args[at]: two numbers, or an object (LocateObject).
bool Script::Point(World& world, const Command& c, std::size_t& at, Vec3& point) {
  // Moves `at` past the words it used, one or two just as PointWords counted them. The second
  // number is known to exist because Parse checked it.
  if (IsNumber(c.args[at])) {
    point = {static_cast<float>(NumberOf(c.args[at])), static_cast<float>(NumberOf(c.args[at + 1])),
             0};
    at += 2;
    return true;
  }
  const std::string& name = c.args[at++];
  if (!LocateObject(world, name, point))
    return Fail(c, "no object \"" + name + "\" in scene \"" + world.sceneName() + "\"");
  return true;
}

bool LocateObject(World& world, const std::string& name, Vec3& point) {
  const GameObject* o = world.FindQuiet(name);
  if (!o) return false;
  point = TouchPoint(world, *o);
  return true;
}

Vec3 TouchPoint(const World& world, const GameObject& object) {
  const GameObject* o = &object;
  Vec3 point;
  if (o->uiButton || o->fillImage || (o->text && o->text->screenSpace)) {
    // For these the rectangle on the screen decides, not the object's position. Its middle is
    // turned into a world point because InputFeed takes world points and projects them back to
    // pixels.
    const ScreenRect r = UiToScreen(o->uiButton    ? o->uiButton->rect
                                    : o->fillImage ? o->fillImage->rect
                                                   : o->text->rect,
                                    world.screenSize);
    return world.ScreenToWorld({r.x + r.w / 2, r.y + r.h / 2});
  }
  if (o->collider) {
    const BoxCollider& b = *o->collider;
    // The collider's centre is an offset in the object's own space, so it goes through the world
    // matrix to follow the object's place, turn and scale.
    point = o->WorldMatrix().TransformPoint({b.center.x, b.center.y, 0});
  } else {
    point = o->Position();
  }
  point.z = 0;
  return point;
}

// Names are looked up when the command starts, so a gesture aims at where the object is then and
// does not follow it afterwards.
bool Script::Start(World& world, const Command& c) {
  const auto& a = c.args;
  const std::string& v = c.verb;
  if (v == "wait") {
    // Kept as a point in game time rather than a count of frames, so the wait lasts the same at
    // any frame rate.
    waitUntil_ = world.clock().gameTime + NumberOf(a[0]);
  } else if (v == "press" || v == "tap") {
    std::size_t at = 0;
    Vec3 p;
    if (!Point(world, c, at, p)) return false;
    feed_.Press(p);
    if (v == "tap") feed_.Release();
  } else if (v == "move") {
    std::size_t at = 0;
    Vec3 p;
    if (!Point(world, c, at, p)) return false;
    feed_.Move(p, Seconds(c, at, 0.25));
  } else if (v == "release") {
    feed_.Release();
  } else if (v == "drag") {
    std::size_t at = 0;
    Vec3 from, to;
    if (!Point(world, c, at, from)) return false;
    // Skips the word "to" at args[1], which WellFormed made sure of.
    at = 2;
    if (!Point(world, c, at, to)) return false;
    if (at < a.size() && a[at] == "by")
      to = to + Vec3{static_cast<float>(NumberOf(a[at + 1])),
                     static_cast<float>(NumberOf(a[at + 2])), 0};
    feed_.Press(from);
    // The default of 0.5 seconds at 60 steps a second makes 30 moves, so with the press and the
    // release such a drag takes 32 frames.
    feed_.Move(to, Seconds(c, at, 0.5));
    feed_.Release();
  } else if (v == "back") {
    feed_.Back();
  } else if (v == "dump") {
    if (!world.FindQuiet(a[0]))
      return Fail(c, "no object \"" + a[0] + "\" in scene \"" + world.sceneName() + "\"");
    if (out) *out << DumpObject(world, a[0]) << "\n";
  } else if (v == "scene") {
    if (out)
      *out << "{\"scene\":" << world.sceneIndex()
           << ",\"name\":" << nlohmann::json(world.sceneName()).dump() << "}\n";
  } else if (v == "screenshot") {
    std::string err;
    if (!screenshot) return Fail(c, "screenshots are not available in this build");
    if (!screenshot(a[0], err)) return Fail(c, err);
  }
  return true;
}

// True means that this frame is spoken for and the script goes on; false means that it has ended
// or failed, which `error_` tells apart. Commands that queue no input, like dump, run one after
// another within a single call.
bool Script::Tick(World& world) {
  while (true) {
    if (!error_.empty()) return false;
    if (feed_.Feed(world)) return true;
    if (waitUntil_ >= 0) {
      // The small margin keeps rounding in the summed frame times from costing an extra frame. A
      // negative `waitUntil_` stands for no wait.
      if (world.clock().gameTime + 1e-6 < waitUntil_) return true;
      waitUntil_ = -1;
    }
    if (next_ >= commands_.size()) return false;
    // The loop then goes round again, so the first input of a new command is fed in the same frame
    // it starts.
    if (!Start(world, commands_[next_++])) return false;
  }
}

std::string DumpObject(World& world, const std::string& name) {
  using nlohmann::json;
  GameObject* o = world.FindQuiet(name);
  if (!o) return "null";
  json j;
  j["name"] = o->name();
  j["scene"] = o->persistent() ? "persistent" : world.sceneName();
  j["active"] = o->activeInHierarchy();
  j["tag"] = o->tag;
  j["position"] = Vec(o->Position());
  j["localPosition"] = Vec(o->localPosition);
  j["rotation"] = Vec(o->Euler());
  j["scale"] = Vec(o->localScale);
  if (o->sprite) {
    const Color c = o->sprite->color;
    j["color"] = json::array({Round(c.r), Round(c.g), Round(c.b), Round(c.a)});
    j["sortingOrder"] = o->sprite->sortingOrder;
    j["sprite"] = o->sprite->sprite;
  } else {
    // Keys without a value are written as null, so a reader finds the same set of keys for every
    // object.
    j["color"] = nullptr;
    j["sortingOrder"] = nullptr;
    j["sprite"] = nullptr;
  }
  if (o->collider) {
    const BoxCollider& b = *o->collider;
    const Mat4 m = o->WorldMatrix();
    const Vec3 centre = m.TransformPoint({b.center.x, b.center.y, 0});
    // The box's two edges are taken through the matrix and measured in x and y, so the printed
    // size includes the object's scale and not only the collider's own numbers.
    const Vec3 ax = m.TransformVector({b.size.x, 0, 0}), ay = m.TransformVector({0, b.size.y, 0});
    j["collider"] = {
        {"enabled", b.enabled},
        {"trigger", b.trigger},
        {"center", Vec(centre)},
        {"size", json::array({Round(std::hypot(ax.x, ax.y)), Round(std::hypot(ay.x, ay.y))})}};
  } else {
    j["collider"] = nullptr;
  }
  j["tapButton"] = o->tapButton ? json(o->tapButton->enabled) : json(nullptr);
  json behaviours = json::array();
  for (auto& b : o->behaviours())
    if (!b->removed()) behaviours.push_back(b->cls().name);
  j["behaviours"] = behaviours;
  j["tweens"] = world.tweens().Count(*o);
  // Keys in the documented order (json objects sort their keys).
  std::string outText = "{";
  // A new field needs an entry here as well as a value above: one missing from this list is not
  // printed, and one listed without a value comes out as null.
  static const char* const kKeys[] = {"name",      "scene",         "active",   "tag",
                                      "position",  "localPosition", "rotation", "scale",
                                      "color",     "sortingOrder",  "sprite",   "collider",
                                      "tapButton", "behaviours",    "tweens"};
  bool first = true;
  for (const char* k : kKeys) {
    outText += (first ? "\"" : ",\"") + std::string(k) + "\":" + j[k].dump();
    first = false;
  }
  return outText + "}";
}

}  // namespace spud
