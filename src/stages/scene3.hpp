// The stage 3 controller, on the object "scene3".
#pragma once

#include "stages/stage_controller.hpp"

namespace spud {

class scene3 : public StageController {
 public:
  scene3() : StageController(3) {}
  static void Describe(ClassBuilder<scene3>& c) {
    DescribeStage(c, 3);
    c.field("counter", &scene3::counter);
    c.needs("machinesound", kSound);
  }

  int counter = 0;

 protected:
  void SetStartFields() override { counter = 0; }
  void AfterHandOver() override { StopSound("machinesound"); }
};

}  // namespace spud
