// The stage 5 controller, on the object "scene5".
#pragma once

#include "stages/stage_controller.hpp"

namespace spud {

class scene5 : public StageController {
 public:
  scene5() : StageController(5) {}
  static void Describe(ClassBuilder<scene5>& c) {
    DescribeStage(c, 5);
    c.field("counter", &scene5::counter);
  }

  int counter = 0;

 protected:
  void SetStartFields() override { counter = 0; }
  void EndResets() override { StopClip("belt"); }
};

}  // namespace spud
