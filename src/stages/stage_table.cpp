// The start and end of each of the nine stages, one row a stage.
#include "stages/stage_controller.hpp"

namespace spud {

namespace {

// Tap button, then collider.
constexpr Untouchable Both(const char* o) {
  // For objects that are both tapped and hit by collider; OnStart switches off the two separately,
  // so each flag stands alone.
  return {o, true, true};
}
// Leaves the collider as the scene has it; stage 9 uses this for its end buttons, and ssf later
// turns just the taps back on.
constexpr Untouchable TapOnly(const char* o) {
  return {o, true, false};
}
// For objects without a tap button in the contract: DescribeStage asks the scene for exactly the
// parts flagged here, so a wrong flag also changes what the scene must provide.
constexpr Untouchable ColliderOnly(const char* o) {
  return {o, false, true};
}

// StageTableRow finds a row by position, not by its stage field, so the rows must stay in stage
// order. In stages 1 to 8 sceneNumber is the stage plus 2: stage 1 hands over to 3, stage 8 to 10.
// Stage 9 ends through next11 and has no play step, so its zero target and scene number are not
// used. Stage 2 registers its last step as "step20", and its own steps must use that spelling.
const StageRow kStages[9] = {
    {
        .stage = 1,
        .disabled = {Both("arm"), ColliderOnly("dig1"), ColliderOnly("dig2"), ColliderOnly("dig3"),
                     ColliderOnly("dig4"), ColliderOnly("dig5"), ColliderOnly("showel")},
        .firstSteps = {"ShowelIn"},
        .firstDelay = 0.5f,
        .lastStep = "Step20",
        .endLog = " Next Button Comes in the Scene 1  ... Punjab di Dharti Sona ugley ... ... "
                  "Kisaaan Khush Haal",
        .nextTarget = {3.85f, -0.3f},
        .sound = "clapsound",
        .emitter = "Line1",
        .sceneNumber = 3,
    },
    {
        .stage = 2,
        .disabled = {},
        .firstSteps = {"LeftDrag", "RightDrag"},
        .firstDelay = 0.5f,
        .lastStep = "step20",
        .endLog = " Next Button Comes in the Scene 2 ... Loading ",
        .nextTarget = {3.85f, -0.42f},
        .sound = "goodsound",
        .emitter = "spiral3",
        .sceneNumber = 4,
    },
    {
        .stage = 3,
        .disabled = {Both("button1"), Both("button2"), Both("Up"), Both("Down")},
        .firstSteps = {"WaterbuttonTrue"},
        .firstDelay = 1,
        .lastStep = "Step20",
        .endLog = " Next Button Comes in The Scene 3 ... Washing + Drying ",
        .nextTarget = {8.55f, 1.036f},
        .sound = "clapsound",
        .emitter = "Line2",
        .sceneNumber = 5,
    },
    {
        .stage = 4,
        .disabled = {},
        .firstSteps = {"TextShow"},
        .firstDelay = 0.5f,
        .lastStep = "Step20",
        .endLog = " Next Button Comes in the Scene 4 ... Damage Seperation ",
        .nextTarget = {2.38f, 0.33f},
        .sound = "wellsound",
        .emitter = "spiral3",
        .sceneNumber = 6,
    },
    {
        .stage = 5,
        .disabled = {Both("button1"), Both("Up"), Both("Down")},
        .firstSteps = {"PotatoMove1"},
        .firstDelay = 0.5f,
        .lastStep = "Step20",
        .endLog = " Next Button Comes In the Scene 5 ... Peeling + Slicing ",
        .nextTarget = {9.6f, 1.0f},
        .sound = "goodsound",
        .emitter = "Line5",
        .sceneNumber = 7,
    },
    {
        .stage = 6,
        .disabled = {Both("flavour"), Both("spice")},
        .firstSteps = {"PotatoMove"},
        .firstDelay = 0.5f,
        .lastStep = "Step20",
        .endLog = " Next Button Comes In the Scene 6 ... Flavouring + Spicing ",
        .nextTarget = {9.3f, 0.5f},
        .sound = "clapsound",
        .emitter = "Line5",
        .sceneNumber = 8,
    },
    {
        .stage = 7,
        .disabled = {Both("Up"), Both("Down"), Both("open1"), Both("open2"), Both("open3"),
                     Both("open4"), ColliderOnly("FunelCollider")},
        .firstSteps = {"PotatoMoveIn"},
        .firstDelay = 1,
        .lastStep = "Step20",
        .endLog = " Next Button Comes in the Scene 7 ... Frying ",
        .nextTarget = {9.05f, 0.7f},
        .sound = "wellsound",
        .emitter = "spiral3",
        .sceneNumber = 9,
    },
    {
        .stage = 8,
        .disabled = {Both("Up"), Both("Down"), Both("close1"), Both("close2"), Both("close3"),
                     Both("close4")},
        .firstSteps = {"OpenIn"},
        .firstDelay = 0.5f,
        .lastStep = "Step20",
        .endLog = " Next Button Comes in The Scene 8 .... Packing + Loading ",
        .nextTarget = {6.75f, -2.14f},
        .sound = "nicesound",
        .emitter = "Line1",
        .sceneNumber = 10,
    },
    {
        .stage = 9,
        .disabled = {TapOnly("replay"), TapOnly("home"), TapOnly("rateUs")},
        .firstSteps = {"TruckIn"},
        .firstDelay = 0.5f,
        .lastStep = "Step20",
        .endLog = " Button Comes in the Scene ",
        .nextTarget = {0, 0},
        .sound = "yeee",
        .emitter = "spiral3",
        .sceneNumber = 0,
    },
};

}  // namespace

const StageRow& StageTableRow(int stage) {
  // Stage 9 gives index 8; a number outside 1 to 9, such as 0 or 10, falls back to stage 1's row.
  // The table lives as long as the program, so a controller can keep the reference.
  return kStages[(stage >= 1 && stage <= 9 ? stage : 1) - 1];
}

bool StageHasClouds(int stage) {
  // Read both by OnUpdate and by DescribeStage, so a stage that moves clouds also registers their
  // resets and requires the two objects.
  return stage == 1 || stage == 2 || stage == 9;
}
bool StageHasTruck(int stage) {
  // Decides who gets Pause1, Resume1 and the engine sound. Stage 8 has a truck too but is left
  // out: it moves it without the sound and pauses the tyres in its own EndResets.
  return stage == 2 || stage == 9;
}
bool StageHasTyres(int stage) {
  // Wider than StageHasTruck by stage 8, which needs tyre1 to tyre3 in its scene but not the
  // engine steps.
  return stage == 2 || stage == 8 || stage == 9;
}
bool StageHasBelt(int stage) {
  // Stage 8 also runs belts but names them in its own Describe, so it is not in this range.
  return stage >= 4 && stage <= 7;
}

}  // namespace spud
