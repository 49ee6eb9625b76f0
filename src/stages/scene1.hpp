// Stage 1, field work: five holes are dug, sown, watered and grown, one phase after another.
// The controller sits on the object "scene1".
#pragma once

#include "stages/stage_controller.hpp"

namespace spud {

class scene1 : public StageController {
 public:
  scene1() : StageController(1) {}
  static void Describe(ClassBuilder<scene1>& c);

  int counter = 0;  // the current hole, 1 to 5, within the current phase

  // Digging.
  void ShowelIn();
  void ShowelDrag();
  void ShowelRotate();
  void MudMove();
  void ShowelRotateBack();
  void ShowelMoveBack();
  void ShowelOut();
  // Sowing.
  void ManIn();
  void ManShow2();
  void ArmBtn();
  void SeedMove();
  void SeedSeedha();
  void ManOut();
  void ManStop();
  // Watering.
  void WaterIn();
  void WaterDrag();
  void WaterRotate();
  void WaterParticlesPlay();
  void WaterSeedha();
  void WaterBack();
  void WaterOut();
  // Growing.
  void Harvest();
  void PlantGrow();

 protected:
  void SetStartFields() override { counter = 0; }
  void EndResets() override { gm().ColliderCount = 0; }

 private:
  // Moves on to the next hole of a phase: false (and `phaseEnd` after 0.5 s) past the fifth.
  bool NextHole(const char* phaseEnd);
  // The current hole's object of a stem ("dig", "mud", "seed", "plant").
  std::string Hole(const char* stem) const { return Numbered(stem, gm().ColliderCount); }
};

}  // namespace spud
