/*
 * Plays frying, draining and packing as one chain of steps, each started by a finished tween, a
 * timer or the player. `counter` serves two loops in turn: PotatoMoveIn counts the frying passes
 * and UpButtonTrue the packing passes, and each sets it back to 0 when its loop is done. Pass()
 * builds object names from `counter`, so the steps of a pass must run before the loop's top is
 * called again. The draining steps between the loops work on all the chips at once and leave
 * `counter` alone.
 */
#include "stages/scene7.hpp"

namespace spud {

void scene7::Describe(ClassBuilder<scene7>& c) {
  DescribeStage(c, 7);
  c.field("counter", &scene7::counter);
  c.step("PotatoMoveIn", &scene7::PotatoMoveIn)
      .step("PotatoMoveDown", &scene7::PotatoMoveDown)
      .step("Show1", &scene7::Show1)
      .step("Camera1", &scene7::Camera1)
      .step("ColanderIn", &scene7::ColanderIn)
      .step("ColanderDrag", &scene7::ColanderDrag)
      .step("ColanderRotate", &scene7::ColanderRotate)
      .step("ChipsMove", &scene7::ChipsMove)
      .step("ColanderSeedha", &scene7::ColanderSeedha)
      .step("ColanderOut", &scene7::ColanderOut)
      .step("Camera2", &scene7::Camera2)
      .step("UpButtonTrue", &scene7::UpButtonTrue)
      .step("UpBtn", &scene7::UpBtn)
      .step("SmallPotatoDown", &scene7::SmallPotatoDown)
      .step("chipsQA", &scene7::chipsQA)
      .step("ssChild", &scene7::ssChild)
      .step("PackButtonTrue", &scene7::PackButtonTrue)
      .step("OpenBtn", &scene7::OpenBtn)
      .step("PackedOut", &scene7::PackedOut);
  c.needs("belt2", kSprite | kClips)
      .needsNumbered("cpt", 1, 4, kSprite)
      .needsNumbered("chip", 1, 4, kSprite)
      .needs("frysound", kSound)
      .needs("StageCamera")
      .needs("colander", kSprite | kCollider)
      .needs("ColanderCollider", kCollider, {}, "ColanderCollider")
      .needs("oil", kCollider)
      .needs("FunelCollider", kCollider)
      .needsTap("Up", "UpBtn")
      .needs("Down", kSprite | kTapButton | kCollider)
      .needs("Up", kSprite)
      .needsNumbered("ch", 1, 4)
      .needsNumbered("ss", 1, 4, kSprite);
  // The four packets share one tap step. OpenBtn acts on the packet of the current pass, which is
  // right because PackButtonTrue arms only that one.
  for (int n = 1; n <= 4; ++n)
    c.needsTap(Numbered("open", n), "OpenBtn").needs(Numbered("open", n), kSprite);
  for (const char* emitter : {"spiral1", "spiral2", "spiral4"}) c.needs(emitter, kParticles);
  for (const char* sound : {"funtasticsound", "niceworksound", "click", "supersound", "didsound"})
    c.needs(sound, kSound);
  for (const char* arrow : {"Arrow", "Arrow1", "Arrow2", "Arrow3"}) c.needs(arrow, kSprite);
}

// ---- Frying ----

void scene7::PotatoMoveIn() {
  // The fifth call finds 5, resets to 0 and pans to the colander. The frying sound comes before
  // that check, so it also plays after the last batch.
  ++counter;
  PlaySound("frysound");
  if (counter > 4) {
    counter = 0;
    Invoke("Camera1", 0.5f);
    return;
  }
  PlayDefaultClip("belt2");
  Move(Pass("cpt"), {.x = -6.25f, .y = 1.5f}, {.time = 1.2f, .delay = 0.1f, .ease = Ease::Linear},
       "PotatoMoveDown");
}

void scene7::PotatoMoveDown() {
  Move(Pass("cpt"), {.x = -6.25f, .y = -0.6f}, {.time = 1.2f, .delay = 0.1f, .ease = Ease::Linear},
       "Show1");
}

// Swaps the slices for the chips of the same number. This must happen before PotatoMoveIn raises
// the counter 0.2 s later.
void scene7::Show1() {
  Hide(Pass("cpt"));
  Show(Pass("chip"));
  Invoke("PotatoMoveIn", 0.2f);
}

// ---- Draining ----

void scene7::Camera1() {
  PlayParticles("spiral4");
  PlaySound("funtasticsound");
  Move("StageCamera", {.x = -3.1f, .y = 0}, {.time = 2, .delay = 0.2f, .ease = Ease::Linear},
       "ColanderIn");
}

void scene7::ColanderIn() {
  Move("colander", {.x = -1.48f, .y = -1.87f}, {.time = 1, .delay = 0.1f, .ease = Ease::OutBounce},
       "ColanderDrag");
}

// The handler is attached only once the colander has come to rest. Nothing is scheduled here, so
// the chain waits for the player's drag.
void scene7::ColanderDrag() {
  Show("Arrow1");
  AttachByClass("colander", "s7_Drag1");
}

void scene7::ColanderRotate() {
  // Tipped over about the horizontal axis, upside down above the funnel.
  Rotate("colander", {.x = 180}, {.time = 0.3f, .delay = 0.1f, .ease = Ease::Linear}, "ChipsMove");
}

// The tweens carry no `then`, since four chips finishing would start the next step four times. One
// timer does it instead: the longest tween ends at 1.1 s, and the colander turns back at 1.5 s.
void scene7::ChipsMove() {
  for (int n = 1; n <= 4; ++n) {
    const std::string chip = Numbered("chip", n);
    Move(chip, {.x = -0.1143f, .y = -0.5299f}, {.time = 0.8f, .delay = 0.1f, .ease = Ease::Linear});
    Scale(chip, {.x = 0.4f, .y = 0.4f}, {.time = 0.7f, .ease = Ease::Linear});
    Rotate(chip, {.z = -2100}, {.time = 1, .delay = 0.1f, .ease = Ease::Linear});
  }
  Invoke("ColanderSeedha", 1.5f);
}

void scene7::ColanderSeedha() {
  // Back upright. The colander stands at x 180 here, and a target is folded against the
  // current angle: x -180 would fold to 180 itself and never move, while x 0 turns it the
  // half turn back.
  Rotate("colander", {.x = 0}, {.time = 1, .delay = 0.1f, .ease = Ease::Linear}, "ColanderOut");
}

void scene7::ColanderOut() {
  Move("colander", {.y = -8.87f}, {.time = 1, .delay = 0.1f, .ease = Ease::InOutElastic},
       "Camera2");
}

// Packing relies on the counter being 0 here, as frying left it; otherwise the first packets would
// be skipped.
void scene7::Camera2() {
  Move("StageCamera", {.x = 4.8f, .y = 0}, {.time = 2, .delay = 0.2f, .ease = Ease::Linear},
       "UpButtonTrue");
}

// ---- Packing ----

void scene7::UpButtonTrue() {
  ++counter;
  StopClip("belt2");
  if (counter > 4) {
    counter = 0;
    Invoke("Step20", 0.5f);
    return;
  }
  Show("Arrow2");
  Arm("Up", true);
  Show("Up");
  Hide("Down");
  Show(Pass("open"));
}

void scene7::UpBtn() {
  Hide("Arrow2");
  Arm("Up", false);
  Hide("Up");
  Show("Down");
  Invoke("SmallPotatoDown", 0.5f);
}

// chipsQA has to run first, because it reads where "ss" stands before the move below changes that.
// The 0.6 s delay matches the slide in chipsQA, so the portion starts to fall as its twin arrives,
// and lands at 1.05 s.
void scene7::SmallPotatoDown() {
  chipsQA();
  Show(Pass("ss"));
  Move(Pass("ss"), {.x = 4.1145f, .y = -1.117f},
       {.time = 0.45f, .delay = 0.6f, .ease = Ease::Linear}, "ssChild");
}

void scene7::chipsQA() {
  // The portion in the funnel slides to where its falling twin starts, read before it falls.
  const Vec3 start = LocalPosition(Pass("ss"));
  Move(Pass("ch"), {.x = start.x, .y = start.y}, {.time = 0.6f, .ease = Ease::Linear});
  Scale(Pass("ch"), {.x = 0, .y = 0}, {.time = 0.65f, .ease = Ease::Linear});
}

// As the packet's child, the portion goes wherever the packet goes.
void scene7::ssChild() {
  SetParent(Pass("ss"), Pass("open"));
  Invoke("PackButtonTrue", 0.3f);
}

// "Up" gets its picture back but stays disarmed; the packet is what takes the next tap.
void scene7::PackButtonTrue() {
  Show("Up");
  Hide("Down");
  Show("Arrow3");
  Arm(Pass("open"), true);
}

// Disarming first keeps a second tap from scheduling PackedOut twice, which would advance the
// counter by two.
void scene7::OpenBtn() {
  Hide("Arrow3");
  Arm(Pass("open"), false);
  SetSprite(Pass("open"), "pack");
  Hide(Pass("ss"));
  PlayParticles("spiral2");
  PlaySound("niceworksound");
  Invoke("PackedOut", 0.75f);
}

// The next pass starts only when this ride ends, after 2.1 s, so Pass("open") keeps naming this
// packet until then.
void scene7::PackedOut() {
  PlayDefaultClip("belt");
  // Into the crate at the end of the belt, which stands whole in view on every screen.
  Move(Pass("open"), {.x = 9.05f, .y = -1.636f}, {.time = 2, .delay = 0.1f, .ease = Ease::Linear},
       "UpButtonTrue");
}

}  // namespace spud
