// Trigger zones on small fixture scenes, reached by dragging through the scripted pointer:
// each zone's list (the item's place, sorting order, tweens issued, tallies, the step called,
// the log line), taken items and wrong tags ignored, and the flat-contact crack table.
#include "interaction/zones.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "engine/pointer.hpp"
#include "engine/scene.hpp"
#include "engine/tween.hpp"
#include "interaction/drag_handlers.hpp"
#include "interaction/effects.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

// A stage controller stand-in: each step writes "step NAME" to the log, followed by
// " OBJECT=on|off" for each object named in `watch` (comma-separated): whether its sound or
// particle emitter plays at that moment.
class Recorder : public Behaviour {
 public:
  // The zones call their stage steps by name, so each one used in these tests is registered here.
  // The watch field is registered so that a fixture can fill it in.
  static void Describe(ClassBuilder<Recorder>& c) {
    c.field("watch", &Recorder::watch)
        .step("ShowelRotate", &Recorder::ShowelRotate)
        .step("WaterRotate", &Recorder::WaterRotate)
        .step("TruckOut", &Recorder::TruckOut)
        .step("Step20", &Recorder::Step20)
        .step("CutterOut", &Recorder::CutterOut)
        .step("ColanderRotate", &Recorder::ColanderRotate);
  }
  std::string watch;
  void ShowelRotate() { Note("ShowelRotate"); }
  void WaterRotate() { Note("WaterRotate"); }
  void TruckOut() { Note("TruckOut"); }
  void Step20() { Note("Step20"); }
  void CutterOut() { Note("CutterOut"); }
  void ColanderRotate() { Note("ColanderRotate"); }

 private:
  void Note(const std::string& step) {
    std::string line = "step " + step;
    // With an empty watch list the loop does not run and the line is just "step NAME", the form
    // several tests look for. Names are not trimmed, so a space after a comma would become part of
    // the name.
    std::stringstream names(watch);
    for (std::string name; std::getline(names, name, ',');) {
      const GameObject* o = world().FindQuiet(name);
      // A name with no object counts as off, the same as a silent one. An object with both a sound
      // and an emitter is on if either plays.
      const bool on =
          o && ((o->sound && o->sound->playing) || (o->particles && o->particles->playing));
      line += " " + name + (on ? "=on" : "=off");
    }
    world().log().Info(line);
  }
};

struct ZoneWorld : TestWorld {
  explicit ZoneWorld(const std::string& fixture) {
    // The classes are registered before the fixture is loaded, since a scene naming an unknown
    // class is refused. The shared state is reset before loading too, so the scene starts from
    // initial values; tests set their own counters afterwards.
    RegisterEffects(registry);
    RegisterDragHandlers(registry);
    RegisterZones(registry);
    registry.Add<Recorder>("Recorder");
    GameManager::ResetForNewRun();
    LoadFixture(fixture);
  }
  // The shared state outlives this world, so counters a test has set or raised are cleared for the
  // next one.
  ~ZoneWorld() { GameManager::ResetForNewRun(); }

  void Attach(const std::string& object, const std::string& cls) {
    // Attaches by class name, then runs a frame so that the handler has started before the pointer
    // touches its object.
    EXPECT_NE(world.Attach(Get(object), cls), nullptr) << cls;
    Frames(1);
  }
  // Presses on the object and carries it (in 20 frames) until it stands at `to`; stays down.
  void Carry(const std::string& object, Vec3 to) {
    // Read before the press, because the object moves once it is held. The pointer works in screen
    // coordinates, so world points are converted first.
    const Vec3 from = Get(object).Position();
    world.pointer().Press(world.WorldToScreen(from));
    // A frame of its own for the press, so the handler takes hold before the pointer starts to
    // move.
    Frames(1);
    GlideFrom(from, to);
  }
  // Moves the (held) pointer from `from` to `to` in 20 frames.
  void GlideFrom(Vec3 from, Vec3 to) {
    // Counts from 1 so that the first step already moves and the last, 20 / 20, lands on the
    // target. A path of 4 units is covered 0.2 at a time, so zones on the way are met as with a
    // real finger.
    for (int i = 1; i <= 20; ++i) {
      world.pointer().MoveTo(world.WorldToScreen(from + (to - from) * (i / 20.0f)));
      Frames(1);
    }
  }
  void Release() {
    world.pointer().Release();
    // The handler reacts to the release during a frame, so one is run before the test looks at the
    // result.
    Frames(1);
  }
  float Alpha(const std::string& name) { return Get(name).sprite->color.a; }
  int Order(const std::string& name) { return Get(name).sprite->sortingOrder; }
  int Tweens(const std::string& name) { return world.tweens().Count(Get(name)); }
  bool Playing(const std::string& name) {
    GameObject& o = Get(name);
    // The sound is preferred. An object without one must have a particle emitter, because that
    // pointer is not checked.
    return o.sound ? o.sound->playing : o.particles->playing;
  }
  int Count(const std::string& line) const {
    const auto lines = Lines();
    // Compares whole lines, including the uneven spaces in the zones' messages.
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
  // Index of the first log line equal to `line`, or -1.
  int Index(const std::string& line) const {
    const auto lines = Lines();
    auto it = std::find(lines.begin(), lines.end(), line);
    // The -1 makes order checks strict: if a step was never logged, its -1 cannot be greater than
    // the index of another line, so the test fails.
    return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
  }
};

// The default tolerance leaves room for the rounding of tweens and of positions worked out through
// parents.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// ---- Stage 1 ----

TEST(Zones, ShowelColliderTakesTheHolePlacesTheShovelAndTipsIt) {
  ZoneWorld t("zone_stage1.json");
  // Set after the constructor, which resets it. The 2 matches the hole used here, dig2, and its
  // mud2.
  gm().ColliderCount = 2;
  t.Attach("showel", "s1_Drag1");
  // The zone hangs 0.8 below the shovel; bring it onto "dig2" (world (-1.5, -1.5)).
  t.Carry("showel", {-1.5f, -0.7f, 0});
  GameObject& dig2 = t.Get("dig2");
  GameObject& showel = t.Get("showel");
  EXPECT_EQ(t.Count(" Showel  And Dig  Collision "), 1);
  EXPECT_FALSE(dig2.collider->enabled);
  EXPECT_EQ(dig2.tag, "Untagged");
  EXPECT_EQ(t.Order("mud2"), 101);
  EXPECT_EQ(t.Alpha("mud2"), 1);
  // With the handler gone, the finger that is still down can no longer pull the shovel away from
  // its place.
  EXPECT_EQ(showel.Get<s1_Drag1>(), nullptr);
  EXPECT_FALSE(showel.collider->enabled);
  ExpectNear(showel.localPosition, {-1.5f + 1.05f, 1.65f, 0});  // from dig2's local position
  // The step must come after the collision line. A step that was never logged would give -1 and
  // fail here.
  EXPECT_GT(t.Index("step ShowelRotate"), t.Index(" Showel  And Dig  Collision "));
  EXPECT_EQ(t.Alpha("Arrow1"), 0);
  EXPECT_EQ(t.Alpha("Arrow"), 0);
  EXPECT_EQ(t.Order("showel"), 100);  // held when taken: no release handling
  // The finger goes on and lets go: the shovel stays where the zone put it.
  t.GlideFrom({-1.5f, -0.7f, 0}, {3, 2, 0});
  t.Release();
  // The same place as before the glide and the release: -1.5 + 1.05 = -0.45.
  ExpectNear(showel.localPosition, {-0.45f, 1.65f, 0});
  EXPECT_EQ(t.Alpha("Arrow1"), 0);
}

TEST(Zones, ATakenHoleAWrongTagAndAZoneOfAnotherNameChangeNothing) {
  ZoneWorld t("zone_stage1.json");
  gm().ColliderCount = 2;
  GameObject& dig2 = t.Get("dig2");
  // Imitates a hole that has been used. Its collider stays on, so the contact still happens and
  // the tag alone has to turn the shovel away.
  dig2.tag = "Untagged";  // taken before
  t.Attach("showel", "s1_Drag1");
  t.Carry("showel", {-1.5f, -0.7f, 0});  // over dig2
  // Lifts the shovel before moving it sideways. A straight path from dig2 to dig4 would sweep the
  // zone over dig3, which is still tagged "dig".
  t.GlideFrom({-1.5f, -0.7f, 0}, {-1.5f, 1, 0});
  t.GlideFrom({-1.5f, 1, 0}, {2.5f, 1, 0});
  t.GlideFrom({2.5f, 1, 0}, {2.5f, -0.7f, 0});  // over dig4, tagged "Untagged"
  EXPECT_EQ(t.Count(" Showel  And Dig  Collision "), 0);
  EXPECT_TRUE(dig2.collider->enabled);
  EXPECT_EQ(t.Alpha("mud2"), 0);
  EXPECT_EQ(t.Alpha("Arrow"), 1);  // still held, still pointing
  t.Release();
  // Since no zone took the shovel, its handler is still attached and brings it back on release.
  EXPECT_EQ(t.Get("showel").Position(), (Vec3{4, 1.5f, 0}));  // returned by its handler

  // A ShowelCollider on an object of another name ignores a proper hole.
  t.Attach("spade", "Drag");
  t.Carry("spade", {0.5f, -1.0f, 0});  // its zone over dig3
  t.Release();
  EXPECT_EQ(t.Count(" Showel  And Dig  Collision "), 0);
  // The tag would have been cleared if the hole had been taken, so this shows that the contact
  // left it alone.
  EXPECT_EQ(t.Get("dig3").tag, "dig");
}

struct WaterCase {
  // Used both as ColliderCount and as the number in the hole's name, so 2 stands for dig2.
  int hole;
  Vec3 place;  // local position of the can
  // A negative x mirrors the can, so that it faces the other way at dig3.
  Vec3 scale;
};

class WaterColliderCase : public ::testing::TestWithParam<WaterCase> {};

TEST_P(WaterColliderCase, StandsTheCanBesideTheHole) {
  const WaterCase& c = GetParam();
  ZoneWorld t("zone_stage1.json");
  gm().ColliderCount = c.hole;
  t.Attach("water", "s1_Drag2");
  const Vec3 hole = t.Get(Numbered("dig", c.hole)).Position();
  // Holds the can 0.6 above the hole's centre, which brings its zone onto the hole.
  t.Carry("water", {hole.x, hole.y + 0.6f, 0});
  GameObject& water = t.Get("water");
  GameObject& dig = t.Get(Numbered("dig", c.hole));
  EXPECT_EQ(t.Count(" Water  And Dig  Collision ... Watering "), 1);
  EXPECT_FALSE(dig.collider->enabled);
  EXPECT_EQ(dig.tag, "Untagged");
  EXPECT_EQ(water.Get<s1_Drag2>(), nullptr);
  EXPECT_FALSE(water.collider->enabled);
  ExpectNear(water.localPosition, c.place);
  EXPECT_EQ(water.localScale, c.scale);
  EXPECT_EQ(t.Count("step WaterRotate"), 1);
  EXPECT_EQ(t.Alpha("Arrow2"), 0);
  EXPECT_EQ(t.Alpha("Arrow"), 0);
  t.Release();
  // Checked again after the release, since a handler still attached could have carried the can
  // back.
  ExpectNear(water.localPosition, c.place);
}

// The last argument names the cases dig2 and dig3 in the test output instead of by number.
INSTANTIATE_TEST_SUITE_P(Holes, WaterColliderCase,
                         ::testing::Values(WaterCase{2, {-3.5f, 1.5f, 0}, {0.45f, 0.45f, 1}},
                                           WaterCase{3, {2.5f, 1.5f, 0}, {-0.45f, 0.45f, 1}}),
                         [](const auto& p) { return "dig" + std::to_string(p.param.hole); });

// ---- Stage 2 ----

struct SackCase {
  const char* zone;
  const char* handler;
  const char* plant;
  int number;
  const char* line;
  Vec3 sack;  // local position of the sack
  const char* particles;
  const char* sound;
  // A pointer to member, so one test body can check LeftCount for one sack and RightCount for the
  // other.
  int GameManager::*tally;
};

class SackZoneCase : public ::testing::TestWithParam<SackCase> {};

TEST_P(SackZoneCase, FliesThePlantIntoTheSackAndCountsIt) {
  const SackCase& c = GetParam();
  ZoneWorld t("zone_stage2.json");
  t.Attach(c.plant, c.handler);
  t.Carry(c.plant, t.Get(c.zone).Position());
  GameObject& plant = t.Get(c.plant);
  // The number comes from the plant's name: plant7 gives 7 and plant3 gives 3.
  EXPECT_EQ(gm().DragNum, c.number);
  EXPECT_EQ(t.Count(c.line), 1);
  EXPECT_FALSE(plant.collider->enabled);
  EXPECT_EQ(plant.tag, "Untagged");
  // Looked up by class name because the handler's type differs between the cases.
  EXPECT_EQ(plant.GetByClass(c.handler), nullptr);
  // The plant is first put 1.5 above the sack and then flies down to 0.3 above it. For the left
  // sack, y goes from -1.5 + 1.5 = 0 to -1.5 + 0.3 = -1.2.
  EXPECT_EQ(plant.localPosition, (Vec3{c.sack.x, c.sack.y + 1.5f, 0}));
  EXPECT_EQ(t.Order(c.plant), 62);
  EXPECT_EQ(t.Tweens(c.plant), 3);  // move, scale, rotate
  EXPECT_EQ(gm().*c.tally, 1);
  EXPECT_TRUE(t.Playing(c.particles));
  EXPECT_TRUE(t.Playing(c.sound));
  EXPECT_EQ(t.Alpha("Arrow"), 0);
  t.Release();
  // Long enough for all three tweens to end, which the count of 0 below confirms.
  t.Seconds(1.2);
  ExpectNear(plant.Position(), {c.sack.x, c.sack.y + 0.3f, 0});
  ExpectNear(plant.localScale, {0.35f, 0.35f, 1});
  EXPECT_EQ(t.Tweens(c.plant), 0);
  // The case's own tally is already known to be 1, so a sum of 1 means the other sack's tally did
  // not move.
  EXPECT_EQ(gm().LeftCount + gm().RightCount, 1);  // the zone counts, the stage tests
  // Taken once: even with its collider back on, the cleared tag keeps it out.
  plant.collider->enabled = true;
  // Puts the plant back on the zone with its collider on. The tag is still "Untagged", so a second
  // count would mean that the zone ignores tags.
  plant.SetPosition(t.Get(c.zone).Position());
  t.Frames(2);
  EXPECT_EQ(t.Count(c.line), 1);
  EXPECT_EQ(gm().*c.tally, 1);
}

INSTANTIATE_TEST_SUITE_P(Sacks, SackZoneCase,
                         ::testing::Values(SackCase{"LeftCollider",
                                                    "s2_Drag1",
                                                    "plant7",
                                                    7,
                                                    " Left  And Left  Collision  ",
                                                    {-3, -1.5f, 0},
                                                    "Hit4",
                                                    "tasksound",
                                                    &GameManager::LeftCount},
                                           SackCase{"RightCollider",
                                                    "s2_Drag2",
                                                    "plant3",
                                                    3,
                                                    " Right  And Right  Collision  ",
                                                    {-0.5f, -1.5f, 0},
                                                    "Hit5",
                                                    "tasksound2",
                                                    &GameManager::RightCount}),
                         [](const auto& p) { return std::string(p.param.zone); });

TEST(Zones, APlantAtTheOtherSackIsIgnoredAndGoesBack) {
  ZoneWorld t("zone_stage2.json");
  t.Attach("plant6", "s2_Drag1");
  GameObject& plant = t.Get("plant6");
  // Noted before the carry, to compare with the place the plant returns to.
  const Vec3 rest = plant.Position();
  t.Carry("plant6", t.Get("RightCollider").Position());
  EXPECT_EQ(t.Count(" Right  And Right  Collision  "), 0);
  EXPECT_TRUE(plant.collider->enabled);
  EXPECT_EQ(plant.tag, "left");
  // The handler must remain, because it is what brings the plant back on release.
  EXPECT_NE(plant.Get<s2_Drag1>(), nullptr);
  t.Release();
  EXPECT_EQ(plant.Position(), rest);
  EXPECT_EQ(gm().RightCount, 0);
  EXPECT_EQ(gm().LeftCount, 0);
}

TEST(Zones, TruckColliderLoadsASackAndTheSecondSendsTheTruckOffBeforeItsCues) {
  ZoneWorld t("zone_stage2.json");
  t.Attach("bori1", "s2_Drag3");
  t.Carry("bori1", t.Get("TruckCollider").Position());
  GameObject& bori1 = t.Get("bori1");
  EXPECT_EQ(t.Count(" Bori  And Truck  Collision  "), 1);
  EXPECT_FALSE(bori1.collider->enabled);
  EXPECT_EQ(bori1.tag, "Untagged");
  EXPECT_EQ(bori1.Get<s2_Drag3>(), nullptr);
  EXPECT_EQ(bori1.localPosition, (Vec3{0.5f, -0.5f, 0}));  // the zone's local position
  EXPECT_EQ(t.Tweens("bori1"), 1);
  EXPECT_EQ(gm().BoriCount, 1);
  // The first sack must not send the truck off; that waits until BoriCount reaches 2.
  EXPECT_EQ(t.Count("step TruckOut Hit3=off didsound=off"), 0);
  EXPECT_TRUE(t.Playing("Hit3"));
  EXPECT_TRUE(t.Playing("didsound"));
  EXPECT_EQ(t.Alpha("Arrow"), 0);
  t.Release();
  t.Seconds(1.1);
  ExpectNear(bori1.Position(), {3.5f, -0.5f, 0});

  // The second sack, with the cues of the first long over.
  t.world.StopSound(t.Get("didsound"));
  // The sound was stopped by hand, but the particles have to run out by themselves.
  t.Seconds(1.5);
  // Fatal, because the "=off" in the next log line proves nothing if the emitter is still playing
  // from the first sack.
  ASSERT_FALSE(t.Playing("Hit3"));
  t.Attach("bori2", "s2_Drag3");
  t.Carry("bori2", t.Get("TruckCollider").Position());
  EXPECT_EQ(gm().BoriCount, 2);
  // The recorder saw both cues silent during the step, yet they play right after it. So the zone
  // calls TruckOut first and starts the cues afterwards.
  EXPECT_EQ(t.Count("step TruckOut Hit3=off didsound=off"), 1);
  EXPECT_TRUE(t.Playing("Hit3"));
  EXPECT_TRUE(t.Playing("didsound"));
  t.Release();
}

// ---- Stage 4 ----

TEST(Zones, BaltiColliderDropsEachDamagedPotatoAtAFreshRandomX) {
  ZoneWorld t("zone_stage4.json");
  t.random.Seed(77);
  // A second generator with the same seed gives the same numbers in the same order, so the test
  // can predict where each potato lands.
  Random expected(77);
  int taken = 0;
  for (const char* name : {"p3", "p5"}) {
    t.Attach(name, "s4_Drag1");
    t.Carry(name, t.Get("BaltiCollider").Position());
    GameObject& p = t.Get(name);
    ++taken;
    EXPECT_EQ(t.Count(" Damage  And Balti  Collision  "), taken);
    EXPECT_FALSE(p.collider->enabled);
    EXPECT_EQ(p.tag, "Untagged");
    EXPECT_EQ(p.Get<s4_Drag1>(), nullptr);
    // With no parent, the local position checked next is also the world position, and the bar can
    // no longer carry the potato along.
    EXPECT_EQ(p.parent(), nullptr);  // off the bar
    EXPECT_EQ(p.localPosition, (Vec3{3, -0.5f, 0}));
    EXPECT_EQ(t.Order(name), 100);
    EXPECT_EQ(t.Tweens(name), 3);
    EXPECT_EQ(gm().LeftCount, taken);
    EXPECT_TRUE(t.Playing("Hit1"));
    EXPECT_TRUE(t.Playing("tasksound2"));
    EXPECT_EQ(t.Alpha("Arrow"), 0);
    t.Release();
    t.Seconds(1.2);
    // Drawn once per potato, in step with the zone. An extra draw in the zone would shift the
    // sequence and fail on the second potato.
    const float x = expected.Range(2.65f, 3.3f);
    ExpectNear(p.Position(), {x, -2.45f, 0});
    // The range is also checked directly, apart from the predicted value.
    EXPECT_GE(p.Position().x, 2.65f);
    EXPECT_LE(p.Position().x, 3.3f);
    ExpectNear(p.localScale, {0.8f, 0.8f, 1});
  }
  EXPECT_NE(t.Get("p3").Position().x, t.Get("p5").Position().x);
  // Two potatoes are far from the eleven that end the stage.
  EXPECT_EQ(t.Count("step Step20"), 0);
}

TEST(Zones, BaltiColliderIgnoresASoundPotatoAndTheEleventhEndsTheStage) {
  ZoneWorld t("zone_stage4.json");
  // Ten are already counted, so the next damaged potato is the eleventh.
  gm().LeftCount = 10;
  t.Attach("p1", "s4_Drag1");
  t.Carry("p1", t.Get("BaltiCollider").Position());
  t.Release();
  EXPECT_EQ(t.Count(" Damage  And Balti  Collision  "), 0);
  EXPECT_EQ(t.Get("p1").localPosition, (Vec3{-1, 0, 0}));  // back on the bar
  // The sound potato was carried to the same zone, so an unchanged tally shows that it was the
  // potato that was refused, not the place.
  EXPECT_EQ(gm().LeftCount, 10);

  t.Attach("p3", "s4_Drag1");
  t.Carry("p3", t.Get("BaltiCollider").Position());
  EXPECT_EQ(gm().LeftCount, 11);
  // The step follows the collision line, and it is called while the potato is still held.
  EXPECT_GT(t.Index("step Step20"), t.Index(" Damage  And Balti  Collision  "));
  t.Release();
}

// ---- Stage 5 ----

TEST(Zones, CutterColliderPeelsThePotatoUnderThePeeler) {
  ZoneWorld t("zone_stage5.json");
  t.Attach("cutter", "s5_Drag1");
  t.Carry("cutter", {0, -1, 0});  // its zone over p2
  GameObject& p2 = t.Get("p2");
  EXPECT_EQ(gm().DragNum, 2);
  // The two lines must be neighbours. If neither was logged, the check still fails, since -1 + 1
  // is 0 and not -1.
  EXPECT_EQ(t.Index(" Cutter  And Potato  Collision  ") + 1, t.Index("Peel Number =  2"));
  EXPECT_FALSE(p2.collider->enabled);
  EXPECT_EQ(p2.tag, "Untagged");
  EXPECT_EQ(p2.sprite->sprite, "cut");
  EXPECT_EQ(p2.sprite->collection, "stage5");
  EXPECT_EQ(t.Alpha("peel2"), 1);
  EXPECT_EQ(t.Order("peel2"), 22);
  EXPECT_EQ(t.Tweens("peel2"), 3);
  EXPECT_EQ(gm().LeftCount, 1);
  EXPECT_EQ(t.Alpha("Arrow"), 0);
  // Unlike the shovel and the can, the peeler keeps its handler, so one drag can go on to further
  // potatoes.
  EXPECT_NE(t.Get("cutter").Get<s5_Drag1>(), nullptr);  // the peeler stays in the hand
  t.Seconds(2.6);
  ExpectNear(t.Get("peel2").Position(), {-3, -4, 0});
  // Of the three tweens, the two with an end are over after 2.6 s, while the turn has none.
  EXPECT_EQ(t.Tweens("peel2"), 1);  // the turn keeps going
  t.Release();
}

TEST(Zones, CutterColliderKeepsTheNumberForOtherNamesAndTheSixthEndsThePeeling) {
  ZoneWorld t("zone_stage5.json");
  // Set beforehand to show that p8 does not replace it. The number stays 1, so p1 gets the cut
  // sprite, although p8 is the one touched and loses its tag.
  gm().DragNum = 1;
  // Five are already counted, so this contact is the sixth and calls CutterOut.
  gm().LeftCount = 5;
  t.Attach("cutter", "s5_Drag1");
  t.Carry("cutter", {2, -1, 0});  // its zone over p8, not one of p1 to p6
  EXPECT_EQ(gm().DragNum, 1);
  EXPECT_EQ(t.Count("Peel Number =  1"), 1);
  EXPECT_EQ(t.Get("p1").sprite->sprite, "cut");
  EXPECT_EQ(t.Get("p8").tag, "Untagged");
  EXPECT_EQ(gm().LeftCount, 6);
  EXPECT_EQ(t.Count("step CutterOut"), 1);
  EXPECT_TRUE(t.world.pointer().down());  // still held
  t.Release();
}

// ---- Stage 7 ----

TEST(Zones, ColanderColliderIgnoresTheFunnelBeforeTheOilThenScoopsAndTips) {
  ZoneWorld t("zone_stage7.json");
  // Sets by hand the tag the zone looks for on the oil.
  t.Get("oil").tag = "fry";
  // Started here so that the test can see the scoop stop it.
  t.world.PlaySound(t.Get("frysound"));
  t.Attach("colander", "s7_Drag1");
  const Vec3 overFunnel{2.5f, -1, 0}, overOil{-3, -1, 0};
  // Goes to the funnel first, with p1 still false: nothing may happen there until the chips have
  // been scooped.
  t.Carry("colander", overFunnel);
  EXPECT_EQ(t.Count(" Colander  And Funel  Collision  "), 0);
  EXPECT_FALSE(gm().p1);

  t.GlideFrom(overFunnel, overOil);
  EXPECT_EQ(t.Count(" Colander  And Bowl  Collision  "), 1);
  EXPECT_FALSE(t.Get("oil").collider->enabled);
  // The oil keeps its tag, unlike the holes and plants. Its collider is what gets switched off.
  EXPECT_EQ(t.Get("oil").tag, "fry");
  GameObject& colander = t.Get("colander");
  for (int k = 1; k <= 4; ++k) {
    GameObject& chip = t.Get(Numbered("chip", k));
    EXPECT_EQ(chip.parent(), &colander);
    // All four chips get the same local place, and as children of the colander they travel with it
    // to the funnel.
    EXPECT_EQ(chip.localPosition, (Vec3{-0.8799f, -0.096f, 0}));
  }
  EXPECT_TRUE(t.Get("FunelCollider").collider->enabled);
  EXPECT_TRUE(gm().p1);
  EXPECT_TRUE(t.Playing("spiral4"));
  EXPECT_TRUE(t.Playing("supersound"));
  EXPECT_FALSE(t.Playing("frysound"));
  EXPECT_EQ(t.Alpha("Arrow"), 0);
  // The handler must stay after the scoop, because the same drag still has to carry the colander
  // to the funnel.
  EXPECT_NE(colander.Get<s7_Drag1>(), nullptr);

  t.GlideFrom(overOil, overFunnel);
  EXPECT_EQ(t.Count(" Colander  And Funel  Collision  "), 1);
  EXPECT_FALSE(t.Get("FunelCollider").collider->enabled);
  EXPECT_FALSE(colander.collider->enabled);
  // At the funnel the handler does go, so the release further down cannot move the colander.
  EXPECT_EQ(colander.Get<s7_Drag1>(), nullptr);
  EXPECT_EQ(colander.localPosition, (Vec3{0.757f, 1.4f, 0}));
  for (int k = 1; k <= 4; ++k) {
    GameObject& chip = t.Get(Numbered("chip", k));
    EXPECT_EQ(chip.parent(), nullptr);
    // The chips leave the colander but keep their world place: 0.757 - 0.8799 = -0.1229 and 1.4 -
    // 0.096 = 1.304.
    ExpectNear(chip.Position(), {0.757f - 0.8799f, 1.4f - 0.096f, 0});
  }
  EXPECT_EQ(t.Count("step ColanderRotate"), 1);
  EXPECT_TRUE(t.Playing("spiral1"));
  EXPECT_TRUE(t.Playing("didsound"));
  EXPECT_EQ(t.Alpha("Arrow"), 0);
  t.Release();
  EXPECT_EQ(colander.localPosition, (Vec3{0.757f, 1.4f, 0}));
}

// ---- Flat contacts ----

TEST(Zones, CollisionScriptBreaksCracksAndStartsTheirIdleEmitters) {
  ZoneWorld t("zone_flat.json");
  t.Get("crack1").localPosition = {0.5f, 0, 0};
  t.Frames(1);
  EXPECT_EQ(t.world.FindQuiet("crack1"), nullptr);
  const std::vector<std::string> crack1{"Trigger board", "Trigger crack1", "crack1*******"};
  auto lines = t.Lines();
  // Searches for the three lines as one unbroken run, so their order counts and no other line may
  // stand between them.
  EXPECT_NE(std::search(lines.begin(), lines.end(), crack1.begin(), crack1.end()), lines.end());
  EXPECT_TRUE(t.Playing("crackParticle1"));
  EXPECT_TRUE(t.Playing("crackParticle2"));
  EXPECT_FALSE(t.Playing("crackParticle3"));

  // An emitter already playing is not started again: it ends on its own time.
  t.world.PlayParticles(t.Get("crackParticle4"));
  // Lets the emitter play for 0.3 s before crack2 touches the board.
  t.Seconds(0.3);
  t.Get("crack2").localPosition = {0, 0.5f, 0};
  t.Frames(1);
  // Matches the whole line, so "Trigger crack2" is not counted.
  EXPECT_EQ(t.Count("crack2"), 1);
  EXPECT_TRUE(t.Playing("crackParticle3"));
  EXPECT_TRUE(t.Playing("crackParticle5"));
  t.Seconds(0.3);
  // About 0.6 s after its start the emitter is over. A restart at the contact would have left it
  // just 0.3 s into a new run.
  EXPECT_FALSE(t.Playing("crackParticle4"));

  // Remembers the length of the log, so that just the lines caused by the stone are compared.
  const std::size_t before = t.Lines().size();
  t.Get("stone").localPosition = {-0.5f, 0, 0};
  t.Frames(1);
  EXPECT_EQ(t.world.FindQuiet("stone"), nullptr);
  lines = t.Lines();
  // The stone is destroyed like the cracks, but the log gets the two contact lines and no third
  // line of its own.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(before), lines.end()),
            (std::vector<std::string>{"Trigger board", "Trigger stone"}));
}

}  // namespace
}  // namespace spud
