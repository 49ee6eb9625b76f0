// The game shell: start-up, the loading screen and the main menu.
#pragma once

#include "engine/registry.hpp"

namespace spud {

// Registers Loading, loading, Appoen, LoadingScene, mainmenu and GrownUpGate.
void RegisterShell(Registry& registry);

}  // namespace spud
