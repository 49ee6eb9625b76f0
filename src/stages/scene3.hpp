// Stage 3, washing and drying: the water button fills the tank, six potatoes ride the belt into
// it, Up starts the wash and Down stops it, the camera pans to the dryer, and the steam button
// steams the potatoes clean before they ride out of view one after another.
// The controller sits on the object "scene3".
#pragma once

#include "stages/stage_controller.hpp"

namespace spud {

class scene3 : public StageController {
 public:
  scene3() : StageController(3) {}
  static void Describe(ClassBuilder<scene3>& c);

  int counter = 0;  // the potato on the belt, 1 to 6, within the current pass

  // Filling the tank.
  void WaterbuttonTrue();
  void Button1();
  void WaterStop();
  // The first pass: potatoes into the tank.
  void PotatoMove1();
  // The wash.
  void UpButtontrue();
  void UpBtn();
  void PotatoMove2();
  void DownButtonTrue();
  void DownBtn();
  void PotatoStop();
  // Steaming, and the second pass out of view.
  void Camera1();
  void SteamButtonTrue();
  void Button2();
  void PotatoMove3();

 protected:
  void SetStartFields() override { counter = 0; }
  // The belt's and the water's default clips start with the scene; both stand still until a
  // step plays them.
  void AfterHandOver() override { StopSound("machinesound"); }

 private:
  // Moves the next potato of a pass to x, or (past the sixth) stops the belt, resets the
  // counter and schedules `passEnd` after 1 s. `self` is the pass's own step.
  void NextPotato(float x, float time, const char* self, const char* passEnd);
};

}  // namespace spud
