// The start and end of each of the nine stages, one row a stage.
#include "stages/stage_controller.hpp"

namespace spud {

namespace {

// Tap button, then collider.
constexpr Untouchable Both(const char* o) {
  return {o, true, true};
}
constexpr Untouchable TapOnly(const char* o) {
  return {o, true, false};
}
constexpr Untouchable ColliderOnly(const char* o) {
  return {o, false, true};
}

const StageRow kStages[9] = {
    {1,
     {Both("arm"), ColliderOnly("dig1"), ColliderOnly("dig2"), ColliderOnly("dig3"),
      ColliderOnly("dig4"), ColliderOnly("dig5"), ColliderOnly("showel")},
     {"ShowelIn"},
     0.5f,
     "Step20",
     " Next Button Comes in the Scene 1  ... Punjab di Dharti Sona ugley ... ... Kisaaan Khush "
     "Haal",
     {3.85f, -0.3f},
     "clapsound",
     "Line1",
     3},
    {2,
     {},
     {"LeftDrag", "RightDrag"},
     0.5f,
     "step20",
     " Next Button Comes in the Scene 2 ... Loading ",
     {3.85f, -0.42f},
     "goodsound",
     "spiral3",
     4},
    {3,
     {Both("button1"), Both("button2"), Both("Up"), Both("Down")},
     {"WaterbuttonTrue"},
     1,
     "Step20",
     " Next Button Comes in The Scene 3 ... Washing + Drying ",
     {8.55f, 1.036f},
     "clapsound",
     "Line2",
     5},
    {4,
     {},
     {"TextShow"},
     0.5f,
     "Step20",
     " Next Button Comes in the Scene 4 ... Damage Seperation ",
     {2.38f, 0.33f},
     "wellsound",
     "spiral3",
     6},
    {5,
     {Both("button1"), Both("Up"), Both("Down")},
     {"PotatoMove1"},
     0.5f,
     "Step20",
     " Next Button Comes In the Scene 5 ... Peeling + Slicing ",
     {7.5f, -0.22f},
     "goodsound",
     "Line5",
     7},
    {6,
     {Both("flavour"), Both("spice")},
     {"PotatoMove"},
     0.5f,
     "Step20",
     " Next Button Comes In the Scene 6 ... Flavouring + Spicing ",
     {8.27f, 0.25f},
     "clapsound",
     "Line5",
     8},
    {7,
     {Both("Up"), Both("Down"), Both("open1"), Both("open2"), Both("open3"), Both("open4"),
      ColliderOnly("FunelCollider")},
     {"PotatoMoveIn"},
     1,
     "Step20",
     " Next Button Comes in the Scene 7 ... Frying ",
     {8.32f, -1.35f},
     "wellsound",
     "spiral3",
     9},
    {8,
     {Both("Up"), Both("Down"), Both("close1"), Both("close2"), Both("close3"), Both("close4")},
     {"OpenIn"},
     0.5f,
     "Step20",
     " Next Button Comes in The Scene 8 .... Packing + Loading ",
     {6.75f, -2.14f},
     "nicesound",
     "Line1",
     10},
    {9,
     {TapOnly("replay"), TapOnly("home"), TapOnly("rateUs")},
     {"TruckIn"},
     0.5f,
     "Step20",
     " Button Comes in the Scene ",
     {0, 0},
     "yeee",
     "spiral3",
     0},
};

}  // namespace

const StageRow& StageTableRow(int stage) {
  return kStages[(stage >= 1 && stage <= 9 ? stage : 1) - 1];
}

bool StageHasClouds(int stage) {
  return stage == 1 || stage == 2 || stage == 9;
}
bool StageHasTruck(int stage) {
  return stage == 2 || stage == 9;
}
bool StageHasTyres(int stage) {
  return stage == 2 || stage == 8 || stage == 9;
}
bool StageHasBelt(int stage) {
  return stage >= 4 && stage <= 7;
}

}  // namespace spud
