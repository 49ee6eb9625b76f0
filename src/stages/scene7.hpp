// The stage 7 controller, on the object "scene7".
#pragma once

#include "ads/quill_ad_handler.hpp"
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
  // The banners go when frying starts, for the rest of the run.
  void BeforeDisabling() override { QuillAdHandler::hideBanner(); }
  void AfterDisabling() override { gm().p1 = false; }
  void BeforeHandOver() override { QuillAdHandler::showBanner(); }
  void EndResets() override { StopClip("belt"); }
};

}  // namespace spud
