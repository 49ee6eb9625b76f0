// Stage 5, peeling and slicing: the belt brings six potatoes to the peeling lift, the player
// peels them with the dragged peeler, lowers them one by one with the "Up" button, pulls each
// into the slicer's intake, and slices them with the slicer button. The controller sits on the
// object "scene5"; the peeler's blade zone and the potato drag handler call back into it.
#pragma once

#include "stages/stage_controller.hpp"

namespace spud {

class scene5 : public StageController {
 public:
  scene5() : StageController(5) {}
  static void Describe(ClassBuilder<scene5>& c);

  int counter = 0;  // the pass of the loop that runs, 1 to 6

  // Raising: each potato rides to the lift and rises to its own height.
  void PotatoMove1();
  void PotatoMovingUp();
  // Peeling.
  void CutterIn();
  void CutterDrag();
  void CutterOut();
  // Lowering, one tap of "Up" per potato, the top one last.
  void UpButtonTrue();
  void UpBtn();
  void PotatoDown();
  // Feeding the slicer.
  void Camera1();
  void PotatoMoveRight();
  void PotatoDrag();
  void PotatoMovingDiagonal();
  void PotatoNeechy();
  // Slicing, one tap of "button1" per potato.
  void ButtonTrue1();
  void Button1();
  void PotatoCuttingDown();
  void PotatoOut();

 protected:
  void SetStartFields() override { counter = 0; }
  // The belt's and the blade's default clips start with the scene; both stand still until a
  // step plays them.
  void EndResets() override { StopClip("belt"); }

 private:
  // The top of every loop: the next pass, or (past the sixth) counter back to 0 and `then`
  // after 0.5 s, the belt stopped where `stopBelt`. True while a pass is to be handled.
  bool NextPass(const char* then, bool stopBelt);
  // Potato k, lowered, is drawn by its heap picture, which rolls aside to its place on the heap.
  void RollOntoPile(int k);
};

}  // namespace spud
