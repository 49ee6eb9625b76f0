// Drag handlers driven through the scripted pointer on small fixture scenes: the shared
// skeleton (arrow, hint arrow, return, depth, sorting order), each member's own row, the
// on-the-spot deliveries, and the plain drag behaviours.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/pointer.hpp"
#include "engine/scene.hpp"
#include "engine/tween.hpp"
#include "interaction/drag_handlers.hpp"
#include "interaction/effects.hpp"
#include "test_support.hpp"

namespace spud {

// Reaches the two operations of DragMixIngredients that nothing in the game calls.
struct DragMixIngredientsAccess {
  // The test struct forwards to private-style members by reference and keeps no state, so a test
  // can run the drop check at an exact moment without sending pointer input.
  static bool Collide(DragMixIngredients& d) { return d.doBasicCollison(); }
  static void ChangeOrder(DragMixIngredients& d, int i) { d.changeOrder(i); }
};

namespace {

// A stage controller stand-in: each step it gets writes "step NAME" to the log.
class Recorder : public Behaviour {
 public:
  // Steps are registered under string names. The delivery tests check that a stage was called by
  // counting the "step NAME" lines these methods log, so the names here, the logged text and the
  // expected strings must stay equal.
  static void Describe(ClassBuilder<Recorder>& c) {
    c.step("PotatoMovingDiagonal", &Recorder::PotatoMovingDiagonal)
        .step("CloseInTruck", &Recorder::CloseInTruck);
  }
  void PotatoMovingDiagonal() { Note("PotatoMovingDiagonal"); }
  void CloseInTruck() { Note("CloseInTruck"); }

 private:
  void Note(const std::string& step) { world().log().Info("step " + step); }
};

// Joins the test world, the scripted pointer and one fixture scene. The game manager is reset both
// before and after each test because its numbers and flags outlive a single world: a DragNum or p1
// set by one test would otherwise reach the next. The classes are registered before the fixture is
// loaded. A test that presets gm() must do so after building this object, or the constructor wipes
// the value.
struct DragWorld : TestWorld {
  explicit DragWorld(const std::string& fixture) {
    RegisterEffects(registry);
    RegisterDragHandlers(registry);
    registry.Add<Recorder>("Recorder");
    GameManager::ResetForNewRun();
    LoadFixture(fixture);
  }
  ~DragWorld() { GameManager::ResetForNewRun(); }

  // Attaches a handler by class name and lets it start.
  DragHandler* Attach(const std::string& object, const std::string& cls, bool start = true) {
    // The cast yields null when the class is unknown as a DragHandler. That is reported as a
    // failure but does not stop the test. One frame is then run so the handler's start is done
    // before the first press; pass start = false to have the press arrive first.
    auto* h = dynamic_cast<DragHandler*>(world.Attach(Get(object), cls));
    EXPECT_NE(h, nullptr) << cls;
    if (start) Frames(1);
    return h;
  }
  // Points are given in world space and converted here, since the pointer works in screen space.
  // The frame that follows is what gets the press dispatched.
  void Press(Vec3 p) {
    world.pointer().Press(world.WorldToScreen(p));
    Frames(1);
  }
  // The pointer jumps in one go and then stands still for the remaining frames. Those still frames
  // also count as dragging: PlainDrag sees three move events from one call with frames = 3.
  void MoveTo(Vec3 p, int frames = 1) {
    world.pointer().MoveTo(world.WorldToScreen(p));
    Frames(frames);
  }
  // Moves the pointer from where it is to `p` in `steps` frames.
  void Glide(Vec3 from, Vec3 to, int steps = 20) {
    // Starts at 1, so the starting point is not sent again, and ends with the factor at exactly 1,
    // on the target. The cast keeps the division in floats; whole-number division would give 0
    // until the last step. From x = 0 to 4 in 20 steps, the pointer advances 0.2 a frame.
    for (int i = 1; i <= steps; ++i) MoveTo(from + (to - from) * (static_cast<float>(i) / steps));
  }
  void Release() {
    world.pointer().Release();
    Frames(1);
  }
  float Alpha(const std::string& name) { return Get(name).sprite->color.a; }
  int Order(const std::string& name) { return Get(name).sprite->sortingOrder; }
  // Matches whole lines only, so leading spaces in an expected line matter. The lines are held in
  // a local so that both iterators belong to the same container.
  int Count(const std::string& line) const {
    const auto lines = Lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
};

// Meant for positions that went through the screen conversion and back. Positions that are put
// back from a stored value are compared with plain equality instead.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// The arrow bobs downwards by up to 0.2 from where it was placed.
void ExpectArrowAt(DragWorld& t, Vec2 at) {
  // The phase of the bob is not known to the caller, so y is checked as a range: for an aim of
  // 0.5, anything from 0.3 to 0.5 passes, give or take 1e-4. The x and z values do not bob.
  const Vec3 p = t.Get("Arrow").Position();
  EXPECT_NEAR(p.x, at.x, 1e-4);
  EXPECT_LE(p.y, at.y + 1e-4f);
  EXPECT_GE(p.y, at.y - 0.2f - 1e-4f);
  EXPECT_EQ(p.z, 0);
}

// ---- The skeleton, member by member ----

struct ToolCase {
  const char* cls;
  const char* object;
  const char* hint;  // "" for none
  Vec2 aim;          // where the pointing arrow goes (ColliderCount = 2, p1 false)
};

// Carries only the parameter. Each case builds its own DragWorld in the test body, because the
// world needs the fixture name.
class PressAndRelease : public ::testing::TestWithParam<ToolCase> {};

TEST_P(PressAndRelease, ShowsTheArrowThenPutsEverythingBack) {
  const ToolCase& c = GetParam();
  DragWorld t("drag_tools.json");
  // Picks which of the possible arrow targets applies, so the aim column of the table holds only
  // for this value.
  gm().ColliderCount = 2;
  DragHandler* h = t.Attach(c.object, c.cls);
  GameObject& item = t.Get(c.object);
  const Vec3 rest = item.Position();
  const int order = t.Order(c.object);
  // The handler has already had its starting frame, so the order it will restore on release must
  // be recorded by now.
  EXPECT_EQ(h->sortOrder, order);
  int downs = 0, ups = 0;
  h->Subscribe(DragEvent::ActionDownEvent, [&] { ++downs; });
  const auto token = h->Subscribe(DragEvent::ActionUpEvent, [&] { ++ups; });
  // Hidden beforehand, so that finding the cursor visible after the release proves the handler
  // turned it on.
  t.platform.SetCursorVisible(false);

  t.Press(rest);
  EXPECT_EQ(t.Alpha("Arrow"), 1);
  ExpectArrowAt(t, c.aim);
  EXPECT_NE(t.Get("Arrow").Get<DownArrowEffect>(), nullptr);
  // An empty hint means the member has no hint arrow, as for s4_Drag1, and looking up an object by
  // that name is skipped.
  if (*c.hint) {
    EXPECT_EQ(t.Alpha(c.hint), 0);
  }
  // The potato goes to 200 where the other members go to 100. The std::string makes this a
  // comparison of text instead of pointers.
  EXPECT_EQ(t.Order(c.object), std::string(c.cls) == "s4_Drag1" ? 200 : 100);
  EXPECT_TRUE(t.Get("click").sound->playing);
  EXPECT_EQ(downs, 1);

  t.Frames(3);  // held without moving
  t.Release();
  EXPECT_EQ(t.Alpha("Arrow"), 0);
  if (*c.hint) {
    EXPECT_EQ(t.Alpha(c.hint), 1);
  }
  EXPECT_EQ(item.Position(), rest);
  EXPECT_EQ(t.Order(c.object), order);
  EXPECT_TRUE(t.platform.cursorVisible());
  EXPECT_EQ(ups, 1);

  // The token names one subscription. Only the release callback is dropped, so the second round
  // takes downs to 2 while ups stays at 1.
  h->Unsubscribe(DragEvent::ActionUpEvent, token);
  t.Press(rest);
  t.Release();
  EXPECT_EQ(downs, 2);
  EXPECT_EQ(ups, 1);
}

// The class name becomes the test's suffix, so it must be unique within this list.
INSTANTIATE_TEST_SUITE_P(Members, PressAndRelease,
                         ::testing::Values(ToolCase{"s1_Drag1", "showel", "Arrow1", {-1, -1.0f}},
                                           ToolCase{"s1_Drag2", "water", "Arrow2", {-1, -1.0f}},
                                           ToolCase{"s5_Drag1", "cutter", "Arrow1", {-3, 0.85f}},
                                           ToolCase{
                                               "s7_Drag1", "colander", "Arrow1", {-5.87f, 0.3678f}},
                                           ToolCase{"s4_Drag1", "p3", "", {3, -0.5f}}),
                         [](const auto& p) { return std::string(p.param.cls); });

TEST(DragHandlers, ReleaseFarAwayReturnsTheItemAndTheHeldItemKeepsItsOffset) {
  DragWorld t("drag_tools.json");
  t.Attach("cutter", "s5_Drag1");
  GameObject& cutter = t.Get("cutter");
  const Vec3 rest = cutter.Position();
  // The offset between grip and centre must survive the drag: with the pointer at (4, -2.5) the
  // item belongs at (3.8, -2.4), not under the pointer itself.
  const Vec3 grip = rest + Vec3{0.2f, -0.1f, 0};  // off centre, still on the collider
  t.Press(grip);
  t.Glide(grip, {4, -2.5f, 0});
  ExpectNear(cutter.Position(), Vec3{4 - 0.2f, -2.5f + 0.1f, 0}, 1e-3f);
  t.Release();
  EXPECT_EQ(cutter.Position(), rest);
  EXPECT_EQ(t.Alpha("Arrow1"), 1);
}

TEST(DragHandlers, AnItemRestingAtDepthIsCarriedAtDepthZeroAndGetsItsDepthBack) {
  DragWorld t("drag_tools.json");
  t.Attach("showel", "s1_Drag1");
  GameObject& showel = t.Get("showel");
  // Without a resting depth other than 0, the checks below could not tell a restored depth from
  // one that was left at 0, so the test stops here if the fixture changes.
  ASSERT_EQ(showel.Position().z, 0.5f);
  t.Press(showel.Position());
  t.MoveTo({3, 1, 0});
  EXPECT_EQ(showel.Position().z, 0);
  t.Release();
  EXPECT_EQ(showel.Position(), (Vec3{4, 1.8f, 0.5f}));
}

// The potato is a child of the bar, and what is restored is its local position. Restoring the
// world position would leave it where the bar used to be, and its local x would no longer be 0.5.
TEST(DragHandlers, APotatoOnAMovingBarGoesBackOntoTheBar) {
  DragWorld t("drag_tools.json");
  gm().DragNum = 3;
  t.Attach("p1", "s4_Drag1");
  GameObject& p1 = t.Get("p1");
  GameObject& bar = t.Get("bar");
  t.Press(p1.Position());
  EXPECT_EQ(t.Order("p1"), 200);
  EXPECT_EQ(gm().DragNum, 3);  // a sound potato leaves the number of the last damaged one
  // The logged position is the local one, written by the same two-decimal rule that
  // VectorsAreWrittenWithTwoDecimals checks.
  EXPECT_EQ(t.Count(" Down Pos (0.50, 0.00, 0.00)"), 1);
  t.MoveTo({0, -2, 0});
  bar.localPosition.x += 1.5f;  // the bar rides on meanwhile
  t.MoveTo({0.5f, -2, 0});
  t.Release();
  EXPECT_EQ(p1.localPosition, (Vec3{0.5f, 0, 0}));
  ExpectNear(p1.Position(), Vec3{-1, -2.5f, 0});
  EXPECT_EQ(t.Count(" Up Pos (0.50, 0.00, 0.00)"), 1);

  t.Attach("p3", "s4_Drag1");
  t.Press(t.Get("p3").Position());
  EXPECT_EQ(gm().DragNum, 3);
  EXPECT_EQ(t.Count(" Down Pos (-0.50, 0.00, 0.00)"), 1);
  t.Release();
}

TEST(DragHandlers, TheColanderPointsAtTheOilUntilTheChipsAreScooped) {
  DragWorld t("drag_tools.json");
  t.Attach("colander", "s7_Drag1");
  const Vec3 at = t.Get("colander").Position();
  t.Press(at);
  ExpectArrowAt(t, {-5.87f, 0.3678f});
  t.Release();
  // Flipping the flag between two presses of the same handler shows that the target is chosen at
  // each press, not once at start.
  gm().p1 = true;
  t.Press(at);
  ExpectArrowAt(t, {-0.165f, 0.6876f});
  // This is the second press, so an effect from the first has been on the arrow too. Get must
  // return the newest one, which sits last in the list.
  EXPECT_EQ(t.Get("Arrow").Get<DownArrowEffect>(), t.Get("Arrow").behaviours().back().get());
  t.Release();
}

TEST(DragHandlers, ThePointingArrowLosesItsOldEffectsAndTweens) {
  DragWorld t("drag_tools.json");
  GameObject& arrow = t.Get("Arrow");
  t.world.Attach<LeftArrowEffect>(arrow);
  // Gives the old effect a frame to start moving the arrow, so there is something for the press to
  // clear away.
  t.Frames(1);
  t.Attach("cutter", "s5_Drag1");
  t.Press(t.Get("cutter").Position());
  EXPECT_EQ(arrow.Get<LeftArrowEffect>(), nullptr);
  int effects = 0;
  // Removed behaviours can still be in the list for a while, so they are skipped instead of
  // relying on its size.
  for (auto& b : arrow.behaviours())
    if (!b->removed()) ++effects;
  EXPECT_EQ(effects, 1);                      // just the new DownArrowEffect
  EXPECT_NEAR(arrow.Position().x, -3, 1e-4);  // no sideways bob left over
  t.Frames(20);
  EXPECT_NEAR(arrow.Position().x, -3, 1e-4);
  t.Release();
}

TEST(DragHandlers, APressBeforeTheHandlerStartedStillReturnsTheItemAsItRested) {
  DragWorld t("drag_tools.json");
  GameObject& water = t.Get("water");
  const Vec3 rest = water.Position();
  DragHandler* h = t.Attach("water", "s1_Drag2", /*start=*/false);
  t.Press(rest);  // the press is dispatched before the new handler's start
  // The press raises this item's order to 100. A start that recorded its values afterwards would
  // take 100 as the resting order, and the release would never bring back 12.
  EXPECT_EQ(h->sortOrder, 12);
  EXPECT_EQ(h->pos, rest);
  t.MoveTo({0, 0, 0});
  t.Release();
  EXPECT_EQ(t.Order("water"), 12);
  EXPECT_EQ(water.Position(), rest);
}

TEST(DragHandlers, OnAnObjectOfAnotherNameItOnlyDrags) {
  DragWorld t("drag_tools.json");
  t.Attach("water", "s1_Drag1");
  GameObject& water = t.Get("water");
  // The row of s1_Drag1 belongs to "showel". On "water" the arrow, order, sound and return are all
  // skipped, which leaves the item where it is let go, at (1, 1).
  t.Press(water.Position());
  EXPECT_EQ(t.Alpha("Arrow"), 0);
  EXPECT_EQ(t.Order("water"), 12);
  EXPECT_FALSE(t.Get("click").sound->playing);
  t.MoveTo({1, 1, 0});
  t.Release();
  ExpectNear(water.Position(), Vec3{1, 1, 0}, 1e-3f);
  EXPECT_EQ(t.Alpha("Arrow1"), 1);
}

// ---- Stage 2 ----

TEST(DragHandlers, PlantsSetTheirNumberAndPointAtTheirSack) {
  DragWorld t("drag_stage2.json");
  t.Attach("plant7", "s2_Drag1");
  t.Attach("plant2", "s2_Drag2");
  t.Attach("plant5", "s2_Drag2");  // a left plant under the right handler
  t.Press(t.Get("plant7").Position());
  EXPECT_EQ(gm().DragNum, 7);
  ExpectArrowAt(t, {-3, 0.5f});
  t.Release();
  t.Press(t.Get("plant2").Position());
  EXPECT_EQ(gm().DragNum, 2);
  ExpectArrowAt(t, {0, 0.5f});
  t.Release();
  // DragNum still holds the 2 from the press before. The order is nevertheless raised to 100 and
  // put back to 50, so the shared part of the handler runs for any name.
  t.Press(t.Get("plant5").Position());
  EXPECT_EQ(gm().DragNum, 2);  // other names leave it
  EXPECT_EQ(t.Order("plant5"), 100);
  t.Release();
  EXPECT_EQ(t.Order("plant5"), 50);
  EXPECT_EQ(t.Alpha("Arrow"), 0);
}

TEST(DragHandlers, ASackBringsItsFrontAndItsPlantsForwardWhileHeld) {
  DragWorld t("drag_stage2.json");
  t.Attach("bori2", "s2_Drag3");
  t.Press(t.Get("bori2").Position());
  EXPECT_EQ(gm().BoriNum, 2);
  EXPECT_EQ(t.Alpha("Arrow2"), 0);
  EXPECT_EQ(t.Alpha("Arrow1"), 1);
  EXPECT_EQ(t.Order("borif2"), 99);
  EXPECT_EQ(t.Order("borif1"), 65);
  // While the sack is held its plants (101) sort above its front (99). After the release the front
  // (65) is above the plants (62) again. The other sack's front and plant5 must keep their values.
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(t.Order(Numbered("plant", k)), 101);
  EXPECT_EQ(t.Order("plant5"), 50);
  ExpectArrowAt(t, {2.5f, -1.0f});
  t.Release();
  EXPECT_EQ(t.Order("borif2"), 65);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(t.Order(Numbered("plant", k)), 62);
  EXPECT_EQ(t.Alpha("Arrow2"), 1);
}

// ---- Delivery on the spot ----

struct EdgeCase {
  const char* name;
  Vec3 at;
  bool delivered;
};

class PotatoBox : public ::testing::TestWithParam<EdgeCase> {};

// The box runs from 1.68 to 3 in x and from -1.92 to -0.35 in y. Each edge case puts one
// coordinate exactly on a limit and keeps the other well inside, so a single comparison changed to
// include its limit fails just one case.
TEST_P(PotatoBox, DeliversOnlyStrictlyInside) {
  DragWorld t("drag_deliver.json");
  GameObject& p3 = t.Get("p3");
  // With no parent the local position is the world position, so the limit values reach the handler
  // without any arithmetic from a parent transform.
  p3.SetParent(nullptr);
  p3.localPosition = GetParam().at;
  t.Attach("p3", "s5_Drag2");
  t.Press(GetParam().at);
  t.Frames(2);  // drag frames without moving put it at exactly the same spot
  EXPECT_EQ(t.Count("step PotatoMovingDiagonal"), GetParam().delivered ? 1 : 0);
  // Delivery takes the handler off the object, so finding none is the second sign that it
  // happened.
  EXPECT_EQ(p3.Get<s5_Drag2>() == nullptr, GetParam().delivered);
  t.Release();
}

INSTANTIATE_TEST_SUITE_P(Edges, PotatoBox,
                         ::testing::Values(EdgeCase{"LeftEdge", {1.68f, -1, 0}, false},
                                           EdgeCase{"RightEdge", {3, -1, 0}, false},
                                           EdgeCase{"BottomEdge", {2.3f, -1.92f, 0}, false},
                                           EdgeCase{"TopEdge", {2.3f, -0.35f, 0}, false},
                                           EdgeCase{"Inside", {2.3f, -1, 0}, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// One row per delivering member. The slot is a local position under the item's parent, while the
// point in the box is in world space.
struct DeliveryCase {
  const char* cls;
  const char* object;
  Vec3 into;  // a point in the member's box
  const char* line;
  const char* step;
  const char* hint;
  Vec3 slot;
  bool cues;  // "Hit4" and "niceworksound"
};

class Delivery : public ::testing::TestWithParam<DeliveryCase> {};

TEST_P(Delivery, PutsTheItemInItsSlotAndCallsTheStage) {
  const DeliveryCase& c = GetParam();
  DragWorld t("drag_deliver.json");
  GameObject& item = t.Get(c.object);
  t.Attach(c.object, c.cls);
  const Vec3 from = item.Position();
  t.Press(from);
  EXPECT_EQ(t.Alpha(c.hint), 0);
  // The box may be entered before the last of the 20 steps. The counts of exactly 1 show that the
  // remaining frames do not deliver again.
  t.Glide(from, c.into);
  EXPECT_EQ(t.Count(c.line), 1);
  EXPECT_EQ(t.Count(std::string("step ") + c.step), 1);
  EXPECT_EQ(item.localPosition, c.slot);
  EXPECT_EQ(t.Order(c.object), 20);
  EXPECT_EQ(item.GetByClass(c.cls), nullptr);
  // With its collider gone, the delivered item can't be picked up a second time.
  EXPECT_EQ(item.collider, nullptr);
  EXPECT_EQ(t.Alpha("Arrow"), 0);
  // Unlike an ordinary release, a delivery leaves the hint arrow hidden, and the later release
  // must not bring it back.
  EXPECT_EQ(t.Alpha(c.hint), 0);
  EXPECT_EQ(t.Get("Hit4").particles->playing, c.cues);
  EXPECT_EQ(t.Get("niceworksound").sound->playing, c.cues);
  // The finger is still down: further moves and the release leave the item in its slot.
  t.MoveTo({-4, 2, 0});
  t.Release();
  EXPECT_EQ(item.localPosition, c.slot);
  EXPECT_EQ(t.Count(std::string("step ") + c.step), 1);
  EXPECT_EQ(t.Alpha(c.hint), 0);
}

INSTANTIATE_TEST_SUITE_P(Members, Delivery,
                         ::testing::Values(DeliveryCase{"s5_Drag2",
                                                        "p3",
                                                        {2.3f, -1, 0},
                                                        "Potato 3 debug",
                                                        "PotatoMovingDiagonal",
                                                        "Arrow5",
                                                        {2.124f, -1.6732f, 0},
                                                        false},
                                           DeliveryCase{"s8_Drag1",
                                                        "close2",
                                                        {3, 0.5f, 0},
                                                        "Close 2 debug",
                                                        "CloseInTruck",
                                                        "Arrow4",
                                                        {1.1373f, -0.136f, 0},
                                                        true}),
                         [](const auto& p) { return std::string(p.param.cls); });

// ---- Plain dragging ----

TEST(PlainDrag, StaysWhereItIsLetGo) {
  for (const char* cls : {"Drag", "DragMixIngredients"}) {
    DragWorld t("drag_tools.json");
    GameObject& cutter = t.Get("cutter");
    auto* d = dynamic_cast<DragBase*>(t.world.Attach(cutter, cls));
    ASSERT_NE(d, nullptr);
    int moves = 0;
    // Only the three frames of MoveTo raise the event; the press frame and the release frame add
    // nothing, hence 3.
    d->Subscribe(DragEvent::ActionMoveEvent, [&] { ++moves; });
    t.Frames(1);
    t.platform.SetCursorVisible(false);
    t.Press(cutter.Position());
    t.MoveTo({1, 1, 0}, 3);
    t.Release();
    ExpectNear(cutter.Position(), Vec3{1, 1, 0}, 1e-3f);
    EXPECT_EQ(moves, 3) << cls;
    EXPECT_EQ(t.Alpha("Arrow"), 0) << cls;
    EXPECT_EQ(t.Order("cutter"), 14) << cls;
    EXPECT_TRUE(t.platform.cursorVisible()) << cls;
  }
}

TEST(PlainDrag, MixingDropTestTakesItselfOffAndSortsTheObjectBack) {
  DragWorld t("drag_tools.json");
  GameObject& cutter = t.Get("cutter");
  GameObject& lid = t.world.CreateObject("lid", &cutter);
  lid.sprite = std::make_unique<Sprite>();
  lid.sprite->sortingOrder = 60;
  GameObject& off = t.world.CreateObject("off", &cutter);
  off.sprite = std::make_unique<Sprite>();
  off.SetActive(false);
  auto* d = t.world.Attach<DragMixIngredients>(cutter);
  // Made visible by hand, so that the drop test hiding it can be seen, and so that the failed test
  // before it can be shown to change nothing.
  t.Get("Arrow").sprite->color.a = 1;

  cutter.localPosition = {2.31f, 1, 0};  // on the edge: outside
  EXPECT_FALSE(DragMixIngredientsAccess::Collide(*d));
  EXPECT_NE(cutter.collider, nullptr);
  EXPECT_EQ(t.Alpha("Arrow"), 1);

  // The position is set directly and no frame is run, so the check alone is responsible for
  // everything that follows.
  cutter.localPosition = {2, 1, 0};
  EXPECT_TRUE(DragMixIngredientsAccess::Collide(*d));
  EXPECT_EQ(cutter.collider, nullptr);
  // The behaviour is only marked as removed at this point. It is last read here, before the frames
  // at the end run.
  EXPECT_TRUE(d->removed());
  EXPECT_EQ(t.Alpha("Arrow"), 0);
  // Every active sprite in the tree drops by 50: the cutter from 14 to -36, the lid from 60 to 10.
  // The inactive child would show -50 if it were included.
  EXPECT_EQ(t.Order("cutter"), 14 - 50);
  EXPECT_EQ(lid.sprite->sortingOrder, 10);
  EXPECT_EQ(off.sprite->sortingOrder, 0);  // inactive ones keep theirs
  t.Frames(2);  // the pointer and the contacts run on without the collider
}

TEST(DragHandlers, VectorsAreWrittenWithTwoDecimals) {
  EXPECT_EQ(VectorText({1, -2.5f, 0}), "(1.00, -2.50, 0.00)");
  EXPECT_EQ(VectorText({2.124f, -1.6732f, 10}), "(2.12, -1.67, 10.00)");
}

TEST(DragHandlers, EveryMemberHasItsRow) {
  Registry r;
  RegisterDragHandlers(r);
  for (const char* cls : {"s1_Drag1", "s1_Drag2", "s2_Drag1", "s2_Drag2", "s2_Drag3", "s4_Drag1",
                          "s5_Drag1", "s5_Drag2", "s7_Drag1", "s8_Drag1"}) {
    const BehaviourClass* c = r.Find(cls);
    ASSERT_NE(c, nullptr) << cls;
    // The behaviour is created without an object or a world, so row() has to work before anything
    // is attached.
    auto b = c->create();
    // Casting to a reference throws if the class is not a DragHandler, which fails the test
    // instead of reading through null.
    EXPECT_EQ(dynamic_cast<DragHandler&>(*b).row().cls, cls);
  }
  // The two plain drag classes are only looked up by name; no row is asked of them.
  EXPECT_NE(r.Find("Drag"), nullptr);
  EXPECT_NE(r.Find("DragMixIngredients"), nullptr);
}

}  // namespace
}  // namespace spud
