#include "engine/registry.hpp"

namespace spud {

std::string ComponentNames(unsigned mask) {
  static const char* const kNames[] = {"sprite",    "collider",  "flatCollider", "sound",
                                       "particles", "tapButton", "uiButton",     "fillImage",
                                       "camera",    "scroll",    "text",         "defaultClip"};
  std::string out;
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

const BehaviourClass* Registry::Find(std::string_view name) const {
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : it->second.get();
}

}  // namespace spud
