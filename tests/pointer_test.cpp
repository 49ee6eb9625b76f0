// The pointer: who takes a press, press/drag/release, removal while held, taps, UI buttons,
// the interceptor, the back key, screen to world, and a drag under the real driver.
#include "engine/pointer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "test_support.hpp"

namespace spud {
namespace {

using Events = std::vector<std::string>;

// Records the pointer callbacks it gets in a list that outlives it.
class Hand : public Behaviour {
 public:
  static void Describe(ClassBuilder<Hand>&) {}
  Events* events = nullptr;
  // Called after the event has been recorded, so a hook that removes its Hand or destroys the
  // object still leaves that event in the journal. An empty hook is skipped.
  std::function<void(Hand&, const std::string&)> hook;
  void OnPress() override { Note("press"); }
  void OnDrag() override { Note("drag"); }
  void OnRelease() override { Note("release"); }

 private:
  // The hook comes last because it may remove this very Hand; no member is read once it has run. A
  // Hand attached without AddHand has null `events` and records nothing.
  void Note(const std::string& what) {
    if (events) events->push_back(what);
    if (hook) hook(*this, what);
  }
};

// Boxes, Hands and journals are tied together by name: Box("a") puts its Hand in hands["a"] and
// that Hand's events in journal["a"]. A Hand added later through AddHand gets its own journal but
// no entry in `hands`, so hands["box"] goes on meaning the first Hand of the box.
struct PointerWorld : TestWorld {
  PointerWorld() { registry.Add<Hand>("Hand"); }
  // A unit box collider at (x, y) with a Hand; a sprite of that order unless `order` is null.
  GameObject& Box(const std::string& name, float x, float y, const int* order = nullptr) {
    GameObject& o = world.CreateObject(name);
    o.localPosition = {x, y, 0};
    o.collider = std::make_unique<BoxCollider>();
    if (order) {
      o.sprite = std::make_unique<Sprite>();
      o.sprite->sortingOrder = *order;
    }
    hands[name] = AddHand(o, name);
    return o;
  }
  // Another Hand on the object, recording under `label`.
  Hand* AddHand(GameObject& o, const std::string& label) {
    Hand* h = world.Attach<Hand>(o);
    // Indexing creates the empty list at once. A std::map does not move its values as it grows, so
    // this pointer, and the references tests take to a journal, stay valid when more labels are
    // added. Two Hands under one label would share a list.
    h->events = &journal[label];
    return h;
  }
  // Lets tests name their press points in world units, whatever the screen measures in pixels.
  Vec2 Screen(float x, float y) const { return world.WorldToScreen({x, y, 0}); }
  Pointer& pointer() { return world.pointer(); }
  std::map<std::string, Hand*> hands;
  std::map<std::string, Events> journal;  // by label
};

// Static storage, because Order hands out addresses into this table and Box takes a pointer so
// that null can mean "no sprite".
const int kOrder[] = {-1, 0, 1, 5, 10, 20, 30};
// A value that is not in kOrder gives null, which Box takes as "no sprite" and not as a mistake. A
// test that needs another order must add it to the table first.
const int* Order(int v) {
  for (const int& o : kOrder)
    if (o == v) return &o;
  return nullptr;
}

TEST(Pointer, PressGoesToTheFrontmostCollider) {
  PointerWorld t;
  t.Box("low", 0, 0, Order(1));
  GameObject& high = t.Box("high", 0.2f, 0, Order(5));
  GameObject& tie = t.Box("tie", -0.2f, 0, Order(5));  // same order, later: in front
  // This trigger, the disabled collider and the inactive object below all have orders above 5, so
  // if one of them were not skipped it would win and show up as the wrong target.
  t.Box("zone", 0, 0, Order(30)).collider->trigger = true;
  t.Box("off", 0, 0, Order(20)).collider->enabled = false;
  t.Box("hidden", 0, 0, Order(10)).SetActive(false);
  // Has the highest order but covers x from 2.5 to 3.5, so order alone must not win a press that
  // misses the box.
  t.Box("elsewhere", 3, 0, Order(30));
  const Vec2 at = t.Screen(0.1f, 0);
  EXPECT_EQ(t.pointer().TargetAt(t.world, at), &tie);
  tie.collider->enabled = false;
  EXPECT_EQ(t.pointer().TargetAt(t.world, at), &high);
  // No frame runs before the next check: a destroyed object must stop being a target at once, not
  // when it is freed.
  t.world.Destroy(high);
  EXPECT_EQ(t.pointer().TargetAt(t.world, at)->name(), "low");
  // No sprite counts as order 0: in front of -1, behind 1.
  GameObject& bare = t.Box("bare", 5, 2);
  t.Box("below", 5, 2, Order(-1));
  EXPECT_EQ(t.pointer().TargetAt(t.world, t.Screen(5, 2)), &bare);
  // A UI button lies in front of every collider.
  GameObject& ui = t.world.CreateObject("ui");
  ui.uiButton = std::make_unique<UiButton>();
  // In pixels of the 1280x720 reference. With 120 pixels a unit, x = 0.1 falls on (652, 360),
  // inside 600 to 680 by 320 to 400.
  ui.uiButton->rect = {600, 320, 80, 80};
  EXPECT_EQ(t.pointer().TargetAt(t.world, at), &ui);
  // The press itself goes there, and only the taker hears it.
  ui.SetActive(false);
  t.pointer().Press(at);
  t.Frames(1);
  EXPECT_EQ(t.pointer().held()->name(), "low");
  EXPECT_EQ(t.journal["low"], Events{"press"});
  EXPECT_TRUE(t.journal["zone"].empty());
}

// The frame that handles the press gives no drag and the one that handles the release gives none
// either. Two still frames and one with a move therefore make three drags between them.
TEST(Pointer, PressThenDragEveryFrameThenReleaseAwayFromTheObject) {
  PointerWorld t;
  GameObject& box = t.Box("box", 0, 0);
  const Events& hand = t.journal["box"];
  t.pointer().Press(t.Screen(0.3f, 0.3f));
  t.Frames(1);
  EXPECT_EQ(hand, Events{"press"});
  EXPECT_EQ(t.pointer().held(), &box);
  EXPECT_TRUE(t.pointer().down());
  t.Frames(2);  // held still: a drag every frame all the same
  // Far outside the box, which stays where it is. The hold belongs to the object that took the
  // press, so the drags and the release still go to it.
  t.pointer().MoveTo(t.Screen(4, -2));
  t.Frames(1);
  EXPECT_EQ(hand, (Events{"press", "drag", "drag", "drag"}));
  EXPECT_FLOAT_EQ(t.pointer().WorldPosition(t.world).x, 4);
  t.pointer().Release();
  // Two frames more than the release needs, so that a drag or a second release after the end would
  // show in the list.
  t.Frames(3);
  EXPECT_EQ(hand, (Events{"press", "drag", "drag", "drag", "release"}));
  EXPECT_EQ(t.pointer().held(), nullptr);
  EXPECT_FALSE(t.pointer().down());
  // A press on nothing, and moving while up, reach nobody.
  t.pointer().Press(t.Screen(4, -2));
  t.Frames(1);
  // Passes over the box with the pointer down. A hold is decided at the press, so sliding onto an
  // object later does not start one.
  t.pointer().MoveTo(t.Screen(0, 0));
  t.pointer().Release();
  t.pointer().MoveTo(t.Screen(0.1f, 0));
  t.Frames(2);
  EXPECT_EQ(hand.size(), 5u);
}

// The first object is let go in the frame that takes the new press, before any drag: "a" hears
// press and release and nothing in between.
TEST(Pointer, ASecondPressWhileDownReleasesTheFirst) {
  PointerWorld t;
  t.Box("a", 0, 0);
  t.Box("b", 3, 0);
  t.pointer().Press(t.Screen(0, 0));
  t.Frames(1);
  t.pointer().Press(t.Screen(3, 0));
  t.Frames(1);
  EXPECT_EQ(t.journal["a"], (Events{"press", "release"}));
  EXPECT_EQ(t.journal["b"], Events{"press"});
}

// Two Hands share the held object, and removing one must not disturb the other. The first two
// frames give both a press and a drag; the third drag and the release reach "second" alone.
TEST(Pointer, ABehaviourRemovedWhileHeldGetsNothingMore) {
  PointerWorld t;
  GameObject& box = t.Box("box", 0, 0);
  t.AddHand(box, "second");
  t.pointer().Press(t.Screen(0, 0));
  t.Frames(2);
  t.world.Remove(*t.hands["box"]);
  t.AddHand(box, "late");  // attached while held: waits for the next press
  t.Frames(1);
  t.pointer().Release();
  t.Frames(1);
  EXPECT_EQ(t.journal["box"], (Events{"press", "drag"}));
  EXPECT_EQ(t.journal["second"], (Events{"press", "drag", "drag", "release"}));
  EXPECT_TRUE(t.journal["late"].empty());
}

// The hook removes its Hand while the press is still being handed round. "other" was attached
// after it, so it gets its press only if the round survives a change to the object's behaviours.
TEST(Pointer, ABehaviourRemovingItselfOnPressGetsNoDragOrRelease) {
  PointerWorld t;
  GameObject& box = t.Box("box", 0, 0);
  t.AddHand(box, "other");
  t.hands["box"]->hook = [&t](Hand& h, const std::string&) { t.world.Remove(h); };
  t.pointer().Press(t.Screen(0, 0));
  t.Frames(2);
  t.pointer().Release();
  t.Frames(1);
  EXPECT_EQ(t.journal["other"], (Events{"press", "drag", "release"}));
  EXPECT_EQ(t.journal["box"], Events{"press"});
}

// Unlike removing one behaviour, destroying the object ends the hold itself: held() is null before
// another frame runs, and the Hand gets no release. `hand` refers to the journal and not to the
// Hand, so it can be read after the object has gone.
TEST(Pointer, AnObjectDestroyedWhileHeldEndsTheHold) {
  PointerWorld t;
  GameObject& box = t.Box("box", 0, 0);
  const Events& hand = t.journal["box"];
  t.pointer().Press(t.Screen(0, 0));
  t.Frames(2);
  t.world.Destroy(box);
  EXPECT_EQ(hand, (Events{"press", "drag"}));
  EXPECT_EQ(t.pointer().held(), nullptr);
  t.pointer().Release();
  t.Frames(1);  // the box is freed here; nothing may touch it again
  t.Box("next", 0, 0);
  t.pointer().Press(t.Screen(0, 0));
  t.Frames(1);
  EXPECT_EQ(t.journal["next"], Events{"press"});
  // Shows that the old box has really left the world, so the press above was taken by a new object
  // and not by a leftover.
  EXPECT_EQ(t.world.FindQuiet("box"), nullptr);
}

// The first Hand destroys the object in the second frame, in the middle of its drag round.
// "second" comes after it in that round and must hear neither that drag nor a release, so its list
// stops at the press.
TEST(Pointer, DestroyedInsideItsOwnDragStaysSound) {
  PointerWorld t;
  GameObject& box = t.Box("box", 0, 0);
  t.AddHand(box, "second");
  // Captures `box` by reference, which is sound because the hook reaches Destroy just once: no
  // drag follows the one that destroys the object.
  t.hands["box"]->hook = [&](Hand&, const std::string& what) {
    if (what == "drag") t.world.Destroy(box);
  };
  t.pointer().Press(t.Screen(0, 0));
  t.Frames(3);
  t.pointer().Release();
  t.Frames(1);
  EXPECT_EQ(t.journal["second"], Events{"press"});
}

// ---- Taps ----

struct TapCase {
  // Becomes part of the test's name once its spaces are replaced, so it must be unique and hold
  // letters, digits and spaces only.
  const char* what;
  bool buttonAtPress, colliderAtPress, buttonAtRelease, colliderAtRelease, releaseOver;
  bool taps;
};

class Taps : public ::testing::TestWithParam<TapCase> {};

// A tap needs the button and its collider enabled both when the press is taken and when the
// release is, and the release must land on the button. The state is switched after a full frame,
// so that the press has already been handled with the first pair of flags.
TEST_P(Taps, CallTheBoundStepOnlyWhenArmedAtPressAndRelease) {
  const TapCase& c = GetParam();
  PointerWorld t;
  GameObject& controller = t.world.CreateObject("scene1");
  Probe& probe = *t.world.Attach<Probe>(controller);
  GameObject& button = t.Box("button", 0, 0);
  button.tapButton = std::make_unique<TapButton>();
  button.tapButton->target = &controller;
  button.tapButton->step = "Ping";
  button.tapButton->enabled = c.buttonAtPress;
  button.collider->enabled = c.colliderAtPress;
  t.pointer().Press(t.Screen(0.2f, 0));
  t.Frames(1);
  button.tapButton->enabled = c.buttonAtRelease;
  button.collider->enabled = c.colliderAtRelease;
  // Neither point is the press point (0.2, 0). (-0.3, 0.3) is still within the box's half-width of
  // 0.5, so a tap allows movement; (2, 0) is well outside.
  t.pointer().MoveTo(c.releaseOver ? t.Screen(-0.3f, 0.3f) : t.Screen(2, 0));
  t.pointer().Release();
  t.Frames(1);
  // Exactly one call counts, so a step called twice fails the armed case.
  const bool pinged = std::count(probe.events.begin(), probe.events.end(), "Ping") == 1;
  EXPECT_EQ(pinged, c.taps);
  // A tap that is turned down is normal play and must leave no line in the log.
  EXPECT_TRUE(t.Lines().empty());
}

// The first row has everything in order, the next five each spoil one condition, and the last has
// all four flags off.
INSTANTIATE_TEST_SUITE_P(
    Pointer, Taps,
    ::testing::Values(TapCase{"armed", true, true, true, true, true, true},
                      TapCase{"released elsewhere", true, true, true, true, false, false},
                      TapCase{"button off at press", false, true, true, true, true, false},
                      TapCase{"button off at release", true, true, false, true, true, false},
                      TapCase{"collider off at press", true, false, true, true, true, false},
                      TapCase{"collider off at release", true, true, true, false, true, false},
                      TapCase{"all off", false, false, false, false, true, false}),
    [](const ::testing::TestParamInfo<TapCase>& param) {
      // GoogleTest accepts only letters, digits and underscores in these names.
      std::string n = param.param.what;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

// The target goes between press and release, when the tap is already under way. The release must
// then log one line naming the button, and must not call the step on a destroyed object.
TEST(Pointer, TapOnAButtonWhoseTargetIsGoneLogsAnError) {
  PointerWorld t;
  GameObject& controller = t.world.CreateObject("scene1");
  GameObject& button = t.Box("button", 0, 0);
  button.tapButton = std::make_unique<TapButton>();
  button.tapButton->target = &controller;
  button.tapButton->step = "Ping";
  t.pointer().Press(t.Screen(0, 0));
  t.Frames(1);
  t.world.Destroy(controller);
  t.pointer().Release();
  t.Frames(1);
  EXPECT_EQ(t.Lines(), Events{"Tap button on \"button\": its target object is gone"});
}

// The rect is given in 1280x720 pixels and each axis is stretched on its own. At 1000x1000 the
// factors are 0.78 and 1.39, so the button covers about 844 to 1000 across and 722 to 1000 down,
// and the press lands near (922, 861).
TEST(Pointer, UiButtonTapsWithItsInteractableFlagAtEitherWindowShape) {
  struct Case {
    Vec2 screenSize;
    bool atPress, atRelease, releaseInside;
    bool taps;
  };
  const Case cases[] = {
      {{1280, 720}, true, true, true, true},    {{1000, 1000}, true, true, true, true},
      {{1280, 720}, false, true, true, false},  {{1280, 720}, true, false, true, false},
      {{1000, 1000}, true, true, false, false},
  };
  for (const Case& c : cases) {
    PointerWorld t;
    t.world.screenSize = c.screenSize;
    GameObject& controller = t.world.CreateObject("mainmenu");
    Probe& probe = *t.world.Attach<Probe>(controller);
    t.Box("behind", 0, 0);  // a world collider under the whole screen's middle
    // Large enough to lie under the button's corner too, so a press that fell through the button
    // would be taken by this collider and recorded.
    t.world.FindQuiet("behind")->localScale = {40, 40, 1};
    GameObject& ui = t.world.CreateObject("Play");
    ui.uiButton = std::make_unique<UiButton>();
    ui.uiButton->rect = {1080, 520, 200, 200};  // the bottom right corner
    ui.uiButton->target = &controller;
    ui.uiButton->step = "Pong";
    ui.uiButton->interactable = c.atPress;
    const float sx = c.screenSize.x / 1280, sy = c.screenSize.y / 720;
    t.pointer().Press({1180 * sx, 620 * sy});
    t.Frames(1);
    // Holds in the case with interactable off as well: a disabled button still takes the press and
    // shields what lies behind it. It just does not call its step.
    EXPECT_EQ(t.pointer().held(), &ui);
    ui.uiButton->interactable = c.atRelease;
    // Scaled like the button, x = 1000 stays left of its edge at 1080 in both window shapes.
    if (!c.releaseInside) t.pointer().MoveTo({1000 * sx, 620 * sy});
    t.pointer().Release();
    t.Frames(1);
    const bool ponged = std::count(probe.events.begin(), probe.events.end(), "Pong") == 1;
    EXPECT_EQ(ponged, c.taps) << c.screenSize.x << " " << c.atPress << c.atRelease;
    EXPECT_TRUE(t.journal["behind"].empty());
  }
}

// ---- Interceptor and back key ----

TEST(Pointer, InterceptedEventsNeverReachTheGame) {
  PointerWorld t;
  t.Box("box", 0, 0);
  const Events& hand = t.journal["box"];
  std::vector<PointerEvent::Kind> seen;
  // Captured by reference, so the test can change the answer between events without setting a new
  // interceptor.
  bool consume = true;
  t.pointer().SetInterceptor([&](const PointerEvent& e) {
    seen.push_back(e.kind);
    return consume;
  });
  t.pointer().Press(t.Screen(0, 0));
  t.pointer().MoveTo(t.Screen(1, 0));
  t.pointer().Release();
  t.Frames(2);
  EXPECT_EQ(seen, (std::vector<PointerEvent::Kind>{PointerEvent::Press, PointerEvent::Move,
                                                   PointerEvent::Release}));
  EXPECT_TRUE(hand.empty());
  EXPECT_FALSE(t.pointer().down());
  // An interceptor that lets the press through but takes the release leaves the hold on;
  // the next press that reaches the game ends it first.
  consume = false;
  t.pointer().Press(t.Screen(0, 0));
  t.Frames(1);
  consume = true;
  t.pointer().Release();
  // The release was consumed, so for the game the pointer is still down and this frame adds the
  // "drag" in the final list.
  t.Frames(1);
  EXPECT_TRUE(t.pointer().down());
  consume = false;
  t.pointer().SetInterceptor(nullptr);
  t.pointer().Press(t.Screen(0, 0));
  t.Frames(1);
  // The last press finds the old hold still on and ends it first, which puts "release" before the
  // second "press" although the game never saw the real release.
  EXPECT_EQ(hand, (Events{"press", "drag", "release", "press"}));
}

// Back() alone changes nothing that can be seen. The flag goes up in the next frame and the frame
// after clears it, so game code can read it during one frame.
TEST(Pointer, BackKeyIsReleasedDuringTheFrameItIsDispatchedIn) {
  PointerWorld t;
  t.pointer().Back();
  EXPECT_FALSE(t.pointer().backReleased());
  t.Frames(1);
  EXPECT_TRUE(t.pointer().backReleased());
  t.Frames(1);
  EXPECT_FALSE(t.pointer().backReleased());
}

// ---- Screen and world ----

TEST(Pointer, ScreenToWorldThroughTheMainCameraAtThreeWindowShapes) {
  struct Case {
    Vec2 screenSize, screen;
    Vec3 world;  // with the camera at (2, 1)
  };
  const Case cases[] = {
      {{1280, 720}, {640, 360}, {2, 1, 0}},
      {{1280, 720}, {0, 0}, {2 - 16.0f / 3, 4, 0}},  // 6 high, 10.67 wide
      {{1280, 720}, {1280, 720}, {2 + 16.0f / 3, -2, 0}},
      // A square screen shows the whole 16:9 area: 10.67 wide and as high.
      {{1000, 1000}, {0, 0}, {2 - 16.0f / 3, 1 + 16.0f / 3, 0}},
      {{1000, 1000}, {750, 500}, {2 + 8.0f / 3, 1, 0}},
      {{2520, 1080}, {0, 0}, {-5, 4, 0}},  // 21:9: 6 high, 14 wide
  };
  for (const Case& c : cases) {
    PointerWorld t;
    GameObject& camera = t.world.CreateObject("StageCamera");
    camera.camera = std::make_unique<Camera>();
    camera.localPosition = {2, 1, -10};
    t.world.screenSize = c.screenSize;
    const Vec3 w = t.world.ScreenToWorld(c.screen);
    EXPECT_NEAR(w.x, c.world.x, 1e-4) << c.screenSize.x << " " << c.screen.x;
    EXPECT_NEAR(w.y, c.world.y, 1e-4) << c.screenSize.x << " " << c.screen.x;
    EXPECT_EQ(w.z, 0);
    // A press at that screen point finds a small box placed at the world point.
    GameObject& box = t.Box("box", c.world.x, c.world.y);
    // Leaves 0.005 units each side of the point, less than a pixel at 120 pixels a unit, so the
    // press checks the conversion from screen to world as well as the call above does.
    box.localScale = {0.01f, 0.01f, 1};
    t.pointer().Press(c.screen);
    t.Frames(1);
    EXPECT_EQ(t.pointer().held(), &box) << c.screenSize.x << " " << c.screen.x;
    EXPECT_NEAR(t.pointer().WorldPosition(t.world).x, c.world.x, 1e-4);
  }
}

// ---- Under the driver ----

TEST(Pointer, DriverDragCarriesABoxIntoATriggerZone) {
  const std::string assets = std::string(SPUD_TEST_DIR) + "/fixtures/pointer_drag";
  const std::string log = ::testing::TempDir() + "pointer_drag.log";
  const std::string script = WriteTempFile("pointer_drag_script.txt",
                                           "drag box to 0 0  # short of the zone\n"
                                           "wait 0.5\n"
                                           "drag box to zone\n"
                                           "wait 0.5\n"
                                           "dump box\n");
  RunResult r = RunSpudworks("--headless --assets '" + assets + "' --script '" + script +
                             "' --log '" + log + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  const std::string lines = text.str();
  const std::string entered = " log Trigger enter zone box\n";
  const auto at = lines.find(entered);
  ASSERT_NE(at, std::string::npos) << lines;
  EXPECT_EQ(lines.find("Trigger enter", at + entered.size()), std::string::npos) << lines;
  // " log " is five characters long, so the first "Trigger enter" of the whole log must be the one
  // in the line found above. Together with the search after that line, this proves there is
  // exactly one.
  EXPECT_EQ(lines.find("Trigger enter"), at + 5) << lines;  // only on the second drag
  EXPECT_EQ(lines.find(" error "), std::string::npos) << lines;
  EXPECT_NE(r.out.find(R"("position":[3.0,1.0,0.0])"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace spud

namespace spud {
namespace {

// Stands for a drag handler: a behaviour that asks for a touch.
class Carry : public Behaviour {
 public:
  static void Describe(ClassBuilder<Carry>&) {}
  // Being enabled is not looked at here; the case with the handler off expects the caller to
  // account for that.
  bool InvitesTouch() const override { return true; }
};

// Works from the state of the object alone, with no press and no frame. An enabled handler on a
// live collider wins even over a disarmed button. Failing that, a tap button that cannot be used
// looks dead, and an object without one has no look at all.
TEST(Pointer, WhatAnswersATouchLooksLiveAndADisarmedButtonDead) {
  struct Case {
    const char* name;
    bool tap, tapEnabled, collider, colliderEnabled, carry, carryEnabled;
    TouchLook look;
  };
  const Case cases[] = {
      {"an armed tap button", true, true, true, true, false, false, TouchLook::Live},
      {"a disarmed tap button", true, false, true, true, false, false, TouchLook::Dead},
      {"a tap button whose collider is off", true, true, true, false, false, false,
       TouchLook::Dead},
      {"an item with a handler", false, false, true, true, true, true, TouchLook::Live},
      {"an item whose handler is off", false, false, true, true, true, false, TouchLook::None},
      {"an item with a handler and no collider", false, false, false, false, true, true,
       TouchLook::None},
      {"a used button that now can be carried", true, false, true, true, true, true,
       TouchLook::Live},
      {"scenery", false, false, true, true, false, false, TouchLook::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A plain TestWorld, because PointerWorld's Box would give each object a collider and a Hand
    // that some of the cases must do without.
    TestWorld t;
    t.registry.Add<Carry>("Carry");
    GameObject& o = t.world.CreateObject("thing");
    if (c.tap) {
      o.tapButton = std::make_unique<TapButton>();
      o.tapButton->enabled = c.tapEnabled;
    }
    if (c.collider) {
      o.collider = std::make_unique<BoxCollider>();
      o.collider->enabled = c.colliderEnabled;
    }
    if (c.carry) t.world.Attach<Carry>(o)->SetEnabled(c.carryEnabled);
    EXPECT_EQ(TouchLookOf(o), c.look);
  }
}

}  // namespace
}  // namespace spud
