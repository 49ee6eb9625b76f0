// Stage 6, flavouring and spicing: six batches of potato slices ride the belt one after another;
// each stops under the flavour dispenser, whose button drops a spinning portion of flavour onto
// it, then under the spice dispenser, whose button drops a portion of spice, and rides off with
// both. The controller sits on the object "scene6".
#pragma once

#include "stages/stage_controller.hpp"

namespace spud {

class scene6 : public StageController {
 public:
  scene6() : StageController(6) {}
  static void Describe(ClassBuilder<scene6>& c);

  int counter = 0;  // the batch now on the belt, 1 to 6

  // The batch rides to the flavour dispenser.
  void PotatoMove();
  // The flavour button.
  void FlavourBtnTrue();
  void FlavourBtn();
  void FlavourDown();
  // The batch rides on to the spice dispenser.
  void PotatoMoveNext();
  // The spice button.
  void SpiceBtnTrue();
  void SpiceBtn();
  void SpiceDown();
  // The batch rides off the belt.
  void PotatoMoveOut();

 protected:
  void SetStartFields() override { counter = 0; }
  void EndResets() override { StopClip("belt"); }

 private:
  // Drops the current batch's portion of the stem ("f" or "s") to x, y, spinning and growing to
  // full size; `then` runs when it lands.
  void DropPortion(const char* stem, float x, float y, const char* then);
  // The portion stays on the batch; the belt carries the batch to x, where `then` runs.
  void LandAndRide(const char* stem, const char* emitter, const char* sound, float x,
                   const char* then);
  // Lights a button and its arrow with the belt standing still.
  void Light(const char* button, const char* arrow);
  // Puts out a button and its arrow after its tap; `then` runs 0.75 s later.
  void PutOut(const char* button, const char* arrow, const char* then);
};

}  // namespace spud
