// Stage 2, sacks and truck: ten harvested plants go into two sacks, a truck comes for the
// sacks, they are loaded and it drives off. The controller sits on the object "scene2".
#pragma once

#include "stages/stage_controller.hpp"

namespace spud {

class scene2 : public StageController {
 public:
  scene2() : StageController(2) {}
  static void Describe(ClassBuilder<scene2>& c);

  bool pg = true;  // the truck has not been sent for yet

  // Filling the sacks.
  void LeftDrag();
  void RightDrag();
  // The truck comes and the sacks are offered.
  void TruckIn();
  void Dragg();
  void BoriDrag1();
  void BoriDrag2();
  // The truck leaves with both sacks.
  void TruckOut();
  void TruckOut1();

 protected:
  void SetStartFields() override { pg = true; }
  void EndResets() override { Pause1(); }
  // The one-shot check: both sacks full brings the truck once. Then each sack's picture shows
  // how full it is.
  void AfterClouds() override;

 private:
  // Offers plants first..last with `handler` and a wobble.
  void OfferPlants(int first, int last, const char* handler);
  // Puts plants first..last into `sack`, clears its tally and offers the sack, its hint arrow
  // shown.
  void OfferSack(const char* sack, const char* arrow, int first, int last, int& tally);
  // Shows in the pictures of `sack` and its front how many of plants first..last have come to
  // rest in it.
  void ShowFill(const char* sack, const char* front, int first, int last);
  // Drives the truck to x at 1 unit a second with the wheels spinning towards `spin`.
  void Drive(float x, float spin, const char* then);
};

}  // namespace spud
