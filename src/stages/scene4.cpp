#include "stages/scene4.hpp"

namespace spud {

namespace {
// The nine sound potatoes; the eleven others are tagged "damage" in the scene.
constexpr const char* kSoundPotatoes[] = {"p1", "p2", "p4", "p7", "p9", "p12", "p14", "p17", "p19"};
}  // namespace

void scene4::Describe(ClassBuilder<scene4>& c) {
  DescribeStage(c, 4);
  c.step("TextShow", &scene4::TextShow)
      .step("TextDisp", &scene4::TextDisp)
      .step("AddDrag", &scene4::AddDrag)
      .step("move1", &scene4::move1)
      .step("move2", &scene4::move2)
      .step("move3", &scene4::move3)
      .step("move4", &scene4::move4)
      .step("bar", &scene4::bar)
      .step("bar2", &scene4::bar2)
      .step("bar3", &scene4::bar3)
      .step("bar4", &scene4::bar4)
      .step("Dest", &scene4::Dest);
  c.needs("text").needs("bar").needs("bar2").needs("bar3").needs("bar4");
  for (const char* p : kSoundPotatoes) c.needs(p, kSprite | kCollider);
  c.needs("balti", kSprite)
      .needs("BaltiCollider", kCollider, {}, "BaltiCollider")
      .needs("Arrow", kSprite)
      .needs("click", kSound)
      .needs("Hit1", kParticles)
      .needs("tasksound2", kSound);
}

// ---- The caption ----

void scene4::TextShow() {
  Scale("text", {.x = 1, .y = 1}, {.time = 0.5f, .ease = Ease::InOutBounce});
  Invoke("TextDisp", 3.5f);
}

void scene4::TextDisp() {
  Scale("text", {.x = 0, .y = 0}, {.time = 0.3f, .ease = Ease::InOutElastic});
  Invoke("move1", 0.6f);
  Invoke("move2", 0.6f);
  Invoke("move3", 0.6f);
  Invoke("move4", 0.6f);
  Invoke("AddDrag", 0.5f);
}

// ---- The belt ----

void scene4::AddDrag() {
  PlayDefaultClip("belt");
  for (int n = 1; n <= 20; ++n) AttachByClass(Numbered("p", n), "s4_Drag1");
}

void scene4::RunBar(const char* name, float endX, const char* then) {
  Move(name, {.x = endX, .y = 0}, {.speed = 2, .ease = Ease::Linear}, then);
}

void scene4::move1() {
  RunBar("bar", 9.8f, "bar");
}
void scene4::move2() {
  RunBar("bar2", 19.8f, "bar2");
}
void scene4::move3() {
  RunBar("bar3", 19.8f, "bar3");
}
void scene4::move4() {
  RunBar("bar4", 19.8f, "bar4");
}

void scene4::bar() {
  SetLocalPosition("bar", {-29.8f, 0, 0});
  move1();
}
void scene4::bar2() {
  SetLocalPosition("bar2", {-19.8f, 0, 0});
  move2();
}
void scene4::bar3() {
  SetLocalPosition("bar3", {-19.8f, 0, 0});
  move3();
}
void scene4::bar4() {
  SetLocalPosition("bar4", {-19.8f, 0, 0});
  move4();
}

// ---- The end ----

void scene4::Dest() {
  for (const char* p : kSoundPotatoes) RemoveByClass(p, "s4_Drag1");
}

void scene4::EndResets() {
  Dest();
  gm().LeftCount = 0;
  StopClip("belt");
  for (const char* b : {"bar", "bar2", "bar3", "bar4"}) StopTweens(b);
}

}  // namespace spud
