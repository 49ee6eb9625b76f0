#include "stages/scene9.hpp"

namespace spud {

void scene9::Describe(ClassBuilder<scene9>& c) {
  DescribeStage(c, 9);
  c.step("TruckIn", &scene9::TruckIn);
  c.needs("truck");
}

void scene9::TruckIn() {
  Resume1();  // nothing is paused yet: only the engine starts
  Move("truck", {.x = -1.05f, .y = -1.92f}, {.speed = 2, .ease = Ease::Linear}, "Step20");
  // -1080 folds to -720 against a wheel at 0: two clockwise turns every two seconds, for as
  // long as the drive lasts (Step20 pauses them).
  for (const char* tyre : {"tyre1", "tyre2", "tyre3"})
    Rotate(tyre, {.z = -1080}, {.speed = 360, .ease = Ease::Linear, .loop = Loop::Restart});
}

}  // namespace spud
