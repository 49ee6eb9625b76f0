// The stage 7 controller, on the object "scene7".
#pragma once

#include "stages/stage_controller.hpp"

namespace spud {

class scene7 : public StageController {
 public:
  scene7() : StageController(7) {}
  static void Describe(ClassBuilder<scene7>& c) {
    DescribeStage(c, 7);
    c.field("counter", &scene7::counter);
  }

  int counter = 0;

 protected:
  void SetStartFields() override { counter = 0; }
  void AfterDisabling() override { gm().p1 = false; }
  void EndResets() override { StopClip("belt"); }
};

}  // namespace spud
