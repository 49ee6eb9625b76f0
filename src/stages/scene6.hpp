// The stage 6 controller, on the object "scene6".
#pragma once

#include "stages/stage_controller.hpp"

namespace spud {

class scene6 : public StageController {
 public:
  scene6() : StageController(6) {}
  static void Describe(ClassBuilder<scene6>& c) {
    DescribeStage(c, 6);
    c.field("counter", &scene6::counter);
  }

  int counter = 0;

 protected:
  void SetStartFields() override { counter = 0; }
  void EndResets() override { StopClip("belt"); }
};

}  // namespace spud
