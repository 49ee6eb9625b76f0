/*
 * Runs the sorting stage as a chain of named, timed steps: the caption opens and closes, dragging
 * is switched on, and four bars start laps that renew themselves. The end of a lap calls the step
 * that sets the bar back and sends it off again, so the bars run until EndResets stops their
 * tweens. The potatoes that belong on the belt also get drag listeners, which shake them when they
 * are let go over the bucket.
 */
#include "stages/scene4.hpp"

#include <algorithm>
#include <iterator>
#include <memory>

#include "engine/contacts.hpp"
#include "interaction/drag_handlers.hpp"

namespace spud {

namespace {
// The nine sound potatoes; the eleven others are tagged "damage" in the scene.
constexpr const char* kSoundPotatoes[] = {"p1", "p2", "p4", "p7", "p9", "p12", "p14", "p17", "p19"};

bool IsSound(const std::string& potato) {
  return std::find(std::begin(kSoundPotatoes), std::end(kSoundPotatoes), potato) !=
         std::end(kSoundPotatoes);
}
}  // namespace

void scene4::Describe(ClassBuilder<scene4>& c) {
  DescribeStage(c, 4);
  // Invoke and the `then` arguments name steps by these strings, so a renamed step must change
  // here and at its callers. "bar" to "bar4" each name both a step and an object.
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
      .needs("tasksound2", kSound)
      .needs("refusesound", kSound);
}

// ---- The caption ----

void scene4::TextShow() {
  Scale("text", {.x = 1, .y = 1}, {.time = 0.5f, .ease = Ease::InOutBounce});
  Invoke("TextDisp", 3.5f);
}

// Handlers are attached at 0.5 s and the bars start at 0.6 s, so dragging is ready before the
// potatoes move.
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
  for (int n = 1; n <= 20; ++n) {
    const std::string potato = Numbered("p", n);
    s4_Drag1* handler = AttachTo<s4_Drag1>(potato);
    // Only potatoes on the list are watched: p1 is, p3 is not.
    if (handler && IsSound(potato)) WatchForRefusal(*handler, potato);
  }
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

// Taking local x as world x, this lap runs from -29.8 to 9.8, which is 39.6, as long as the other
// bars' -19.8 to 19.8. At one shared speed the bars therefore keep their spacing.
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

// ---- A sound potato offered to the bucket ----

void scene4::WatchForRefusal(DragBase& handler, const std::string& potato) {
  // Where it was at the last drag frame decides; the release has put it back by the time the
  // up notification comes.
  auto overBucket = std::make_shared<bool>(false);
  // Read once, before any shake, so that repeated refusals cannot add up to a lasting tilt.
  const float rest = Find(potato)->Euler().z;
  // The listeners share one flag that must outlive this call, hence the shared_ptr.
  handler.Subscribe(DragEvent::ActionDownEvent, [overBucket] { *overBucket = false; });
  handler.Subscribe(DragEvent::ActionMoveEvent,
                    [this, potato, overBucket] { *overBucket = OverBucket(potato); });
  handler.Subscribe(DragEvent::ActionUpEvent, [this, potato, overBucket, rest] {
    if (*overBucket) Refuse(potato, rest);
    *overBucket = false;
  });
}

// A missing object or collider counts as not over the bucket.
bool scene4::OverBucket(const std::string& potato) {
  GameObject* p = Find(potato);
  GameObject* zone = Find("BaltiCollider");
  return p && zone && p->collider && zone->collider &&
         Overlaps(WorldQuad(*p, *p->collider), WorldQuad(*zone, *zone->collider));
}

// The return waits out the 0.1 s tilt: from rest 0 the angle goes to 12 and springs back to 0 by
// 0.7 s.
void scene4::Refuse(const std::string& potato, float rest) {
  StopTweens(potato);
  Rotate(potato, {.z = rest + 12}, {.time = 0.1f, .ease = Ease::OutSine});
  Rotate(potato, {.z = rest}, {.time = 0.6f, .delay = 0.1f, .ease = Ease::OutElastic});
  PlaySound("refusesound");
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
