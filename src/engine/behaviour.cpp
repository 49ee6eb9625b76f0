/*
 * Gives behaviours access to their world through their object, and passes changes of the enabled
 * flag on to that world.
 */
#include "engine/behaviour.hpp"

#include "engine/object.hpp"
#include "engine/world.hpp"

namespace spud {

World& Behaviour::world() const {
  return object_->world();
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && !removed_ && object_->activeInHierarchy();
}

void Behaviour::SetEnabled(bool enabled) {
  // Setting the same value again, or changing a removed behaviour, does nothing.
  if (enabled_ == enabled || removed_) return;
  // The flag changes first, so isActiveAndEnabled already gives the new answer during the world's
  // call.
  enabled_ = enabled;
  if (enabled)
    world().EnableIfNeeded(*this);
  else
    world().DisableIfNeeded(*this);
}

}  // namespace spud
