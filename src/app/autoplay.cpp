#include "app/autoplay.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <tuple>

#include "ads/sandbox_ads.hpp"
#include "engine/behaviour.hpp"
#include "engine/contacts.hpp"
#include "engine/object.hpp"
#include "engine/particles.hpp"
#include "engine/pointer.hpp"
#include "engine/world.hpp"

namespace spud {

namespace {

// How the player's hands move and how long it gives the game to answer.
constexpr double kLookAgain = 0.1;      // seconds between looks while nothing is on offer
constexpr double kAfterTap = 0.6;       // seconds it watches after a tap
constexpr double kAfterCarry = 0.6;     // ... after a carry that did something
constexpr double kAfterWrongTry = 0.4;  // ... after letting go of an item without effect
constexpr double kRetap = 2.0;          // seconds before it taps the same button again
constexpr double kSettle = 0.15;        // seconds it holds an item still before it goes
constexpr double kCarrySpeed = 8;       // world units a second while carrying
constexpr double kMinCarry = 0.25;      // seconds the shortest carry takes
constexpr float kSweepRadius = 2.2f;    // how far around the place it searches
constexpr float kSweepSpacing = 0.4f;   // the distance between rounds of the search
constexpr float kSweepStep = 0.2f;      // world units a search move covers
constexpr float kArrowJump = 1.0f;      // a pointing arrow that moves this far has moved on
constexpr float kBeyondTip = 0.5f;      // the place an arrow points at lies this far on
constexpr float kArrowReach = 3.5f;     // how far along its line an arrow points at things
constexpr float kViewMargin = 0.25f;    // the hands keep this far inside the view
constexpr const char* kArrowPicture = "common/arrow";         // every arrow the game draws
constexpr const char* kAvoided[] = {"rate", "home", "tick"};  // store page, menu, quit

// A running FNV-1a digest of what is drawn.
struct Digest {
  std::uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  void Add(float v) { Bytes(&v, sizeof v); }
  void Add(std::uint64_t v) { Bytes(&v, sizeof v); }
  void Add(const std::string& s) {
    Bytes(s.data(), s.size());
    Add(static_cast<std::uint64_t>(s.size()));
  }
  void Add(Vec3 v) {
    Add(v.x);
    Add(v.y);
  }
  void Add(const Quad& q) {
    for (const Vec2& p : q.p) {
      Add(p.x);
      Add(p.y);
    }
  }
};

// The view's rectangle in world units.
struct View {
  float x0, y0, x1, y1;
  bool Holds(Vec3 p, float margin = 0) const {
    return p.x >= x0 + margin && p.x <= x1 - margin && p.y >= y0 + margin && p.y <= y1 - margin;
  }
  Vec3 Clamp(Vec3 p) const {
    return {std::clamp(p.x, x0 + kViewMargin, x1 - kViewMargin),
            std::clamp(p.y, y0 + kViewMargin, y1 - kViewMargin), 0};
  }
  Vec3 Centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2, 0}; }
  Quad AsQuad() const { return {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}}; }
};

View ViewOf(const World& world) {
  const GameObject* cam = world.MainCamera();
  const Vec3 c = cam ? cam->Position() : Vec3{};
  const float hw = world.ViewHalfWidth(), hh = world.ViewHalfHeight();
  return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
}

// The outline of the object's picture.
Quad PictureQuad(const GameObject& o) {
  BoxCollider box;
  box.size = o.sprite->size;
  return WorldQuad(o, box);
}

// Whether the object's own picture is drawn and lies at least partly inside the view; `q`
// gets its outline.
bool PictureInView(const GameObject& o, const Quad& view, Quad& q) {
  if (!o.sprite || o.sprite->color.a <= 0.01f) return false;
  q = PictureQuad(o);
  return HasArea(q) && Overlaps(q, view);
}

// A point of an outline: (u, v) from 0 to 1 along its two sides.
Vec3 PointIn(const Quad& q, float u, float v) {
  const Vec2 a = q.p[0] + (q.p[1] - q.p[0]) * u, b = q.p[3] + (q.p[2] - q.p[3]) * u;
  const Vec2 p = a + (b - a) * v;
  return {p.x, p.y, 0};
}

// The centre of the object's collider in the world (its position without one).
Vec3 CentreOf(const GameObject& o) {
  if (!o.collider) return o.Position();
  Vec3 c = o.WorldMatrix().TransformPoint({o.collider->center.x, o.collider->center.y, 0});
  c.z = 0;
  return c;
}

Vec3 Unit(Vec3 v) {
  const float n = std::hypot(v.x, v.y);
  return n > 1e-6f ? Vec3{v.x / n, v.y / n, 0} : Vec3{0, -1, 0};
}

bool Avoided(const std::string& sprite) {
  for (const char* a : kAvoided)
    if (sprite == a) return true;
  return false;
}

// Where a finger lands on a world thing so that the press reaches it: the centre of its
// collider, or failing that the nearest of a few points around it, inside the view.
void Aim(const World& world, const View& view, SeenThing& t) {
  const Quad q = WorldQuad(*t.object, *t.object->collider);
  static const float kAt[][2] = {{0.5f, 0.5f},  {0.3f, 0.3f},   {0.7f, 0.3f},   {0.3f, 0.7f},
                                 {0.7f, 0.7f},  {0.5f, 0.15f},  {0.5f, 0.85f},  {0.15f, 0.5f},
                                 {0.85f, 0.5f}, {0.15f, 0.15f}, {0.85f, 0.15f}, {0.15f, 0.85f},
                                 {0.85f, 0.85f}};
  for (const auto& uv : kAt) {
    const Vec3 p = PointIn(q, uv[0], uv[1]);
    if (!view.Holds(p, 0.05f)) continue;
    const Vec2 s = world.WorldToScreen(p);
    if (world.pointer().TargetAt(world, s) != t.object) continue;
    t.at = p;
    t.screenAt = s;
    t.reachable = true;
    return;
  }
}

// The live thing along an arrow's line, nearest its tip.
const GameObject* PointedAt(const SeenArrow& a, const std::vector<SeenThing>& live) {
  std::vector<std::pair<Quad, const GameObject*>> outlines;
  for (const SeenThing& t : live)
    if (!t.ui && !t.avoided)
      outlines.emplace_back(WorldQuad(*t.object, *t.object->collider), t.object);
  for (float d = 0; d <= kArrowReach; d += 0.05f) {
    const Vec3 p = a.tip + a.direction * d;
    for (const auto& [outline, object] : outlines)
      if (Contains(outline, {p.x, p.y})) return object;
  }
  return nullptr;
}

// An arrow as drawn: the picture points down, so its tip is the bottom middle of the picture.
SeenArrow ArrowOf(const GameObject& o) {
  SeenArrow a;
  a.object = &o;
  const Mat4 m = o.WorldMatrix();
  const Vec3 half = m.TransformVector({0, -o.sprite->size.y / 2, 0});
  a.direction = Unit(half);
  Vec3 at = o.Position();
  at.z = 0;
  a.tip = at + Vec3{half.x, half.y, 0};
  a.place = a.tip + a.direction * kBeyondTip;
  return a;
}

std::string PictureName(const GameObject& o) {
  if (o.uiButton) return o.uiButton->collection + "/" + o.uiButton->sprite;
  return o.sprite ? o.sprite->collection + "/" + o.sprite->sprite : "";
}

GameObject* ById(const World& world, std::uint64_t id) {
  for (const auto& o : world.objects())
    if (o->id() == id && !o->destroyed()) return o.get();
  return nullptr;
}

std::string Seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", s);
  return buf;
}

std::string Count(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

Sight Look(const World& world, const AdSandbox* ads, bool aim) {
  Sight s;
  const View view = ViewOf(world);
  const Quad viewQuad = view.AsQuad();
  Digest d;
  d.Add(view.x0);
  d.Add(view.y0);
  d.Add(view.x1);
  d.Add(view.y1);
  for (const auto& owned : world.objects()) {
    const GameObject& o = *owned;
    if (o.destroyed() || !o.activeInHierarchy()) continue;
    // Everything drawn inside the view goes into the digest, so that motion shows.
    Quad picture;
    const bool pictured = PictureInView(o, viewQuad, picture);
    if (pictured) {
      d.Add(o.id());
      d.Add(picture);
      d.Add(o.sprite->color.r);
      d.Add(o.sprite->color.g);
      d.Add(o.sprite->color.b);
      d.Add(o.sprite->color.a);
      d.Add(o.sprite->sprite);
      d.Add(static_cast<std::uint64_t>(o.sprite->sortingOrder));
    }
    if (o.particles)
      for (const Particle& p : world.particles().LiveOf(o))
        if (view.Holds(p.position)) d.Add(p.position);
    if (o.scroll) d.Add(o.scroll->offset.x);
    if (o.text) {
      d.Add(o.text->text);
      d.Add(o.Position());
    }
    if (o.fillImage) d.Add(o.fillImage->fillAmount);

    // What answers a touch.
    if (o.uiButton) {
      if (!o.uiButton->interactable) continue;
      SeenThing t;
      t.object = &o;
      t.ui = true;
      t.picture = PictureName(o);
      t.avoided = Avoided(o.uiButton->sprite);
      const ScreenRect r = UiToScreen(o.uiButton->rect, world.screenSize);
      t.screenAt = {r.x + r.w / 2, r.y + r.h / 2};
      t.at = world.ScreenToWorld(t.screenAt);
      const float unit = 2 * world.ViewHalfHeight() / world.screenSize.y;
      t.size = r.w * r.h * unit * unit;
      t.reachable = world.pointer().TargetAt(world, t.screenAt) == &o;
      s.live.push_back(t);
      d.Add(o.id());
      continue;
    }
    // A live thing whose own picture is hidden counts only where a hint arrow points at it:
    // the arrow shows the child where to touch (a carton drawn by another object, say).
    if (TouchLookOf(o) == TouchLook::Live &&
        (pictured || Overlaps(WorldQuad(o, *o.collider), viewQuad))) {
      SeenThing t;
      t.object = &o;
      t.drawn = pictured;
      for (const auto& b : o.behaviours())
        if (!b->removed() && b->InvitesTouch() && b->isActiveAndEnabled()) t.item = true;
      t.picture = PictureName(o);
      t.avoided = o.sprite && Avoided(o.sprite->sprite);
      t.at = CentreOf(o);
      t.screenAt = world.WorldToScreen(t.at);
      t.size = std::fabs(SignedArea2(WorldQuad(o, *o.collider))) / 2;
      if (aim) Aim(world, view, t);
      s.live.push_back(t);
    }
    // Arrows, known by their picture: the pointing arrow "Arrow" that shows where a carried
    // item goes, and every other arrow a hint.
    if (pictured && PictureName(o) == kArrowPicture) {
      if (o.name() == "Arrow")
        s.pointing = ArrowOf(o);
      else
        s.hints.push_back(ArrowOf(o));
    }
  }
  for (SeenArrow& a : s.hints) a.pointsAt = PointedAt(a, s.live);
  // What is not drawn and not pointed at is not seen at all.
  std::vector<SeenThing> seen;
  for (const SeenThing& t : s.live) {
    bool pointed = false;
    for (const SeenArrow& a : s.hints) pointed = pointed || a.pointsAt == t.object;
    if (t.drawn || pointed) seen.push_back(t);
  }
  s.live.swap(seen);
  s.invites = !s.live.empty();
  if (ads) {
    // What the sandbox draws over the game, part by part ("banner top, interstitial, close").
    const std::string parts = ads->Describe();
    d.Add(parts);
    std::size_t at = 0;
    while (at < parts.size()) {
      std::size_t end = parts.find(", ", at);
      if (end == std::string::npos) end = parts.size();
      const std::string part = parts.substr(at, end - at);
      if (part == "close")
        s.adClose = true;
      else if (part.rfind("banner", 0) != 0 && part != "mrec")
        s.adUp = true;
      at = end + 2;
    }
    if (s.adClose) s.closeAt = SandboxCloseButton(world.screenSize).Center();
  }
  s.picture = d.h;
  return s;
}

Autoplay::Autoplay(const AdSandbox* ads) : ads_(ads) {}

void Autoplay::Tick(World& world) {
  const double now = world.clock().gameTime;
  NoteScene(world, now);
  if (over()) return;
  const bool deciding = doing_ == Doing::Looking && feed_.idle() && now + 1e-9 >= busyUntil_;
  const Sight sight = Look(world, ads_, deciding);
  MeasureDead(sight, now);
  if (now - scenes_.back().startedAt > kSceneLimit) {
    Fail(Look(world, ads_, true), now);
    return;
  }
  if (doing_ == Doing::Looking) {
    if (deciding) Decide(world, sight, now);
  } else {
    Carry(world, sight, now);
  }
  feed_.Feed(world);
}

void Autoplay::End(World& world) {
  if (open_) CloseScene(world.clock().gameTime, false);
}

void Autoplay::NoteScene(World& world, double now) {
  const GameObject* cam = world.MainCamera();
  const std::uint64_t camera = cam ? cam->id() : 0;
  if (open_ && world.sceneIndex() == sceneIndex_ && camera == camera_) return;
  if (open_) {
    if (actedHere_) actedIn_.insert(sceneIndex_);
    CloseScene(now, true);
  }
  sceneIndex_ = world.sceneIndex();
  camera_ = camera;
  if (actedIn_.count(sceneIndex_)) {
    finished_ = true;  // round again: the play-through is complete
    return;
  }
  AutoplayScene scene;
  scene.name = world.sceneName();
  scene.index = sceneIndex_;
  scene.startedAt = now;
  scenes_.push_back(scene);
  open_ = true;
  actedHere_ = false;
  feed_.Clear();
  if (world.pointer().down()) feed_.Release();
  doing_ = Doing::Looking;
  busyUntil_ = now + kAfterTap;
  tappedAt_.clear();
  failed_.clear();
  pictureScore_.clear();
  seenFrame_ = false;
  deadSince_ = -1;
  lastChange_ = now;
  lastOffer_.clear();
}

void Autoplay::CloseScene(double now, bool done) {
  AutoplayScene& scene = scenes_.back();
  scene.seconds = now - scene.startedAt;
  scene.done = done;
  open_ = false;
  if (onLine) onLine(Line(scene));
}

void Autoplay::MeasureDead(const Sight& sight, double now) {
  AutoplayScene& scene = scenes_.back();
  std::set<std::uint64_t> offer;
  for (const SeenThing& t : sight.live) offer.insert(t.object->id());
  if (offer != lastOffer_) {
    lastOffer_ = offer;
    lastChange_ = now;
  }
  if (!seenFrame_) {
    seenFrame_ = true;
  } else {
    const bool still = sight.picture == lastPicture_;
    const bool invites = sight.adUp || sight.invites;
    if (still && !invites) {
      if (deadSince_ < 0) deadSince_ = lastTime_;
      if (now - deadSince_ > scene.longestDead) {
        scene.longestDead = now - deadSince_;
        scene.longestDeadAt = deadSince_ - scene.startedAt;
      }
    } else {
      deadSince_ = -1;
    }
  }
  lastPicture_ = sight.picture;
  lastTime_ = now;
}

void Autoplay::Decide(World& world, const Sight& sight, double now) {
  AutoplayScene& scene = scenes_.back();
  if (sight.adUp) {
    // A full-screen ad: a child waits for its close button and taps it.
    if (sight.adClose) {
      feed_.PressScreen(sight.closeAt);
      feed_.Release();
      ++scene.adsClosed;
      busyUntil_ = now + kAfterTap;
    } else {
      busyUntil_ = now + kLookAgain;
    }
    return;
  }
  std::set<const GameObject*> hinted;
  for (const SeenArrow& a : sight.hints)
    if (a.pointsAt) hinted.insert(a.pointsAt);
  const Vec3 middle = ViewOf(world).Centre();
  // What it would rather touch first: what failed least, what a hint arrow points at, what
  // looks like what worked before, buttons before items, the world before the UI layer, the
  // bigger, the nearer the middle of the screen.
  auto rank = [&](const SeenThing& t) {
    const auto f = failed_.find(t.object->id());
    const auto p = pictureScore_.find(t.picture);
    const Vec3 off = t.at - middle;
    return std::make_tuple(f == failed_.end() ? 0 : f->second, hinted.count(t.object) ? 0 : 1,
                           p == pictureScore_.end() ? 0 : p->second, t.item ? 1 : 0, t.ui ? 1 : 0,
                           -t.size, std::hypot(off.x, off.y));
  };
  // Once some kind of item has worked here, the kinds that only ever failed are left alone:
  // the child has learnt which ones go.
  bool learnt = false;
  for (const auto& [picture, score] : pictureScore_) learnt = learnt || score < 0;
  const SeenThing* best = nullptr;
  for (const SeenThing& t : sight.live) {
    if (t.avoided || !t.reachable) continue;
    if (t.item && learnt && !hinted.count(t.object)) {
      const auto p = pictureScore_.find(t.picture);
      if (p != pictureScore_.end() && p->second > 0) continue;
    }
    if (!t.item) {
      const auto tapped = tappedAt_.find(t.object->id());
      if (tapped != tappedAt_.end() && now - tapped->second < kRetap) continue;
    }
    if (!best || rank(t) < rank(*best)) best = &t;
  }
  if (!best) {
    busyUntil_ = now + kLookAgain;
    return;
  }
  actedHere_ = true;
  if (!best->item) {
    if (best->ui)
      feed_.PressScreen(best->screenAt);
    else
      feed_.Press(best->at);
    feed_.Release();
    ++scene.taps;
    tappedAt_[best->object->id()] = now;
    busyUntil_ = now + kAfterTap;
    return;
  }
  feed_.Press(best->at);
  ++scene.drags;
  held_ = Held{};
  held_.item = best->object->id();
  held_.picture = best->picture;
  held_.since = now;
  doing_ = Doing::Pressing;
}

void Autoplay::Carry(World& world, const Sight& sight, double now) {
  if (doing_ == Doing::Pressing) {
    if (now - held_.since < kSettle) return;
    GameObject* item = world.pointer().held();
    if (!item || item->id() != held_.item) {  // the press went elsewhere
      feed_.Clear();
      feed_.Release();
      LetGo(now, false);
      return;
    }
    // Where to: the place under the pointing arrow, or one a hint arrow shows.
    std::optional<Vec3> place;
    if (sight.pointing) {
      place = sight.pointing->place;
      held_.arrowSeen = true;
      held_.arrowAt = sight.pointing->object->Position();
    } else {
      for (const SeenArrow& a : sight.hints)
        if (!a.pointsAt) place = a.place;
    }
    if (!place) {
      feed_.Release();
      LetGo(now, false);
      return;
    }
    // The item's middle goes to the place: the finger keeps its grip on the item.
    const Vec3 finger = world.pointer().WorldPosition(world);
    const Vec3 grip = CentreOf(*item) - finger;
    held_.centre = ViewOf(world).Clamp(*place - grip);
    const Vec3 way = held_.centre - finger;
    feed_.Move(held_.centre, std::max(kMinCarry, std::hypot(way.x, way.y) / kCarrySpeed));
    doing_ = Doing::Going;
    return;
  }
  if (sight.pointing && !held_.arrowSeen) {
    held_.arrowSeen = true;
    held_.arrowAt = sight.pointing->object->Position();
  }
  if (Happened(world, sight)) {
    feed_.Clear();
    feed_.Release();
    LetGo(now, true);
    return;
  }
  if (!feed_.idle()) return;
  if (doing_ == Doing::Going) {
    StartSweep(world);
    doing_ = Doing::Sweeping;
    return;
  }
  feed_.Release();  // round and round and nothing: let go
  LetGo(now, false);
}

void Autoplay::StartSweep(World& world) {
  // An outward spiral around the place, rounds kSweepSpacing apart, in short moves.
  const View view = ViewOf(world);
  const float a = kSweepSpacing / (2 * 3.14159265f);
  float theta = 0;
  while (a * theta < kSweepRadius) {
    const float r = a * theta;
    theta += std::min(0.5f, kSweepStep / std::sqrt(r * r + a * a));
    const float rr = a * theta;
    // Down first: what an arrow points at lies below it more often than not.
    const Vec3 p = held_.centre + Vec3{rr * std::sin(theta), -rr * std::cos(theta), 0};
    feed_.Move(view.Clamp(p), kSweepStep / kCarrySpeed);
  }
}

bool Autoplay::Happened(World& world, const Sight& sight) const {
  const GameObject* item = ById(world, held_.item);
  if (!item || TouchLookOf(*item) != TouchLook::Live) return true;  // taken
  if (world.pointer().held() != item) return true;                  // the hold ended
  if (held_.arrowSeen && !sight.pointing) return true;              // the arrow went away
  if (held_.arrowSeen && sight.pointing) {
    const Vec3 moved = sight.pointing->object->Position() - held_.arrowAt;
    if (std::hypot(moved.x, moved.y) > kArrowJump) return true;  // it points elsewhere now
  }
  return false;
}

void Autoplay::LetGo(double now, bool success) {
  AutoplayScene& scene = scenes_.back();
  if (success) {
    --pictureScore_[held_.picture];
    lastChange_ = now;
  } else {
    ++failed_[held_.item];
    ++pictureScore_[held_.picture];
    ++scene.wrongTries;
  }
  doing_ = Doing::Looking;
  busyUntil_ = now + (success ? kAfterCarry : kAfterWrongTry);
}

void Autoplay::Fail(const Sight& sight, double now) {
  const AutoplayScene& scene = scenes_.back();
  std::string offer;
  for (const SeenThing& t : sight.live) {
    if (!offer.empty()) offer += ", ";
    offer += "\"" + t.object->name() + "\"" + (t.avoided ? " (left alone)" : "") +
             (!t.reachable && !t.avoided ? " (out of reach)" : "");
  }
  failure_ =
      "autoplay: " + scene.name + " (scene " + std::to_string(scene.index) + ") not finished in " +
      Seconds(kSceneLimit) + " s of game time: nothing new since " +
      Seconds(lastChange_ - scene.startedAt) + " s into it (game time " + Seconds(lastChange_) +
      " s); on offer then and now: " + (offer.empty() ? "nothing that answers a touch" : offer);
  CloseScene(now, false);
}

std::string Autoplay::Line(const AutoplayScene& s) {
  std::string line = "autoplay " + s.name + " (scene " + std::to_string(s.index) +
                     "): " + Seconds(s.seconds) + " s, " + Count(s.taps, "tap", "taps") + ", " +
                     Count(s.drags, "drag", "drags") + ", " +
                     Count(s.wrongTries, "wrong try", "wrong tries") + ", longest dead time " +
                     Seconds(s.longestDead) + " s";
  if (s.longestDead > 0) line += " at " + Seconds(s.longestDeadAt) + " s";
  if (s.adsClosed) line += ", " + Count(s.adsClosed, "ad closed", "ads closed");
  if (!s.done) line += ", not finished";
  return line;
}

std::string Autoplay::Json(std::uint32_t seed, Vec2 screen) const {
  using nlohmann::json;
  json scenes = json::array();
  for (const AutoplayScene& s : scenes_)
    scenes.push_back({{"scene", s.name},
                      {"index", s.index},
                      {"startedAt", s.startedAt},
                      {"seconds", s.seconds},
                      {"taps", s.taps},
                      {"drags", s.drags},
                      {"wrongTries", s.wrongTries},
                      {"adsClosed", s.adsClosed},
                      {"longestDead", s.longestDead},
                      {"longestDeadAt", s.longestDeadAt},
                      {"done", s.done}});
  json out = {{"seed", seed},
              {"screen", json::array({screen.x, screen.y})},
              {"finished", finished_},
              {"failure", failure_.empty() ? json(nullptr) : json(failure_)},
              {"scenes", scenes}};
  return out.dump(2) + "\n";
}

}  // namespace spud
