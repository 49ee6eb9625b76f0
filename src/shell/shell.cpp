/*
 * Ties each shell behaviour to the name it is looked up by; `Loading` and `loading` are separate
 * entries, told apart by case alone.
 */
#include "shell/shell.hpp"

#include "shell/grownups.hpp"
#include "shell/loading_scene.hpp"
#include "shell/mainmenu.hpp"
#include "shell/startup.hpp"

namespace spud {

void RegisterShell(Registry& r) {
  r.Add<Loading>("Loading");
  r.Add<loading>("loading");
  r.Add<Appoen>("Appoen");
  r.Add<LoadingScene>("LoadingScene");
  r.Add<mainmenu>("mainmenu");
  r.Add<GrownUpGate>("GrownUpGate");
}

}  // namespace spud
