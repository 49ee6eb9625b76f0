#include "engine/scene.hpp"

#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/synth.hpp"
#include "engine/tween.hpp"
#include "engine/world.hpp"

namespace spud {

using nlohmann::json;

namespace {

// Reads typed values out of one JSON object, remembering which keys were asked for, so that
// a misspelt key is reported instead of silently ignored.
class Reader {
 public:
  Reader(const json& j, std::string where, std::vector<std::string>& errors)
      : j_(j), where_(std::move(where)), errors_(errors) {}

  bool Has(const char* key) const { return j_.contains(key); }

  float Float(const char* key, float def) {
    const json* v = Get(key);
    if (!v) return def;
    if (!v->is_number()) return Fail(key, "a number"), def;
    return v->get<float>();
  }
  int Int(const char* key, int def) {
    const json* v = Get(key);
    if (!v) return def;
    if (!v->is_number_integer()) return Fail(key, "an integer"), def;
    return v->get<int>();
  }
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
    return v->get<std::string>();
  }
  Vec2 V2(const char* key, Vec2 def) {
    float f[2] = {def.x, def.y};
    Numbers(key, f, 2, 2);
    return {f[0], f[1]};
  }
  // Two or three numbers; a missing z keeps the default's.
  Vec3 V3(const char* key, Vec3 def) {
    float f[3] = {def.x, def.y, def.z};
    Numbers(key, f, 2, 3);
    return {f[0], f[1], f[2]};
  }
  // Three or four numbers; a missing alpha is 1.
  Color Rgba(const char* key, Color def) {
    float f[4] = {def.r, def.g, def.b, 1};
    if (!Has(key)) return def;
    Numbers(key, f, 3, 4);
    return {f[0], f[1], f[2], f[3]};
  }
  UiRect Rect(const char* key, UiRect def) {
    float f[4] = {def.x, def.y, def.w, def.h};
    Numbers(key, f, 4, 4);
    return {f[0], f[1], f[2], f[3]};
  }
  Ease EaseValue(const char* key, Ease def) {
    std::string name = String(key);
    Ease e = def;
    if (!name.empty() && !ParseEase(name, e)) Error(key, "unknown ease \"" + name + "\"");
    return e;
  }
  const json* Raw(const char* key) { return Get(key); }

  // Reports every key nobody asked for ("//" keys are comments).
  void Finish() {
    for (auto it = j_.begin(); it != j_.end(); ++it)
      if (it.key() != "//" && !asked_.count(it.key())) Error(it.key().c_str(), "unknown key");
  }
  void Error(const char* key, const std::string& what) {
    errors_.push_back(where_ + ": field \"" + key + "\": " + what);
  }

 private:
  const json* Get(const char* key) {
    asked_.insert(key);
    auto it = j_.find(key);
    return it == j_.end() ? nullptr : &*it;
  }
  void Fail(const char* key, const char* expected) {
    Error(key, std::string("expected ") + expected);
  }
  void Numbers(const char* key, float* out, std::size_t min, std::size_t max) {
    const json* v = Get(key);
    if (!v) return;
    if (!v->is_array() || v->size() < min || v->size() > max) {
      Fail(key, (std::to_string(min) + (min == max ? "" : " to " + std::to_string(max)) +
                 " numbers in an array")
                    .c_str());
      return;
    }
    for (std::size_t i = 0; i < v->size(); ++i) {
      if (!(*v)[i].is_number()) return Fail(key, "numbers");
      out[i] = (*v)[i].get<float>();
    }
  }

  const json& j_;
  std::string where_;
  std::vector<std::string>& errors_;
  std::set<std::string> asked_;
};

// Runs `read` on the component object at `key`, if there is one.
template <class C, class F>
void ReadComponent(Reader& r, const char* key, std::optional<C>& out, const std::string& where,
                   std::vector<std::string>& errors, F read) {
  const json* v = r.Raw(key);
  if (!v) return;
  if (!v->is_object()) return r.Error(key, "expected an object");
  Reader c(*v, where + ": " + key, errors);
  out.emplace();
  read(c, *out);
  c.Finish();
}

void ReadClipsInto(Reader& c, Sprite& s, std::vector<std::string>& errors,
                   const std::string& where) {
  if (const json* clips = c.Raw("clips")) {
    if (!clips->is_object()) {
      c.Error("clips", "expected an object of clips");
      return;
    }
    for (auto it = clips->begin(); it != clips->end(); ++it) {
      if (!it->is_object()) {
        c.Error("clips", "clip \"" + it.key() + "\" must be an object");
        continue;
      }
      Reader k(*it, where + ": sprite: clip \"" + it.key() + "\"", errors);
      AnimationClip clip;
      if (const json* frames = k.Raw("frames")) {
        if (!frames->is_array()) k.Error("frames", "expected an array of sprite names");
        for (auto& f : *frames)
          if (f.is_string())
            clip.frames.push_back(f.get<std::string>());
          else
            k.Error("frames", "expected sprite names");
      }
      clip.fps = k.Float("fps", clip.fps);
      clip.loop = k.Bool("loop", clip.loop);
      k.Finish();
      s.clips[it.key()] = clip;
    }
  }
}

FieldValue ReadField(const json& v, const Field& f, bool& ok) {
  ok = true;
  auto nums = [&](std::size_t n, float* out) {
    if (!v.is_array() || v.size() < 2 || v.size() > n) return ok = false;
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) return ok = false;
      out[i] = v[i].get<float>();
    }
    return true;
  };
  switch (f.kind) {
    case FieldKind::Int:
      if (v.is_number_integer()) return v.get<int>();
      break;
    case FieldKind::Float:
      if (v.is_number()) return v.get<float>();
      break;
    case FieldKind::Bool:
      if (v.is_boolean()) return v.get<bool>();
      break;
    case FieldKind::String:
      if (v.is_string()) return v.get<std::string>();
      break;
    case FieldKind::Vec2: {
      float a[2] = {0, 0};
      if (nums(2, a)) return Vec2{a[0], a[1]};
      break;
    }
    case FieldKind::Vec3: {
      float a[3] = {0, 0, 0};
      if (nums(3, a)) return Vec3{a[0], a[1], a[2]};
      break;
    }
    case FieldKind::Object:
      if (v.is_string() || v.is_null()) return static_cast<GameObject*>(nullptr);
      break;
  }
  ok = false;
  return 0;
}

const char* KindName(FieldKind k) {
  switch (k) {
    case FieldKind::Int:
      return "an integer";
    case FieldKind::Float:
      return "a number";
    case FieldKind::Bool:
      return "true or false";
    case FieldKind::String:
      return "a string";
    case FieldKind::Vec2:
      return "2 numbers in an array";
    case FieldKind::Vec3:
      return "2 or 3 numbers in an array";
    case FieldKind::Object:
      return "an object name";
  }
  return "?";
}

class Parser {
 public:
  Parser(const std::string& file, const Registry& registry, std::vector<std::string>& errors)
      : file_(file), registry_(registry), errors_(errors) {}

  void Objects(const json& list, std::vector<ObjectSpec>& out, const std::string& where) {
    if (!list.is_array()) {
      errors_.push_back(where + ": \"objects\" must be an array");
      return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
      ObjectSpec spec;
      Object(list[i], spec, where, i);
      out.push_back(std::move(spec));
    }
  }

  void Object(const json& j, ObjectSpec& o, const std::string& parent, std::size_t index) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
      errors_.push_back(parent + ": object " + std::to_string(index) +
                        " must be an object with a string \"name\"");
      return;
    }
    o.name = j["name"].get<std::string>();
    const std::string where = file_ + ": object \"" + o.name + "\"";
    Reader r(j, where, errors_);
    r.String("name");
    o.tag = r.String("tag", o.tag);
    o.active = r.Bool("active", true);
    o.persistent = r.Bool("persistent", false);
    o.position = r.V3("position", {});
    o.rotation = r.V3("rotation", {});
    o.scale = r.V3("scale", {1, 1, 1});
    ReadComponent(r, "sprite", o.sprite, where, errors_, [&](Reader& c, Sprite& s) {
      s.collection = c.String("collection");
      s.sprite = c.String("sprite");
      s.size = c.V2("size", s.size);
      s.color = c.Rgba("color", s.color);
      s.sortingOrder = c.Int("order", 0);
      s.defaultClip = c.String("defaultClip");
      s.clipOnStart = c.Bool("clipOnStart", true);
      s.tiled = c.Bool("tiled", false);
      const std::string extend = c.String("extend");
      if (extend != "" && extend != "up" && extend != "down" && extend != "both")
        c.Error("extend", "expected \"up\", \"down\" or \"both\", not \"" + extend + "\"");
      s.extendUp = extend == "up" || extend == "both";
      s.extendDown = extend == "down" || extend == "both";
      ReadClipsInto(c, s, errors_, where);
      if (!s.defaultClip.empty() && !s.clips.count(s.defaultClip))
        c.Error("defaultClip", "no clip \"" + s.defaultClip + "\"");
    });
    auto box = [](Reader& c, BoxCollider& b) {
      b.size = c.V2("size", b.size);
      b.center = c.V2("center", b.center);
      b.trigger = c.Bool("trigger", false);
      b.enabled = c.Bool("enabled", true);
    };
    ReadComponent(r, "collider", o.collider, where, errors_, box);
    ReadComponent(r, "flatCollider", o.flatCollider, where, errors_, box);
    ReadComponent(r, "sound", o.sound, where, errors_, [](Reader& c, SoundSource& s) {
      s.clip = c.String("clip");
      s.loop = c.Bool("loop", false);
      s.playOnStart = c.Bool("playOnStart", false);
      s.volume = c.Float("volume", 1);
      if (s.clip.empty())
        c.Error("clip", "a sound source needs a clip");
      else if (!IsSynthClip(s.clip))
        c.Error("clip", "no sound clip \"" + s.clip + "\"");
    });
    ReadComponent(r, "particles", o.particles, where, errors_, [](Reader& c, ParticleEmitter& p) {
      const std::string mode = c.String("mode", "burst");
      if (mode == "stream")
        p.mode = EmitterMode::Stream;
      else if (mode != "burst")
        c.Error("mode", "expected \"burst\" or \"stream\"");
      p.count = c.Int("count", p.count);
      p.duration = c.Float("duration", p.duration);
      p.loop = c.Bool("loop", p.loop);
      p.lifetime = c.Float("lifetime", p.lifetime);
      p.speed = c.Float("speed", p.speed);
      p.spread = c.Float("spread", p.spread);
      p.direction = c.Float("direction", p.direction);
      p.gravity = c.Float("gravity", p.gravity);
      p.sizeOverLife = c.V2("size", p.sizeOverLife);
      p.startColor = c.Rgba("startColor", p.startColor);
      p.endColor = c.Rgba("endColor", p.endColor);
      p.shape = c.String("shape", p.shape);
      p.sortingOrder = c.Int("order", p.sortingOrder);
      p.playOnStart = c.Bool("playOnStart", false);
    });
    ReadComponent(r, "tapButton", o.tapButton, where, errors_, [&](Reader& c, TapButton& t) {
      o.tapTarget = c.String("target");
      t.step = c.String("step");
      t.enabled = c.Bool("enabled", true);
      if (o.tapTarget.empty()) c.Error("target", "a tap button needs a target object");
      if (t.step.empty()) c.Error("step", "a tap button needs a step");
    });
    ReadComponent(r, "uiButton", o.uiButton, where, errors_, [&](Reader& c, UiButton& b) {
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
    ReadComponent(r, "fillImage", o.fillImage, where, errors_, [](Reader& c, FillImage& f) {
      f.rect = c.Rect("rect", f.rect);
      f.fillAmount = c.Float("fill", f.fillAmount);
      f.color = c.Rgba("color", f.color);
      f.backColor = c.Rgba("backColor", f.backColor);
      f.collection = c.String("collection");
      f.sprite = c.String("sprite");
    });
    ReadComponent(r, "camera", o.camera, where, errors_, [](Reader& c, Camera& cam) {
      cam.halfHeight = c.Float("halfHeight", cam.halfHeight);
      cam.clearColor = c.Rgba("clearColor", cam.clearColor);
    });
    ReadComponent(r, "scroll", o.scroll, where, errors_, [](Reader& c, ScrollMaterial& s) {
      s.collection = c.String("collection");
      s.sprite = c.String("sprite");
      s.size = c.V2("size", s.size);
      s.offset = c.V2("offset", s.offset);
      s.sortingOrder = c.Int("order", s.sortingOrder);
    });
    ReadComponent(r, "text", o.text, where, errors_, [](Reader& c, TextLabel& t) {
      t.text = c.String("text");
      t.height = c.Float("height", t.height);
      t.color = c.Rgba("color", t.color);
      t.sortingOrder = c.Int("order", t.sortingOrder);
      t.screenSpace = c.Has("rect");
      t.rect = c.Rect("rect", t.rect);
    });
    if (const json* bs = r.Raw("behaviours")) Behaviours(*bs, o, where);
    if (const json* cs = r.Raw("children")) Objects(*cs, o.children, where);
    r.Finish();
  }

  void Behaviours(const json& list, ObjectSpec& o, const std::string& where) {
    if (!list.is_array()) {
      errors_.push_back(where + ": field \"behaviours\": expected an array");
      return;
    }
    for (auto& b : list) {
      const std::string cls = b.is_string() ? b.get<std::string>()
                              : (b.is_object() && b.contains("class") && b["class"].is_string())
                                  ? b["class"].get<std::string>()
                                  : std::string();
      if (cls.empty()) {
        errors_.push_back(where + ": field \"behaviours\": each entry needs a \"class\"");
        continue;
      }
      BehaviourSpec spec;
      spec.cls = registry_.Find(cls);
      if (!spec.cls) {
        errors_.push_back(where + ": field \"behaviours\": unknown behaviour class \"" + cls +
                          "\"");
        continue;
      }
      if (b.is_object()) {
        for (auto it = b.begin(); it != b.end(); ++it)
          if (it.key() != "class" && it.key() != "fields" && it.key() != "//")
            errors_.push_back(where + ": behaviour " + cls + ": field \"" + it.key() +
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
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      const Field* f = spec.cls->FindField(it.key());
      if (!f) {
        errors_.push_back(where + ": field \"" + it.key() + "\": no such public field");
        continue;
      }
      bool ok = false;
      FieldValue v = ReadField(*it, *f, ok);
      if (!ok) {
        errors_.push_back(where + ": field \"" + it.key() + "\": expected " + KindName(f->kind));
        continue;
      }
      spec.fields.emplace_back(f, v);
      spec.objectNames.push_back(
          f->kind == FieldKind::Object && it->is_string() ? it->get<std::string>() : std::string());
    }
  }

 private:
  const std::string& file_;
  const Registry& registry_;
  std::vector<std::string>& errors_;
};

// Every object of the tree, parents before children, in file order.
void Flatten(const std::vector<ObjectSpec>& list, std::vector<const ObjectSpec*>& out) {
  for (auto& o : list) {
    out.push_back(&o);
    Flatten(o.children, out);
  }
}

const ObjectSpec* FindSpec(const std::vector<const ObjectSpec*>& all, const std::string& name) {
  for (auto* o : all)
    if (o->name == name) return o;
  return nullptr;
}

bool HasStep(const ObjectSpec& o, const std::string& step) {
  for (auto& b : o.behaviours)
    if (b.cls->FindStep(step)) return true;
  return false;
}

// References to objects and the steps of bindings.
void CheckReferences(const SceneData& scene, std::vector<std::string>& errors) {
  std::vector<const ObjectSpec*> all;
  Flatten(scene.objects, all);
  auto binding = [&](const ObjectSpec& o, const char* what, const std::string& target,
                     const std::string& step) {
    const ObjectSpec* t = FindSpec(all, target);
    const std::string where = scene.file + ": object \"" + o.name + "\": " + what;
    if (!t)
      errors.push_back(where + ": field \"target\": no object \"" + target + "\" in the scene");
    else if (!HasStep(*t, step))
      errors.push_back(where + ": field \"step\": object \"" + target + "\" has no step \"" + step +
                       "\"");
  };
  for (auto* o : all) {
    if (o->tapButton && !o->tapTarget.empty())
      binding(*o, "tapButton", o->tapTarget, o->tapButton->step);
    if (o->uiButton && !o->uiTarget.empty())
      binding(*o, "uiButton", o->uiTarget, o->uiButton->step);
    for (auto& b : o->behaviours)
      for (std::size_t i = 0; i < b.fields.size(); ++i)
        if (!b.objectNames[i].empty() && !FindSpec(all, b.objectNames[i]))
          errors.push_back(scene.file + ": object \"" + o->name + "\": behaviour " + b.cls->name +
                           ": field \"" + b.fields[i].first->name + "\": no object \"" +
                           b.objectNames[i] + "\" in the scene");
  }
}

unsigned ComponentsOf(const ObjectSpec& o) {
  unsigned m = 0;
  if (o.sprite) m |= kSprite | (o.sprite->clips.empty() ? 0u : unsigned(kClips));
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

void Instantiate(World& world, const ObjectSpec& spec, GameObject* parent,
                 std::vector<std::pair<GameObject*, const ObjectSpec*>>& made) {
  GameObject& o = world.CreateObject(spec.name, parent);
  o.tag = spec.tag;
  o.localPosition = spec.position;
  o.localEuler = spec.rotation;
  o.localScale = spec.scale;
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
  made.emplace_back(&o, &spec);
  for (auto& c : spec.children) Instantiate(world, c, &o, made);
}

}  // namespace

bool ParseSceneText(const std::string& text, const std::string& file, const Registry& registry,
                    SceneData& out, std::vector<std::string>& errors) {
  const std::size_t before = errors.size();
  json j;
  try {
    j = json::parse(text);
  } catch (const json::parse_error& e) {
    errors.push_back(file + ": malformed JSON: " + e.what());
    return false;
  }
  SceneData data;
  data.file = file;
  if (!j.is_object() || !j.contains("objects")) {
    errors.push_back(file + ": expected an object with an array \"objects\"");
    return false;
  }
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "objects" && it.key() != "name" && it.key() != "//")
      errors.push_back(file + ": field \"" + it.key() + "\": unknown key");
  if (j.contains("name") && j["name"].is_string()) data.name = j["name"].get<std::string>();
  Parser parser(file, registry, errors);
  parser.Objects(j["objects"], data.objects, file);
  if (errors.size() == before) CheckReferences(data, errors);
  if (errors.size() != before) return false;
  out = std::move(data);
  return true;
}

bool ParseSceneFile(const std::string& path, const Registry& registry, SceneData& out,
                    std::vector<std::string>& errors) {
  std::ifstream in(path);
  if (!in) {
    errors.push_back(path + ": cannot be read");
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return ParseSceneText(ss.str(), path, registry, out, errors);
}

bool CheckSceneContract(const SceneData& scene, const Registry& registry,
                        std::vector<std::string>& errors) {
  (void)registry;
  std::vector<const ObjectSpec*> all;
  Flatten(scene.objects, all);
  const std::size_t before = errors.size();
  std::set<const BehaviourClass*> seen;
  for (auto* o : all)
    for (auto& b : o->behaviours) {
      if (!seen.insert(b.cls).second) continue;
      for (auto& req : b.cls->contract) {
        const ObjectSpec* t = FindSpec(all, req.object);
        const std::string who =
            scene.file + ": " + b.cls->name + " needs object \"" + req.object + "\"";
        if (!t) {
          errors.push_back(who + ", which is missing");
          continue;
        }
        const unsigned missing = req.components & ~ComponentsOf(*t);
        if (missing) errors.push_back(who + " with " + ComponentNames(missing));
        if (!req.tag.empty() && t->tag != req.tag)
          errors.push_back(who + " tagged \"" + req.tag + "\" (it has \"" + t->tag + "\")");
        if (!req.tapStep.empty() && t->tapButton) {
          const ObjectSpec* target = FindSpec(all, t->tapTarget);
          bool carries = false;
          if (target)
            for (auto& tb : target->behaviours) carries = carries || tb.cls == b.cls;
          if (!carries || t->tapButton->step != req.tapStep)
            errors.push_back(who + " whose tap button calls " + req.tapStep + " on the " +
                             b.cls->name + " object");
        }
        if (!req.behaviour.empty()) {
          bool has = false;
          for (auto& tb : t->behaviours) has = has || tb.cls->name == req.behaviour;
          if (!has) errors.push_back(who + " with behaviour " + req.behaviour);
        }
      }
    }
  return errors.size() == before;
}

void InstantiateScene(World& world, const SceneData& scene) {
  // Objects first, so that fields and bindings can name any of them.
  std::vector<std::pair<GameObject*, const ObjectSpec*>> made;
  for (auto& spec : scene.objects) Instantiate(world, spec, nullptr, made);
  auto find = [&](const std::string& name) -> GameObject* {
    for (auto& [o, s] : made)
      if (s->name == name) return o;
    return world.FindQuiet(name);
  };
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
      for (std::size_t i = 0; i < b.fields.size(); ++i) {
        FieldValue v = b.fields[i].second;
        if (b.fields[i].first->kind == FieldKind::Object) v = find(b.objectNames[i]);
        b.fields[i].first->set(*fresh, v);
      }
      world.AddBehaviour(*o, std::move(fresh), *b.cls);
    }
}

}  // namespace spud
