// The stage 1 controller, on the object "scene1".
#pragma once

#include "stages/stage_controller.hpp"

namespace spud {

class scene1 : public StageController {
 public:
  scene1() : StageController(1) {}
  static void Describe(ClassBuilder<scene1>& c) {
    DescribeStage(c, 1);
    c.field("counter", &scene1::counter);
  }

  int counter = 0;

 protected:
  void SetStartFields() override { counter = 0; }
  void EndResets() override { gm().ColliderCount = 0; }
};

}  // namespace spud
