// Every behaviour class of the game, registered under the name scenes use.
#include "ads/ad_calls.hpp"
#include "app/demo.hpp"
#include "app/driver.hpp"
#include "app/showcase.hpp"
#include "engine/registry.hpp"
#include "interaction/drag_handlers.hpp"
#include "interaction/effects.hpp"
#include "interaction/zones.hpp"
#include "shell/shell.hpp"
#include "stages/stages.hpp"

namespace spud {

void RegisterGameClasses(Registry& r) {
  RegisterShell(r);
  RegisterEffects(r);
  RegisterDragHandlers(r);
  RegisterZones(r);
  RegisterStages(r);
  RegisterAdClasses(r);
  // The demo, showcase and fixture scenes' own small behaviours.
  r.Add<DemoStepper>("DemoStepper");
  r.Add<DemoDrag>("DemoDrag");
  r.Add<TriggerLogger>("TriggerLogger");
  r.Add<ShowcaseCues>("ShowcaseCues");
}

}  // namespace spud
