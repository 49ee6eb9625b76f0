// The stage 8 controller, on the object "scene8".
#pragma once

#include "stages/stage_controller.hpp"

namespace spud {

class scene8 : public StageController {
 public:
  scene8() : StageController(8) {}
  static void Describe(ClassBuilder<scene8>& c) {
    DescribeStage(c, 8);
    c.field("counter", &scene8::counter).field("PackCounter", &scene8::PackCounter);
  }

  int counter = 0;
  int PackCounter = 0;

 protected:
  void SetStartFields() override {
    counter = 0;
    PackCounter = 0;
  }
  void EndResets() override {
    for (const char* tyre : {"tyre1", "tyre2", "tyre3"}) PauseTweens(tyre);
  }
};

}  // namespace spud
