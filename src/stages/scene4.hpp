// Stage 4, damage separation: a caption pops up and away, then four bars carry twenty potatoes
// along a running belt without end; the player drops the eleven damaged ones into the bucket.
// The controller sits on the object "scene4"; the bucket's zone ends the stage.
#pragma once

#include <string>

#include "stages/stage_controller.hpp"

namespace spud {

class DragBase;

class scene4 : public StageController {
 public:
  scene4() : StageController(4) {}
  static void Describe(ClassBuilder<scene4>& c);

  // The caption.
  void TextShow();
  void TextDisp();
  // The potatoes become draggable and the belt runs.
  void AddDrag();
  // Each bar's run to the right end, and its jump back to the left start.
  void move1();
  void move2();
  void move3();
  void move4();
  void bar();
  void bar2();
  void bar3();
  void bar4();
  // The sound potatoes can no longer be picked up.
  void Dest();

 protected:
  void EndResets() override;

 private:
  // One bar's run to world x `endX` at the belt's speed, then `then`.
  void RunBar(const char* name, float endX, const char* then);
  // A sound potato let go over the bucket gets a gentle "not this one" as its handler puts it
  // back on its bar: the handler's notifications tell where it was let go.
  void WatchForRefusal(DragBase& handler, const std::string& potato);
  bool OverBucket(const std::string& potato);
  // A short shake of the head about the potato's resting angle `rest`, and a soft bump.
  void Refuse(const std::string& potato, float rest);
};

}  // namespace spud
