// Stage 7, frying and filling packets: four batches of slices dip into the fryer's oil, the
// player scoops the chips with the colander and tips them into the funnel, then fills and seals
// four packets one after another. The controller sits on the object "scene7".
#pragma once

#include "ads/quill_ad_handler.hpp"
#include "stages/stage_controller.hpp"

namespace spud {

class scene7 : public StageController {
 public:
  scene7() : StageController(7) {}
  static void Describe(ClassBuilder<scene7>& c);

  int counter = 0;  // the current pass, 1 to 4, of the frying or the packing loop

  // Frying.
  void PotatoMoveIn();
  void PotatoMoveDown();
  void Show1();
  // Draining.
  void Camera1();
  void ColanderIn();
  void ColanderDrag();
  void ColanderRotate();
  void ChipsMove();
  void ColanderSeedha();
  void ColanderOut();
  void Camera2();
  // Packing.
  void UpButtonTrue();
  void UpBtn();
  void SmallPotatoDown();
  void chipsQA();
  void ssChild();
  void PackButtonTrue();
  void OpenBtn();
  void PackedOut();

 protected:
  void SetStartFields() override { counter = 0; }
  // The banners go when frying starts, for the rest of the run.
  void BeforeDisabling() override { QuillAdHandler::hideBanner(); }
  void AfterDisabling() override { gm().p1 = false; }
  void BeforeHandOver() override { QuillAdHandler::showBanner(); }
  void EndResets() override { StopClip("belt"); }

 private:
  // The current pass's object of a stem ("cpt", "chip", "ch", "ss", "open").
  std::string Pass(const char* stem) const { return Numbered(stem, counter); }
};

}  // namespace spud
