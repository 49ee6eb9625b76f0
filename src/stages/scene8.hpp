// Stage 8, packing and loading: four cartons in turn ride in under the filling machine, get
// four packets each, are closed, ride out to the truck and are dragged aboard; then the truck
// drives away. The controller sits on the object "scene8".
#pragma once

#include "stages/stage_controller.hpp"

namespace spud {

class scene8 : public StageController {
 public:
  scene8() : StageController(8) {}
  static void Describe(ClassBuilder<scene8>& c);

  int counter = 0;      // the carton in hand, 1 to 4; 0 once the fourth is aboard
  int PackCounter = 0;  // the packet in flight for the current carton

  // A carton rides in and is filled.
  void OpenIn();
  void UpButtonTrue();
  void UpBtn();
  void PacketsMoves();
  // It is closed and rides out to the truck.
  void CloseButtonTrue();
  void CloseBtn();
  void Camera1();
  void CloseMove();
  void CloseDrag();
  // It goes aboard; after the fourth the truck leaves.
  void CloseInTruck();
  void Camera2();
  void TruckOut();

 protected:
  void SetStartFields() override {
    counter = 0;
    PackCounter = 0;
  }
  void EndResets() override {
    for (const char* tyre : {"tyre1", "tyre2", "tyre3"}) PauseTweens(tyre);
  }

 private:
  // The name of part `stem` of the current carton ("open3", "close3", ...).
  std::string Carton(const char* stem) const { return Numbered(stem, counter); }
};

}  // namespace spud
