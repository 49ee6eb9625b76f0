// The stage 2 controller, on the object "scene2".
#pragma once

#include "stages/stage_controller.hpp"

namespace spud {

class scene2 : public StageController {
 public:
  scene2() : StageController(2) {}
  static void Describe(ClassBuilder<scene2>& c) {
    DescribeStage(c, 2);
    c.field("pg", &scene2::pg);
  }

  bool pg = true;

 protected:
  void SetStartFields() override { pg = true; }
  void EndResets() override { Pause1(); }
  // The one-shot check: both sacks full brings the truck once.
  void AfterClouds() override {
    if (gm().LeftCount == 6 && gm().RightCount == 4 && pg) {
      pg = false;
      Invoke("TruckIn", 1);
    }
  }
};

}  // namespace spud
