// The registry of behaviour classes: how each class is made, its steps by name, the public
// fields a scene may set, and the named objects its scene must hold.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/behaviour.hpp"
#include "engine/math.hpp"

namespace spud {

class GameObject;

// A step: a method without arguments or result, called by name.
struct Step {
  std::string name;
  std::function<void(Behaviour&)> run;
};

// The kinds of public fields a scene can set.
enum class FieldKind { Int, Float, Bool, String, Vec2, Vec3, Object };

// A value read from a scene file for one field.
using FieldValue = std::variant<int, float, bool, std::string, Vec2, Vec3, GameObject*>;

// What a scene must give a field beyond a value of its kind; checked with the scene contract.
struct FieldRule {
  unsigned components = 0;  // the object the field names carries these (ComponentFlag bits)
  std::string behaviour;    // and a behaviour of this class (empty: any)
  bool required = false;    // every scene that places the class sets the field
};

// What a string field's text stands for: plain text, the name of an object of the scene, or a
// step of a behaviour on the object that another field of the class names.
enum class FieldRole { Text, ObjectName, StepName };

// A public field of a behaviour class.
struct Field {
  std::string name;
  FieldKind kind;
  std::function<void(Behaviour&, const FieldValue&)> set;
  FieldRule rule;
  FieldRole role = FieldRole::Text;
  std::string stepObjectField;  // StepName: the field that names the step's object
};

// Component kinds, as bit flags for scene contracts.
enum ComponentFlag : unsigned {
  kSprite = 1u << 0,
  kCollider = 1u << 1,
  kFlatCollider = 1u << 2,
  kSound = 1u << 3,
  kParticles = 1u << 4,
  kTapButton = 1u << 5,
  kUiButton = 1u << 6,
  kFillImage = 1u << 7,
  kCamera = 1u << 8,
  kScroll = 1u << 9,
  kText = 1u << 10,
  kClips = 1u << 11,  // a sprite with a default clip (one of its animation clips)
};

// Names of the component flags set in `mask`, joined by ", ".
std::string ComponentNames(unsigned mask);

// One named object a class needs in its scene, with what it must carry.
struct Requirement {
  std::string object;
  unsigned components = 0;
  std::string tag;        // empty: any tag
  std::string behaviour;  // empty: none required
  std::string tapStep;    // non-empty: its tap button calls this step on the class's object
};

// Everything the engine knows of one behaviour class.
struct BehaviourClass {
  std::string name;
  std::function<std::unique_ptr<Behaviour>()> create;
  std::vector<Step> steps;
  std::vector<Field> fields;
  std::vector<Requirement> contract;

  // The step of that name, or null.
  const Step* FindStep(std::string_view step) const;
  // The field of that name, or null.
  const Field* FindField(std::string_view field) const;
};

// Written by a class's static Describe(ClassBuilder<T>&): its steps, fields and contract.
template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(BehaviourClass& c) : c_(c) {}

  // Registers a step under its name.
  ClassBuilder& step(std::string name, void (T::*method)()) {
    c_.steps.push_back(
        {std::move(name), [method](Behaviour& b) { (static_cast<T&>(b).*method)(); }});
    return *this;
  }
  // Registers a public field that a scene may set, with what the scene must give it.
  template <class V>
  ClassBuilder& field(std::string name, V T::*member, FieldRule rule = {}) {
    c_.fields.push_back({std::move(name), KindOf<V>(),
                         [member](Behaviour& b, const FieldValue& v) {
                           static_cast<T&>(b).*member = std::get<V>(v);
                         },
                         std::move(rule)});
    return *this;
  }
  // A string field that holds the name of an object of the scene (checked like an object field).
  ClassBuilder& objectName(std::string name, std::string T::*member, FieldRule rule = {}) {
    field(std::move(name), member, std::move(rule));
    c_.fields.back().role = FieldRole::ObjectName;
    return *this;
  }
  // A string field that holds a step of a behaviour on the object named by `objectField`.
  ClassBuilder& stepName(std::string name, std::string T::*member, std::string objectField) {
    field(std::move(name), member);
    c_.fields.back().role = FieldRole::StepName;
    c_.fields.back().stepObjectField = std::move(objectField);
    return *this;
  }
  // Declares a named object the scene must hold.
  ClassBuilder& needs(std::string object, unsigned components = 0, std::string tag = {},
                      std::string behaviour = {}) {
    c_.contract.push_back({std::move(object), components, std::move(tag), std::move(behaviour)});
    return *this;
  }
  // Declares a named object whose tap button (with a collider) calls `step` on this class.
  ClassBuilder& needsTap(std::string object, std::string step) {
    c_.contract.push_back({std::move(object), kCollider | kTapButton, {}, {}, std::move(step)});
    return *this;
  }
  // Declares objects named stem + N for N in [first, last].
  ClassBuilder& needsNumbered(const std::string& stem, int first, int last, unsigned components = 0,
                              const std::string& tag = {}) {
    for (int n = first; n <= last; ++n) needs(stem + std::to_string(n), components, tag);
    return *this;
  }

 private:
  template <class V>
  static constexpr FieldKind KindOf() {
    if constexpr (std::is_same_v<V, int>)
      return FieldKind::Int;
    else if constexpr (std::is_same_v<V, float>)
      return FieldKind::Float;
    else if constexpr (std::is_same_v<V, bool>)
      return FieldKind::Bool;
    else if constexpr (std::is_same_v<V, std::string>)
      return FieldKind::String;
    else if constexpr (std::is_same_v<V, Vec2>)
      return FieldKind::Vec2;
    else if constexpr (std::is_same_v<V, Vec3>)
      return FieldKind::Vec3;
    else {
      static_assert(std::is_same_v<V, GameObject*>, "unsupported field type");
      return FieldKind::Object;
    }
  }
  BehaviourClass& c_;
};

// Maps class names to their classes. The game registers its classes explicitly at start-up;
// a class is described (its maker, steps, fields and contract) when it is first looked up, so
// that start-up pays only for the classes of its first scene: in the browser each function's
// code is compiled when it first runs, and every class's description is code of its own.
class Registry {
 public:
  // Registers T under `name`; T must have `static void Describe(ClassBuilder<T>&)`.
  template <class T>
  void Add(std::string name) {
    AddClass(std::move(name), std::type_index(typeid(T)), &Fill<T>);
  }
  // The class registered for type T, or null.
  template <class T>
  const BehaviourClass* FindType() const {
    auto it = byType_.find(std::type_index(typeid(T)));
    return it == byType_.end() ? nullptr : Described(*it->second);
  }
  // The class of that name, or null.
  const BehaviourClass* Find(std::string_view name) const;
  // All classes, by name (each described).
  const std::map<std::string, std::unique_ptr<BehaviourClass>, std::less<>>& classes() const;

 private:
  using Filler = void (*)(BehaviourClass&);
  template <class T>
  static void Fill(BehaviourClass& c) {
    c.create = [] { return std::make_unique<T>(); };
    ClassBuilder<T> builder(c);
    T::Describe(builder);
  }
  void AddClass(std::string name, std::type_index type, Filler fill);
  // `c`, described first if it was not yet.
  const BehaviourClass* Described(BehaviourClass& c) const;

  std::map<std::string, std::unique_ptr<BehaviourClass>, std::less<>> classes_;
  std::map<std::type_index, BehaviourClass*> byType_;
  mutable std::map<const BehaviourClass*, Filler> undescribed_;
};

}  // namespace spud
