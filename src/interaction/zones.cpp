/*
 * Handles what happens when a carried item and its target touch. TriggerZone filters contacts by
 * tag, logs a line and calls Enter, where a zone switches the touched object off, places or tweens
 * the pieces and hides the arrow. Object numbers and progress tallies live in the shared
 * GameManager state, so the right number must be there before the contact, and a full tally calls
 * the scene's next step. ColanderCollider replaces the tag filter with a test by name.
 * CollisionScript stands apart: it destroys whatever enters it and starts emitters from a table.
 */
#include "interaction/zones.hpp"

#include "interaction/drag_handlers.hpp"

namespace spud {

// ---- The common shape ----

void TriggerZone::OnTriggerEnter(const ContactInfo& other) {
  // Take changes the tag, so an item that has been taken fails this test if it enters again and is
  // not counted twice.
  if (!other.object || !OnOwnObject() || other.object->tag != row_.tag) return;
  Log(row_.line);
  Enter(*other.object);
}

// With untag false the tag stays and only the collider goes off; ColanderCollider uses that for
// objects it knows by name.
void TriggerZone::Take(GameObject& item, bool untag) {
  if (item.collider) item.collider->enabled = false;
  if (untag) item.tag = "Untagged";
}

namespace {

TweenSpec Linear(float time, float delay = 0, Loop loop = Loop::None) {
  TweenSpec s;
  s.time = time;
  s.delay = delay;
  s.ease = Ease::Linear;
  s.loop = loop;
  return s;
}

// Wraps the templated Remove in a plain function, so that a constexpr row can point to the handler
// class its plants carry.
template <class Handler>
bool TakeHandler(World& world, GameObject& item) {
  return world.Remove<Handler>(item);
}

}  // namespace

// ---- Stage 1 ----

namespace {
// Both tools react to the same tag: what enters is the hole, while the tool itself is looked up by
// name.
constexpr ZoneRow kShowel{"ShowelCollider", "dig", " Showel  And Dig  Collision "};
constexpr ZoneRow kWater{"WaterCollider", "dig", " Water  And Dig  Collision ... Watering "};
}  // namespace

ShowelCollider::ShowelCollider() : TriggerZone(kShowel) {}

void ShowelCollider::Describe(ClassBuilder<ShowelCollider>& c) {
  c.needs("showel", kSprite | kCollider)
      .needsNumbered("dig", 1, 5, kCollider, "dig")
      .needsNumbered("mud", 1, 5, kSprite)
      .needs("Arrow1", kSprite)
      .needs("Arrow", kSprite)
      .needs("scene1");
}

void ShowelCollider::Enter(GameObject& hole) {
  // The number comes from the shared state, not from the hole that was touched, so the two must
  // agree.
  const int n = gm().ColliderCount;
  Take(hole);
  // Sorted before it is shown; 101 is one above the default order of a held item.
  SetOrder(Numbered("mud", n), 101);
  // With its handler and collider gone, the tool can no longer be dragged while the scene step
  // runs.
  RemoveFrom<s1_Drag1>("showel");
  EnableCollider("showel", false);
  const Vec3 dig = LocalPosition(Numbered("dig", n));
  // A hole at (2, -1) puts the tool at (3.05, 0.65). Both are local positions, so the offset fits
  // only while their parents share one space.
  SetLocalPosition("showel", {dig.x + 1.05f, dig.y + 1.65f, 0});
  Show(Numbered("mud", n));
  CallStep("scene1", "ShowelRotate");
  Hide("Arrow1");
  HideArrow();
}

WaterCollider::WaterCollider() : TriggerZone(kWater) {}

void WaterCollider::Describe(ClassBuilder<WaterCollider>& c) {
  c.needs("water", kSprite | kCollider)
      .needsNumbered("dig", 1, 5, kCollider, "dig")
      .needs("Arrow2", kSprite)
      .needs("Arrow", kSprite)
      .needs("scene1");
}

void WaterCollider::Enter(GameObject& hole) {
  const int n = gm().ColliderCount;
  Take(hole);
  RemoveFrom<s1_Drag2>("water");
  EnableCollider("water", false);
  const Vec3 dig = LocalPosition(Numbered("dig", n));
  // With the hole at x 1, the can stands at x 3 for holes 3 and 4, and at x -1 for the others.
  if (n == 3 || n == 4) {  // the can stands to the right of these holes, mirrored
    SetLocalPosition("water", {dig.x + 2, dig.y + 1.5f, 0});
    SetLocalScale("water", {-0.45f, 0.45f, 1});
  } else {
    SetLocalPosition("water", {dig.x - 2, dig.y + 1.5f, 0});
    // The positive scale is written out because an earlier hole may have left the can mirrored.
    SetLocalScale("water", {0.45f, 0.45f, 1});
  }
  CallStep("scene1", "WaterRotate");
  Hide("Arrow2");
  HideArrow();
}

// ---- Stage 2 ----

namespace {
// The handler named here must be the one this side's plants carry, or a dropped plant would stay
// draggable.
constexpr SackZoneRow kLeft{{"LeftCollider", "left", " Left  And Left  Collision  "},
                            &TakeHandler<s2_Drag1>,
                            "bori1",
                            &GameManager::LeftCount,
                            "Hit4",
                            "tasksound"};
constexpr SackZoneRow kRight{{"RightCollider", "right", " Right  And Right  Collision  "},
                             &TakeHandler<s2_Drag2>,
                             "bori2",
                             &GameManager::RightCount,
                             "Hit5",
                             "tasksound2"};

template <class T>
void DescribeSack(ClassBuilder<T>& c, const SackZoneRow& row, int firstPlant, int lastPlant) {
  // The plants' tag is taken from the zone's row, so the scene's needs and the contact test cannot
  // drift apart.
  c.needs(row.sack, kSprite)
      .needsNumbered("plant", firstPlant, lastPlant, kSprite | kCollider, row.zone.tag)
      .needs(row.particles, kParticles)
      .needs(row.sound, kSound)
      .needs("Arrow", kSprite);
}
}  // namespace

void SackZone::Enter(GameObject& plant) {
  // The collider, handler and first position are changed on the plant that entered, but the tweens
  // go to the plant with this number; both must be the same one.
  const int n = gm().DragNum;
  Take(plant);
  sack_.takeHandler(world(), plant);
  const Vec3 sack = LocalPosition(sack_.sack);
  // The plant starts above the sack and then drops in: with the sack at y -2 it goes from -0.5 to
  // -1.7, beginning after 0.3 s and landing at 1 s, while shrinking and spinning.
  plant.localPosition = {sack.x, sack.y + 1.5f, 0};
  const std::string p = Numbered("plant", n);
  // The same order SackBack gives the plants, below the 65 it gives the sack's front, so the plant
  // sinks in behind it.
  SetOrder(p, 62);
  Move(p, {.x = sack.x, .y = sack.y + 0.3f}, Linear(0.7f, 0.3f));
  Scale(p, {.x = 0.35f, .y = 0.35f}, Linear(0.7f));
  Rotate(p, {.z = -1100}, Linear(1, 0.1f));
  // The row picks the counter through a member pointer, so one Enter serves both sacks.
  gm().*sack_.tally += 1;
  PlayParticles(sack_.particles);
  PlaySound(sack_.sound);
  HideArrow();
}

LeftCollider::LeftCollider() : SackZone(kLeft) {}
void LeftCollider::Describe(ClassBuilder<LeftCollider>& c) {
  DescribeSack(c, kLeft, 5, 10);
}

RightCollider::RightCollider() : SackZone(kRight) {}
void RightCollider::Describe(ClassBuilder<RightCollider>& c) {
  DescribeSack(c, kRight, 1, 4);
}

namespace {
constexpr ZoneRow kTruck{"TruckCollider", "bori", " Bori  And Truck  Collision  "};
}  // namespace

TruckCollider::TruckCollider() : TriggerZone(kTruck) {}

void TruckCollider::Describe(ClassBuilder<TruckCollider>& c) {
  c.needsNumbered("bori", 1, 2, kSprite | kCollider, "bori")
      .needs("Hit3", kParticles)
      .needs("didsound", kSound)
      .needs("Arrow", kSprite)
      .needs("scene2");
}

void TruckCollider::Enter(GameObject& sack) {
  const int n = gm().BoriNum;
  Take(sack);
  world().Remove<s2_Drag3>(sack);
  const Vec3 truck = LocalPosition("TruckCollider");
  // Snaps the sack to the zone first; after 0.3 s it slides 3 units to the right.
  sack.localPosition = {truck.x, truck.y, 0};
  Move(Numbered("bori", n), {.x = truck.x + 3, .y = truck.y}, Linear(0.7f, 0.3f));
  // Equality makes the step run once, at the second sack; this relies on the counter starting at
  // 0.
  if (++gm().BoriCount == 2) CallStep("scene2", "TruckOut");
  PlayParticles("Hit3");
  PlaySound("didsound");
  HideArrow();
}

// ---- Stage 4 ----

namespace {
constexpr ZoneRow kBalti{"BaltiCollider", "damage", " Damage  And Balti  Collision  "};
}  // namespace

BaltiCollider::BaltiCollider() : TriggerZone(kBalti) {}

void BaltiCollider::Describe(ClassBuilder<BaltiCollider>& c) {
  c.needs("balti", kSprite);
  // Eleven potatoes; Enter waits for the same count, so change both together.
  for (int n : {3, 5, 6, 8, 10, 11, 13, 15, 16, 18, 20})
    c.needs(Numbered("p", n), kSprite | kCollider, "damage");
  c.needs("Hit1", kParticles).needs("tasksound2", kSound).needs("Arrow", kSprite).needs("scene4");
}

void BaltiCollider::Enter(GameObject& potato) {
  const int n = gm().DragNum;
  Take(potato);
  world().Remove<s4_Drag1>(potato);
  potato.SetParent(nullptr);  // off its bar, keeping its world position
  const std::string p = Numbered("p", n);
  // Stops the earlier motion from pulling the potato away. It must come before the new tweens,
  // which it would otherwise pause as well.
  PauseTweens(p);
  const Vec3 bucket = LocalPosition("balti");
  // With no parent, the local position is the world position, so this fits only while the bucket's
  // local position is also its world one.
  potato.localPosition = {bucket.x, bucket.y + 1.5f, 0};
  if (potato.sprite) potato.sprite->sortingOrder = 100;
  // The landing x is a fixed range that does not follow the bucket, while y does: a bucket at y 0
  // gives a start at 1.5 and an end at -0.45. Moving the bucket sideways means changing this
  // range.
  const float x = world().random().Range(2.65f, 3.3f);
  Move(p, {.x = x, .y = bucket.y - 0.45f}, Linear(0.7f, 0.3f));
  Scale(p, {.x = 0.8f, .y = 0.8f}, Linear(0.7f));
  Rotate(p, {.z = -1100}, Linear(1, 0.1f));
  // LeftCount also serves the left sack and the cutter, so it must be back at 0 before this stage
  // begins.
  if (++gm().LeftCount == 11) CallStep("scene4", "Step20");
  PlayParticles("Hit1");
  PlaySound("tasksound2");
  HideArrow();
}

// ---- Stage 5 ----

namespace {
constexpr ZoneRow kCutter{"CutterCollider", "potato", " Cutter  And Potato  Collision  "};
}  // namespace

CutterCollider::CutterCollider() : TriggerZone(kCutter) {}

void CutterCollider::Describe(ClassBuilder<CutterCollider>& c) {
  c.needsNumbered("p", 1, 6, kSprite | kCollider, "potato")
      .needsNumbered("peel", 1, 6, kSprite)
      .needs("Arrow", kSprite)
      .needs("scene5");
}

void CutterCollider::Enter(GameObject& potato) {
  // Takes the number from the touched potato's own name, so "p4" sets 4; a name outside p1 to p6
  // leaves the earlier number in place.
  for (int k = 1; k <= 6; ++k)
    if (potato.name() == Numbered("p", k)) gm().DragNum = k;
  const int n = gm().DragNum;
  Take(potato);
  SetSprite(Numbered("p", n), "cut");
  Log("Peel Number =  " + std::to_string(n));
  const std::string peel = Numbered("peel", n);
  Show(peel);
  SetOrder(peel, 22);
  // Every peel falls to this same point, wherever its potato was cut.
  Move(peel, {.x = -3, .y = -4}, Linear(2, 0.5f));
  Scale(peel, {.x = 0.6f, .y = 0.6f}, Linear(0.7f));
  Rotate(peel, {.z = -1100}, Linear(1, 0.1f, Loop::Restart));  // turns until the scene ends
  // One count for each of the six potatoes; the sixth calls the step.
  if (++gm().LeftCount == 6) CallStep("scene5", "CutterOut");
  HideArrow();
}

// ---- Stage 7 ----

namespace {
// The override of OnTriggerEnter tests names and logs its own lines, so it uses neither the tag
// nor the line of this row.
constexpr ZoneRow kColander{"ColanderCollider", "", ""};
constexpr const char* kOilLine = " Colander  And Bowl  Collision  ";
constexpr const char* kFunnelLine = " Colander  And Funel  Collision  ";
}  // namespace

ColanderCollider::ColanderCollider() : TriggerZone(kColander) {}

void ColanderCollider::Describe(ClassBuilder<ColanderCollider>& c) {
  c.needs("oil", kCollider)
      .needs("FunelCollider", kCollider)
      .needs("colander", kSprite | kCollider)
      .needsNumbered("chip", 1, 4)
      .needs("spiral4", kParticles)
      .needs("spiral1", kParticles)
      .needs("supersound", kSound)
      .needs("frysound", kSound)
      .needs("didsound", kSound)
      .needs("Arrow", kSprite)
      .needs("scene7");
}

void ColanderCollider::OnTriggerEnter(const ContactInfo& other) {
  if (!other.object || !OnOwnObject()) return;
  GameObject& item = *other.object;
  if (item.name() == "oil") {
    Log(kOilLine);
    ScoopFromOil(item);
  }
  if (item.name() == "FunelCollider") {
    Log(kFunnelLine);
    TipIntoFunnel(item);
  }
}

void ColanderCollider::ScoopFromOil(GameObject& oil) {
  // With the oil's collider off, the scooping does not start again when the colander passes over
  // it later.
  Take(oil, false);
  // Parents are set before positions, because the positions are meant relative to the colander;
  // all four chips land on the same spot in it.
  for (int k = 1; k <= 4; ++k) SetParent(Numbered("chip", k), "colander");
  for (int k = 1; k <= 4; ++k) SetLocalPosition(Numbered("chip", k), {-0.8799f, -0.096f, 0});
  // Opens the second half: only with this collider on can the colander meet the funnel.
  EnableCollider("FunelCollider", true);
  gm().p1 = true;
  PlayParticles("spiral4");
  PlaySound("supersound");
  StopSound("frysound");
  HideArrow();
}

void ColanderCollider::TipIntoFunnel(GameObject& funnel) {
  Take(funnel, false);
  EnableCollider("colander", false);
  RemoveFrom<s7_Drag1>("colander");
  // The chips are still the colander's children here and move along with it; their parent changes
  // only afterwards, before the rotation step.
  SetLocalPosition("colander", {0.757f, 1.4f, 0});
  for (int k = 1; k <= 4; ++k) SetParent(Numbered("chip", k), "");
  CallStep("scene7", "ColanderRotate");
  PlayParticles("spiral1");
  PlaySound("didsound");
  HideArrow();
}

// ---- Flat contacts ----

namespace {

// One crack: the emitters it starts, in order, and an extra log line written after
// `lineAfter` of them.
struct CrackRow {
  const char* crack;
  // The first null ends the list, so emitters must fill the places from the front.
  const char* emitters[3];  // unused places are null
  const char* line = nullptr;
  // Must be 0 to 2 and not beyond the first null place, or the line is never written: 1 for crack2
  // logs it between its first and second emitter.
  int lineAfter = 0;
};

constexpr CrackRow kCracks[] = {
    {"crack1", {"crackParticle1", "crackParticle2"}, "crack1*******", 0},
    {"crack2", {"crackParticle3", "crackParticle4", "crackParticle5"}, "crack2", 1},
    {"crack3", {"crackParticle6"}},
    {"crack4", {"crackParticle7", "crackParticle8"}},
    {"crack5", {"crackParticle9"}},
    {"crack6", {"crackParticle10", "crackParticle11", "crackParticle12"}},
    {"crack7", {"crackParticle13", "crackParticle14"}},
    {"crack8", {"crackParticle15"}},
    {"crack9", {"crackParticle16"}},
    {"crack10", {"crackParticle17", "crackParticle18"}},
    {"crack11", {"crackParticle19", "crackParticle20"}},
};

}  // namespace

void CollisionScript::OnFlatTriggerEnter(const ContactInfo& other) {
  if (!other.object) return;
  // Copied before the object is destroyed, since the table search below still needs the name.
  const std::string entering = other.object->name();
  Log("Trigger " + object().name());
  Log("Trigger " + entering);
  // Happens for anything that enters, even when no row has its name.
  world().Destroy(*other.object);
  for (const CrackRow& row : kCracks) {
    if (entering != row.crack) continue;
    for (int i = 0; i < 3; ++i) {
      // Tested before the null check, so a line may also follow the last emitter of a short list.
      if (row.line && i == row.lineAfter) Log(row.line);
      if (!row.emitters[i]) break;
      GameObject* e = Find(row.emitters[i]);
      // A missing emitter is skipped silently and the rest still start; one that is already
      // playing is not restarted.
      if (!e) continue;
      if (!e->particles)
        LogError("Object \"" + e->name() + "\" has no particle emitter");
      else if (!e->particles->playing)
        world().PlayParticles(*e);
    }
  }
}

// ---- Registration ----

void RegisterZones(Registry& r) {
  // TriggerZone and SackZone are only shared bases, so they get no entry here.
  r.Add<ShowelCollider>("ShowelCollider");
  r.Add<WaterCollider>("WaterCollider");
  r.Add<LeftCollider>("LeftCollider");
  r.Add<RightCollider>("RightCollider");
  r.Add<TruckCollider>("TruckCollider");
  r.Add<BaltiCollider>("BaltiCollider");
  r.Add<CutterCollider>("CutterCollider");
  r.Add<ColanderCollider>("ColanderCollider");
  r.Add<CollisionScript>("CollisionScript");
}

}  // namespace spud
