/*
 * Enters the nine stage controller classes in the registry it is given, each under a string equal
 * to its class name; a further controller class would need its own line here.
 */
#include "stages/stages.hpp"

#include "stages/scene1.hpp"
#include "stages/scene2.hpp"
#include "stages/scene3.hpp"
#include "stages/scene4.hpp"
#include "stages/scene5.hpp"
#include "stages/scene6.hpp"
#include "stages/scene7.hpp"
#include "stages/scene8.hpp"
#include "stages/scene9.hpp"

namespace spud {

void RegisterStages(Registry& r) {
  r.Add<scene1>("scene1");
  r.Add<scene2>("scene2");
  r.Add<scene3>("scene3");
  r.Add<scene4>("scene4");
  r.Add<scene5>("scene5");
  r.Add<scene6>("scene6");
  r.Add<scene7>("scene7");
  r.Add<scene8>("scene8");
  r.Add<scene9>("scene9");
}

}  // namespace spud
