// Every behaviour class of the game, registered under the name scenes use.
#include "app/demo.hpp"
#include "app/driver.hpp"
#include "engine/registry.hpp"

namespace spud {

void RegisterGameClasses(Registry& r) { r.Add<DemoStepper>("DemoStepper"); }

}  // namespace spud
