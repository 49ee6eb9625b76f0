// Stage 9, delivery and replay: the truck drives up to the chip shop with the packets, stops,
// and the replay, home and rate buttons bounce in one after another. The controller sits on
// the object "scene9".
#pragma once

#include "stages/stage_controller.hpp"

namespace spud {

class scene9 : public StageController {
 public:
  scene9() : StageController(9) {}
  static void Describe(ClassBuilder<scene9>& c);

  // The truck drives in with its engine on and its wheels spinning; its arrival ends the stage.
  void TruckIn();

 protected:
  void EndResets() override { Pause1(); }
};

}  // namespace spud
