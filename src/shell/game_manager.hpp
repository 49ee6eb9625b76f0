// The shared game state: the little that passes between behaviours and across scene loads.
#pragma once

namespace spud {

// The one shared-state record of a run. Behaviours read and write its fields directly.
class GameManager {
 public:
  // The one instance, created with the initial values on first use.
  static GameManager& Instance();
  // Puts every field back to its initial value (a fresh run; used by tests).
  static void ResetForNewRun();

  int sceneNumber = 0;    // build index the loading screen opens when its bar is full
  bool exit = false;      // the main menu's back key may open the exit dialog
  int ColliderCount = 0;  // stage 1: the hole being worked on, 0 outside a pass
  int DragNum = 0;        // number of the item last picked up or hit
  int BoriNum = 0;        // stage 2: the sack picked up last
  int LeftCount = 0;      // per-stage tally (stages 2, 4, 5)
  int RightCount = 0;     // stage 2: plants in sack 2
  int BoriCount = 0;      // stage 2: sacks on the truck
  bool p1 = false;        // stage 7: the chips have been scooped out of the oil

 private:
  GameManager() = default;
};

// Process-wide flags of the ad facade.
struct GameConstants {
  // Set by the first initializeSDK of a run; later calls do nothing.
  static bool firstTimeCheck;
};

}  // namespace spud
