// Placeholder until contacts land: no pair ever enters.
#include "engine/contacts.hpp"

namespace spud {
struct Contacts::Impl {};
Contacts::Contacts() : impl_(std::make_unique<Impl>()) {}
Contacts::~Contacts() = default;
void Contacts::Step(World&) {}
void Contacts::OnObjectDestroyed(GameObject&) {}
}  // namespace spud
