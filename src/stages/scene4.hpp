// The stage 4 controller, on the object "scene4".
#pragma once

#include "stages/stage_controller.hpp"

namespace spud {

class scene4 : public StageController {
 public:
  scene4() : StageController(4) {}
  static void Describe(ClassBuilder<scene4>& c) {
    DescribeStage(c, 4);
    c.needs("bar").needs("bar2").needs("bar3").needs("bar4");
    for (const char* p : {"p1", "p2", "p4", "p7", "p9", "p12", "p14", "p17", "p19"})
      c.needs(p, kSprite | kCollider);
  }

 protected:
  void EndResets() override {
    for (const char* p : {"p1", "p2", "p4", "p7", "p9", "p12", "p14", "p17", "p19"})
      RemoveByClass(p, "s4_Drag1");
    gm().LeftCount = 0;
    StopClip("belt");
    for (const char* bar : {"bar", "bar2", "bar3", "bar4"}) StopTweens(bar);
  }
};

}  // namespace spud
