#include "stages/scene2.hpp"

namespace spud {

void scene2::Describe(ClassBuilder<scene2>& c) {
  DescribeStage(c, 2);
  c.field("pg", &scene2::pg);
  c.step("LeftDrag", &scene2::LeftDrag)
      .step("RightDrag", &scene2::RightDrag)
      .step("TruckIn", &scene2::TruckIn)
      .step("Dragg", &scene2::Dragg)
      .step("BoriDrag1", &scene2::BoriDrag1)
      .step("BoriDrag2", &scene2::BoriDrag2)
      .step("TruckOut", &scene2::TruckOut)
      .step("TruckOut1", &scene2::TruckOut1);
  c.needsNumbered("plant", 1, 4, kSprite | kCollider, "right")
      .needsNumbered("plant", 5, 10, kSprite | kCollider, "left")
      .needsNumbered("bori", 1, 2, kSprite | kCollider, "bori")
      .needsNumbered("borif", 1, 2, kSprite)
      .needs("LeftCollider", kCollider, {}, "LeftCollider")
      .needs("RightCollider", kCollider, {}, "RightCollider")
      .needs("truck")
      .needs("TruckCollider", kCollider, {}, "TruckCollider");
  for (const char* emitter : {"Hit3", "Hit4", "Hit5"}) c.needs(emitter, kParticles);
  for (const char* sound : {"click", "tasksound", "tasksound2", "didsound"}) c.needs(sound, kSound);
  for (const char* arrow : {"Arrow", "Arrow1", "Arrow2"}) c.needs(arrow, kSprite);
}

void scene2::AfterClouds() {
  if (gm().LeftCount == 6 && gm().RightCount == 4 && pg) {
    pg = false;
    Invoke("TruckIn", 1);
  }
  ShowFill("bori1", "borif1", 5, 10);
  ShowFill("bori2", "borif2", 1, 4);
}

void scene2::ShowFill(const char* sack, const char* front, int first, int last) {
  // A plant is in once its sack's zone has taken it (its tag cleared) and its fall has ended.
  int in = 0;
  for (int k = first; k <= last; ++k) {
    const GameObject* plant = Find(Numbered("plant", k));
    if (plant && plant->tag == "Untagged" && world().tweens().Count(*plant, TweenKind::Move) == 0)
      ++in;
  }
  // Six levels of fullness: the left sack rises one level a plant, the right one (four
  // plants) in steps of one and a half, so both are brimming when their last plant is in.
  const int plants = last - first + 1;
  const int level = (6 * in + plants - 1) / plants;
  SetSprite(sack, Numbered("sack_", level));
  SetSprite(front, Numbered("sack_front_", level));
}

void scene2::OfferPlants(int first, int last, const char* handler) {
  for (int k = first; k <= last; ++k) {
    AttachByClass(Numbered("plant", k), handler);
    AttachByClass(Numbered("plant", k), "ButtonEffect");
  }
}

void scene2::OfferSack(const char* sack, const char* arrow, int first, int last, int& tally) {
  for (int k = first; k <= last; ++k) SetParent(Numbered("plant", k), sack);
  tally = 0;
  Show(arrow);
  EnableCollider(sack, true);
  AttachByClass(sack, "s2_Drag3");
}

void scene2::Drive(float x, float spin, const char* then) {
  Move("truck", {.x = x, .y = 0.11f}, {.speed = 1, .ease = Ease::Linear}, then);
  for (const char* tyre : {"tyre1", "tyre2", "tyre3"})
    Rotate(tyre, {.z = spin}, {.speed = 360, .ease = Ease::Linear, .loop = Loop::Restart});
}

// ---- Filling the sacks ----

void scene2::LeftDrag() {
  OfferPlants(5, 10, "s2_Drag1");
}

void scene2::RightDrag() {
  OfferPlants(1, 4, "s2_Drag2");
}

// ---- The truck comes ----

void scene2::TruckIn() {
  gm().LeftCount = 0;
  gm().RightCount = 0;
  Resume1();
  // The truck backs in from the right: its wheels roll anticlockwise.
  Drive(2.05f, 1080, "Dragg");
}

void scene2::Dragg() {
  Pause1();
  Invoke("BoriDrag1", 0.5f);
  Invoke("BoriDrag2", 0.5f);
}

void scene2::BoriDrag1() {
  OfferSack("bori1", "Arrow1", 5, 10, gm().LeftCount);
}

void scene2::BoriDrag2() {
  OfferSack("bori2", "Arrow2", 1, 4, gm().RightCount);
}

// ---- The truck leaves ----

void scene2::TruckOut() {
  gm().BoriCount = 0;
  // The truck zone slides every sack to the same place by the cab; the second stops short of
  // it, beside the first.
  const Vec3 zone = LocalPosition("TruckCollider");
  Move(Numbered("bori", gm().BoriNum), {.x = zone.x + 1.6f, .y = zone.y},
       {.time = 0.7f, .delay = 0.3f, .ease = Ease::Linear});
  SetParent("bori1", "truck");
  SetParent("bori2", "truck");
  Invoke("TruckOut1", 1.3f);
}

void scene2::TruckOut1() {
  Resume1();
  // The new spin differs from the resumed one and replaces it: the wheels turn the other way,
  // clockwise, as the truck drives off to the right.
  Drive(8.5f, -1080, "step20");
}

}  // namespace spud
