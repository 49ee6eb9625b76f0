/*
 * Stores behaviour classes by name and by type and puts off filling each one in until a lookup
 * first needs it. AddClass leaves an empty class with its filler in undescribed_; Find, FindType
 * and classes() pass through Described, which runs that filler once.
 */
#include "engine/registry.hpp"

namespace spud {

std::string ComponentNames(unsigned mask) {
  static const char* const kNames[] = {"sprite",    "collider",  "flatCollider", "sound",
                                       "particles", "tapButton", "uiButton",     "fillImage",
                                       "camera",    "scroll",    "text",         "defaultClip"};
  std::string out;
  // Bit i goes with kNames[i], so the table keeps the order of ComponentFlag: mask 5 (bits 0 and
  // 2) gives "sprite, flatCollider".
  for (unsigned i = 0; i < sizeof kNames / sizeof kNames[0]; ++i)
    if (mask & (1u << i)) out += (out.empty() ? "" : ", ") + std::string(kNames[i]);
  return out;
}

const Step* BehaviourClass::FindStep(std::string_view step) const {
  for (auto& s : steps)
    if (s.name == step) return &s;
  return nullptr;
}

const Field* BehaviourClass::FindField(std::string_view field) const {
  for (auto& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

void Registry::AddClass(std::string name, std::type_index type, Filler fill) {
  auto c = std::make_unique<BehaviourClass>();
  c->name = name;
  // A name registered again takes the later class, as before.
  if (auto old = classes_.find(name); old != classes_.end()) undescribed_.erase(old->second.get());
  undescribed_[c.get()] = fill;
  byType_[type] = c.get();
  classes_[std::move(name)] = std::move(c);
}

const BehaviourClass* Registry::Described(BehaviourClass& c) const {
  if (auto it = undescribed_.find(&c); it != undescribed_.end()) {
    const Filler fill = it->second;
    // Erased before the filler runs, so a lookup of the same class from inside its description
    // does not start it again.
    undescribed_.erase(it);
    fill(c);
  }
  return &c;
}

const BehaviourClass* Registry::Find(std::string_view name) const {
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : Described(*it->second);
}

const std::map<std::string, std::unique_ptr<BehaviourClass>, std::less<>>& Registry::classes()
    const {
  for (auto& [name, c] : classes_) Described(*c);
  return classes_;
}

}  // namespace spud
