// The stage 9 controller, on the object "scene9".
#pragma once

#include "stages/stage_controller.hpp"

namespace spud {

class scene9 : public StageController {
 public:
  scene9() : StageController(9) {}
  static void Describe(ClassBuilder<scene9>& c) { DescribeStage(c, 9); }

 protected:
  void EndResets() override { Pause1(); }
};

}  // namespace spud
