// The nine stage controllers.
#pragma once

#include "engine/registry.hpp"

namespace spud {

// Registers scene1 ... scene9.
void RegisterStages(Registry& registry);

}  // namespace spud
