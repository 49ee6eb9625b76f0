// The tween facility: worked cases, the repeated-request rule, folding of rotate targets, pause,
// resume and stop, completion steps that repeat their own request, safety inside callbacks, and
// the eases.
#include "engine/tween.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace spud {
namespace {

// A behaviour whose step and update run whatever the test gives them.
class Hook : public Behaviour {
 public:
  // Registering Fire as a step is what lets world.Bind(*hook, "Fire") make a StepRef that a tween
  // can run on completion.
  static void Describe(ClassBuilder<Hook>& c) { c.step("Fire", &Hook::Fire); }
  std::function<void()> onFire, onUpdate;
  // Counted before onFire is called, so a callback that reads it sees its own call included, and
  // calls with no callback set count too.
  int fired = 0;
  void Fire() {
    ++fired;
    if (onFire) onFire();
  }
  // The check matters because calling an empty std::function throws, and most tests that attach a
  // Hook leave onUpdate unset.
  void OnUpdate(float) override {
    if (onUpdate) onUpdate();
  }
};

// The stage for every test below: obj is usually the animated object, while ctl carries the Probe
// whose events record which completion steps ran. The members are initialized in the order they
// are declared, so ctl must stay above probe, which is attached to it.
struct TweenWorld : TestWorld {
  Tweens& tweens = world.tweens();
  GameObject& obj = world.CreateObject("obj");
  GameObject& ctl = world.CreateObject("ctl");
  Probe* probe = world.Attach<Probe>(ctl);
  TweenWorld() { registry.Add<Hook>("Hook"); }
  StepRef Ping() { return world.Bind(*probe, "Ping"); }
  StepRef Pong() { return world.Bind(*probe, "Pong"); }
  // Counts exact matches of the step's name; each comparison adds 1 or 0.
  int Times(const std::string& event) const {
    int n = 0;
    for (auto& e : probe->events) n += e == event;
    return n;
  }
  Hook* AddHook(GameObject& o) { return world.Attach<Hook>(o); }
};

constexpr float kTol = 1e-3f;

// ---- Worked cases ----

struct Check {
  // Measured from the request, not from the check before, so the checks of a case must be listed
  // in rising order of time.
  double at;                                        // seconds after the request
  float expected;                                   // the value read then
  std::function<void(GameObject&)> then = nullptr;  // done right after the check
};

// One request and the timeline it must follow. The request may first set up the object, read picks
// the one number to compare, and tweensAtEnd is the count after the last check: 0 for a tween that
// has ended, 1 for a loop, which is still running.
struct WorkedCase {
  const char* name;
  std::function<void(Tweens&, GameObject&)> request;
  std::function<float(const GameObject&)> read;
  std::vector<Check> checks;
  int tweensAtEnd;
};

TEST(TweenWorkedCases, FollowTheirTimelines) {
  const std::vector<WorkedCase> cases = {
      {"rotate z -1080 from 0 turns 720 degrees clockwise in 2 s at 360 degrees/s",
       [](Tweens& t, GameObject& o) {
         // The turn from 0 to -1080 is more than half a turn, so 360 is added once and the target
         // becomes -720. At 360 degrees/s that takes 2 s, and the check at 3 s shows the angle
         // resting there.
         t.Rotate(o, {.z = -1080}, {.speed = 360, .ease = Ease::Linear});
       },
       [](const GameObject& o) { return o.localEuler.z; },
       {{0.5, -180}, {1.0, -360}, {1.5, -540}, {2.0, -720}, {3.0, -720}},
       0},
      {"rotate z -15000 from 5 folds to -14640 and takes 14645 / 20 s",
       [](Tweens& t, GameObject& o) {
         // Starting at 5 makes the distance differ from the target: from 5 to -14640 is 14645
         // degrees, or 732.25 s at 20 degrees/s. After 1 s the angle is 5 - 20 = -15.
         o.TurnZ(5);
         t.Rotate(o, {.z = -15000}, {.speed = 20, .ease = Ease::Linear});
       },
       [](const GameObject& o) { return o.localEuler.z; },
       {{1.0, -15}, {732.0, -14635}, {732.25, -14640}},
       0},
      {"pingPong scale runs back along the same ease",
       [](Tweens& t, GameObject& o) {
         // OutQuad at half time gives 1 - 0.5 * 0.5 = 0.75, so the scale is 1.75. At 1.25 s the
         // way back stands at 0.75 of the same curve: 1 - 0.25 * 0.25 = 0.9375, hence 1.9375. An
         // ease started afresh for the way back would give other values.
         t.Scale(o, {.x = 2}, {.time = 1, .ease = Ease::OutQuad, .loop = Loop::PingPong});
       },
       [](const GameObject& o) { return o.localScale.x; },
       {{0.5, 1.75}, {1.0, 2}, {1.25, 1.9375}, {1.5, 1.75}, {2.0, 1}, {2.5, 1.75}, {10.5, 1.75}},
       1},
      {"loop restarts from the start values each time",
       [](Tweens& t, GameObject& o) {
         // From 2 to 10 is 8 units in each 1 s round. At 1.25 s the second round is a quarter
         // through, so x is 2 + 2 = 4; at 7.75 s it is 2 + 6 = 8.
         o.localPosition = {2, 1, 0};
         t.Move(o, {.x = 10}, {.time = 1, .ease = Ease::Linear, .loop = Loop::Restart});
       },
       [](const GameObject& o) { return o.localPosition.x; },
       {{0.5, 6}, {1.25, 4}, {2.5, 6}, {7.75, 8}},
       1},
      {"speed-based move takes its duration when it starts after its delay",
       [](Tweens& t, GameObject& o) {
         t.Move(o, {.x = 6}, {.speed = 2, .delay = 0.5f, .ease = Ease::Linear});
       },
       [](const GameObject& o) { return o.localPosition.x; },
       // Moved to x 2 during the delay: 4 units at 2 units/s take 2 s, not 3 s.
       {{0.25, 0, [](GameObject& o) { o.localPosition.x = 2; }},
        {0.5, 2},
        {1.5, 4},
        {2.45, 5.9f},
        {2.5, 6}},
       0},
  };
  for (const WorkedCase& c : cases) {
    SCOPED_TRACE(c.name);
    TweenWorld t;
    c.request(t.tweens, t.obj);
    double now = 0;
    for (const Check& k : c.checks) {
      // The world is stepped on by the difference only, because the check times count from the
      // request.
      t.Seconds(k.at - now);
      now = k.at;
      // Large angles need a wider margin: near 14640 neighbouring floats lie about 0.001 apart, as
      // much as kTol itself. The relative part takes over above 100 and allows about 0.15 there.
      const float tolerance = std::max(kTol, 1e-5f * std::fabs(k.expected));
      EXPECT_NEAR(c.read(t.obj), k.expected, tolerance) << "at " << k.at << " s";
      // Done after the comparison, so a change made here shows up from the next check on.
      if (k.then) k.then(t.obj);
    }
    EXPECT_EQ(t.tweens.Count(t.obj), c.tweensAtEnd);
  }
}

// ---- Rotate targets ----

TEST(TweenRotate, FoldsTargetsAgainstTheCurrentAngleAndTimesTheFoldedTurn) {
  // The starting z, the z asked for, and the z at which the tween must end.
  struct Row {
    float angle, target, folded;
  };
  // The rows follow one rule: a turn of more than 180 degrees either way has its target shifted by
  // a single 360 towards the start. From 350 to 10 is -340, so the target becomes 370; from 0 to
  // 180 is exactly half a turn and stays. A target several turns away loses just one of them, as
  // -1080 to -720 shows.
  const Row rows[] = {{0, -1080, -720}, {5, -5, -5},    {350, 10, 370},    {10, 350, -10},
                      {0, 180, 180},    {0, 1080, 720}, {300, -1080, -720}};
  for (const Row& r : rows) {
    SCOPED_TRACE("from " + std::to_string(r.angle) + " to " + std::to_string(r.target));
    TweenWorld t;
    t.obj.localEuler.z = r.angle;
    t.tweens.Rotate(t.obj, {.z = r.target}, {.speed = 100, .ease = Ease::Linear});
    // The duration comes from the folded turn: 350 to 370 is 20 degrees, so 0.2 s or 12 frames at
    // 100 degrees/s. Timed by the unfolded 340 degrees, the tween would still be running at the
    // end of the row.
    const double seconds = std::fabs(r.folded - r.angle) / 100;
    // Stops short of the end, and the two frames below then step up to or just past it. The slack
    // is needed because floor can fall one frame low: 1.8 s as a float lies a little under 1.8 and
    // gives 107 frames, not 108.
    t.Frames(static_cast<int>(std::floor(seconds * 60)) - 1);
    EXPECT_EQ(t.tweens.Count(t.obj), 1);
    t.Frames(2);
    EXPECT_EQ(t.tweens.Count(t.obj), 0);
    EXPECT_FLOAT_EQ(t.obj.localEuler.z, r.folded);
  }
}

TEST(TweenRotate, TurnsWorldAnglesAndKeepsUntargetedAngles) {
  TweenWorld t;
  // With the parent at 90, the object's own z of 0 stands at 90 in the world. A request without
  // the local flag aims at the world angle, so the local z has to end at -90.
  GameObject& parent = t.world.CreateObject("parent");
  parent.localEuler.z = 90;
  t.obj.SetParent(&parent);
  t.obj.localEuler = {0, 30, 0};
  // World z is 90; z 0 is a quarter turn back.
  t.tweens.Rotate(t.obj, {.z = 0}, {.time = 1, .ease = Ease::Linear});
  t.Seconds(0.5);
  EXPECT_NEAR(t.obj.Euler().z, 45, kTol);
  t.Seconds(0.5);
  EXPECT_NEAR(t.obj.Euler().z, 0, kTol);
  EXPECT_NEAR(t.obj.localEuler.z, -90, kTol);
  EXPECT_NEAR(t.obj.Euler().y, 30, kTol);
}

// ---- Repeated requests ----

TEST(TweenRepeat, EqualRequestIsDroppedAndTheRunningTweenGoesOn) {
  // Thirty equal requests, one a frame, span 0.5 s and leave x at 5, the place of a single
  // undisturbed tween. If each request restarted the move from where the object stood, x would
  // only be near 4.
  TweenWorld t;
  const TweenSpec spec{.time = 1, .ease = Ease::Linear, .then = t.Ping()};
  for (int i = 0; i < 30; ++i) {
    t.tweens.Move(t.obj, {.x = 10}, spec);
    t.Frames(1);
  }
  EXPECT_NEAR(t.obj.localPosition.x, 5, kTol);
  EXPECT_EQ(t.tweens.Count(t.obj), 1);
  t.Seconds(0.5);
  EXPECT_EQ(t.Times("Ping"), 1);
}

// Each row changes one thing in a request that is otherwise equal and repeats it at 0.25 s. Ping
// then tells which tween survived: it runs at 1 s if the first went on, and not at all if the
// first was replaced, since a replaced tween does not complete.
TEST(TweenRepeat, RequestDifferingInAnyParameterReplacesTheRunningOne) {
  struct Row {
    const char* field;
    std::function<void(Target&, TweenSpec&, TweenWorld&)> change;
    bool replaces;
  };
  // The change edits the target and spec of the first request in place, so all other parameters
  // stay equal. The "local" row replaces too, although for an object without a parent both
  // requests lead to the same place.
  const std::vector<Row> rows = {
      {"nothing", [](Target&, TweenSpec&, TweenWorld&) {}, false},
      {"a target component", [](Target& to, TweenSpec&, TweenWorld&) { to.y = 1; }, true},
      {"time", [](Target&, TweenSpec& s, TweenWorld&) { s.time = 2; }, true},
      {"speed", [](Target&, TweenSpec& s, TweenWorld&) { s.speed = 5; }, true},
      {"delay", [](Target&, TweenSpec& s, TweenWorld&) { s.delay = 0.5f; }, true},
      {"ease", [](Target&, TweenSpec& s, TweenWorld&) { s.ease = Ease::OutSine; }, true},
      {"loop", [](Target&, TweenSpec& s, TweenWorld&) { s.loop = Loop::PingPong; }, true},
      {"local", [](Target&, TweenSpec& s, TweenWorld&) { s.local = true; }, true},
      {"completion step", [](Target&, TweenSpec& s, TweenWorld& w) { s.then = w.Pong(); }, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.field);
    TweenWorld t;
    Target to{.x = 10};
    TweenSpec spec{.time = 1, .ease = Ease::Linear, .then = t.Ping()};
    t.tweens.Move(t.obj, to, spec);
    t.Seconds(0.25);
    r.change(to, spec, t);
    t.tweens.Move(t.obj, to, spec);
    // The first tween would have ended at 1 s; every replacement runs past that.
    t.Seconds(0.75);
    // One frame of slack for a completion due exactly at 1 s.
    t.Frames(1);
    EXPECT_EQ(t.Times("Ping"), r.replaces ? 0 : 1);
    EXPECT_EQ(t.tweens.Count(t.obj, TweenKind::Move), r.replaces ? 1 : 0);
  }
}

TEST(TweenRepeat, ReplacementStartsFromWhereTheObjectStands) {
  TweenWorld t;
  t.tweens.Move(t.obj, {.x = 10}, {.time = 1, .ease = Ease::Linear});
  t.Seconds(0.5);
  // Asked for at x 5, this move covers the remaining 5 units in 2 s, so after 1 s x is 7.5. Had it
  // kept the first tween's start of 0, x would be 5.
  t.tweens.Move(t.obj, {.x = 10}, {.time = 2, .ease = Ease::Linear});
  t.Seconds(1);
  EXPECT_NEAR(t.obj.localPosition.x, 7.5f, kTol);
}

TEST(TweenRepeat, DifferentKindsRunTogether) {
  TweenWorld t;
  t.tweens.Move(t.obj, {.x = 4}, {.time = 1, .ease = Ease::Linear});
  t.tweens.Rotate(t.obj, {.z = 90}, {.time = 1, .ease = Ease::Linear});
  t.tweens.Scale(t.obj, {.x = 3, .y = 3}, {.time = 1, .ease = Ease::Linear});
  t.Seconds(0.5);
  EXPECT_EQ(t.tweens.Count(t.obj), 3);
  EXPECT_NEAR(t.obj.localPosition.x, 2, kTol);
  EXPECT_NEAR(t.obj.localEuler.z, 45, kTol);
  EXPECT_NEAR(t.obj.localScale.y, 2, kTol);
  // Compared exactly, since z was not targeted and must not be touched at all.
  EXPECT_EQ(t.obj.localScale.z, 1);
}

TEST(TweenRepeat, RequestWaitingOutItsDelayIsWeighedWhenItStarts) {
  // An arm that swings out and back: both rotations issued together, the second delayed
  // until after the first has ended.
  TweenWorld t;
  t.tweens.Rotate(t.obj, {.y = 160, .z = 60}, {.time = 0.2f, .ease = Ease::Linear});
  t.tweens.Rotate(t.obj, {.y = 0, .z = 0},
                  {.time = 0.2f, .delay = 0.3f, .ease = Ease::Linear, .then = t.Ping()});
  // A request still waiting out its delay is counted as well.
  EXPECT_EQ(t.tweens.Count(t.obj, TweenKind::Rotate), 2);
  t.Seconds(0.2);
  EXPECT_NEAR(t.obj.localEuler.z, 60, kTol);
  EXPECT_NEAR(t.obj.localEuler.y, 160, kTol);
  // Now at 0.4 s: the second rotation began at 0.3 s from 60 and is halfway through its 0.2 s,
  // hence 30.
  t.Seconds(0.2);
  EXPECT_NEAR(t.obj.localEuler.z, 30, kTol);
  t.Seconds(0.1);
  EXPECT_NEAR(t.obj.localEuler.z, 0, kTol);
  EXPECT_EQ(t.Times("Ping"), 1);
  EXPECT_EQ(t.tweens.Count(t.obj), 0);

  // A delayed request that differs replaces the running one only once its delay is over.
  TweenWorld u;
  // The first move brings x to 5 by 0.5 s. There the delayed one takes over and heads from 5 to
  // -10, so half a second later x is 5 - 7.5 = -2.5.
  u.tweens.Move(u.obj, {.x = 10}, {.time = 1, .ease = Ease::Linear});
  u.tweens.Move(u.obj, {.x = -10}, {.time = 1, .delay = 0.5f, .ease = Ease::Linear});
  u.Seconds(0.5);
  EXPECT_NEAR(u.obj.localPosition.x, 5, kTol);
  EXPECT_EQ(u.tweens.Count(u.obj), 1);
  u.Seconds(0.5);
  EXPECT_NEAR(u.obj.localPosition.x, -2.5f, kTol);

  // The same delayed request twice is kept once.
  TweenWorld v;
  const TweenSpec spec{.time = 1, .delay = 0.5f, .then = v.Ping()};
  v.tweens.Move(v.obj, {.x = 1}, spec);
  v.tweens.Move(v.obj, {.x = 1}, spec);
  EXPECT_EQ(v.tweens.Count(v.obj), 1);
}

TEST(TweenRepeat, PausedTweenKeepsAnEqualRequestOutAndYieldsToADifferentOne) {
  TweenWorld t;
  const TweenSpec spec{.time = 1, .ease = Ease::Linear};
  t.tweens.Move(t.obj, {.x = 10}, spec);
  t.Seconds(0.5);
  t.tweens.Pause(t.obj);
  // Equal to the paused tween, so it is dropped; it neither adds a tween nor wakes the paused one.
  t.tweens.Move(t.obj, {.x = 10}, spec);
  t.Seconds(1);
  EXPECT_NEAR(t.obj.localPosition.x, 5, kTol);  // still paused
  // A different target replaces the paused tween, and the pause is not passed on: from 5 to 0 in 1
  // s gives 2.5 after half a second.
  t.tweens.Move(t.obj, {.x = 0}, spec);
  t.Seconds(0.5);
  EXPECT_NEAR(t.obj.localPosition.x, 2.5f, kTol);  // the newcomer runs
  EXPECT_EQ(t.tweens.Count(t.obj), 1);
}

TEST(TweenRepeat, CloudRequestedEveryFrameKeepsCrossing) {
  // A cloud under a parent at world x 1: each frame the controller asks for a drift to world
  // x 6 at 0.3 units/s; the drift's end puts the cloud back at local x -6 (world x -5).
  TweenWorld t;
  GameObject& sky = t.world.CreateObject("sky");
  sky.localPosition = {1, 0, 0};
  GameObject& cloud = t.world.CreateObject("cloud1", &sky);
  cloud.localPosition = {-6, 1.98f, 0};
  Hook* hook = t.AddHook(t.ctl);
  const StepRef reset = t.world.Bind(*hook, "Fire");
  hook->onUpdate = [&] {
    t.tweens.Move(cloud, {.x = 6, .y = 1.98f},
                  {.speed = 0.3f, .ease = Ease::Linear, .then = reset});
  };
  hook->onFire = [&] { cloud.localPosition = {-6, 1.98f, 0}; };

  float last = cloud.Position().x;
  int backwards = 0;
  for (int frame = 0; frame < 100 * 60; ++frame) {
    t.Frames(1);
    // The controller's request comes every frame, yet equal ones are dropped, so the count may not
    // grow beyond one.
    ASSERT_LE(t.tweens.Count(cloud), 1);
    const float x = cloud.Position().x;
    ASSERT_LE(x, 6 + kTol);
    // The drift runs to the right only, so x falls just when the end step puts the cloud back.
    // That is why this count must match the number of crossings ended.
    if (x < last) ++backwards;
    last = x;
  }
  // 11 units at 0.3 units/s: a crossing takes 36.7 s, so two ended within 100 s.
  EXPECT_EQ(hook->fired, 2);
  EXPECT_EQ(backwards, 2);
  // At 100 s the third crossing is some 27 s old and near x 3, far from either end, so a further
  // second shows the plain drift of 0.3 units.
  const float before = cloud.Position().x;
  t.Seconds(1);
  EXPECT_NEAR(cloud.Position().x - before, 0.3f, kTol);
}

// ---- Pause, resume, stop ----

TEST(TweenPause, KeepsProgressThroughTheDelayAndTheRun) {
  // The pauses must cost no progress: 0.25 s of the delay pass before the first and 0.25 s after
  // it, then the run covers 2 to 10 in two halves around the second, with x 6 in the middle.
  TweenWorld t;
  t.tweens.Move(t.obj, {.x = 10},
                {.time = 1, .delay = 0.5f, .ease = Ease::Linear, .then = t.Ping()});
  t.Seconds(0.25);
  t.tweens.Pause(t.obj);
  t.obj.localPosition.x = 2;  // the start values are taken only when the delay is over
  t.Seconds(2);
  EXPECT_EQ(t.tweens.Count(t.obj), 1);
  t.tweens.Resume(t.obj);
  t.Seconds(0.25);
  EXPECT_NEAR(t.obj.localPosition.x, 2, kTol);
  t.Seconds(0.5);
  EXPECT_NEAR(t.obj.localPosition.x, 6, kTol);
  t.tweens.Pause(t.obj);
  t.Seconds(3);
  EXPECT_NEAR(t.obj.localPosition.x, 6, kTol);
  EXPECT_EQ(t.Times("Ping"), 0);
  t.tweens.Resume(t.obj);
  t.Seconds(0.5);
  EXPECT_FLOAT_EQ(t.obj.localPosition.x, 10);
  EXPECT_EQ(t.Times("Ping"), 1);
}

TEST(TweenStop, LeavesTheObjectWhereItIsAndRunsNoCompletion) {
  TweenWorld t;
  t.tweens.Move(t.obj, {.x = 10}, {.time = 1, .ease = Ease::Linear, .then = t.Ping()});
  t.tweens.Rotate(t.obj, {.z = 90}, {.time = 1, .ease = Ease::Linear, .then = t.Ping()});
  t.Seconds(0.5);
  // Stops both kinds at once, and the count falls to zero without waiting for a frame.
  t.tweens.Stop(t.obj);
  EXPECT_EQ(t.tweens.Count(t.obj), 0);
  t.Seconds(1);
  EXPECT_NEAR(t.obj.localPosition.x, 5, kTol);
  EXPECT_NEAR(t.obj.localEuler.z, 45, kTol);
  EXPECT_EQ(t.Times("Ping"), 0);
}

TEST(TweenLifetime, TweensEndWithTheirObjectAndSkipAGoneStepOwner) {
  TweenWorld t;
  GameObject& doomed = t.world.CreateObject("doomed");
  t.tweens.Move(doomed, {.x = 1}, {.time = 0.5f, .then = t.Ping()});
  t.tweens.Move(t.obj, {.x = 1}, {.time = 0.5f, .then = t.Ping()});
  t.Seconds(0.25);
  t.world.Destroy(doomed);
  // The Probe sits on ctl, so nothing after this line may ask for its events. The tween on obj
  // must still reach its target though its completion step has no owner left.
  t.world.Destroy(t.ctl);  // the completion step's behaviour goes too
  t.Seconds(1);
  EXPECT_FLOAT_EQ(t.obj.localPosition.x, 1);
  EXPECT_EQ(t.tweens.Count(t.obj), 0);
}

// ---- Completion ----

TEST(TweenCompletion, StepMayRepeatItsOwnRequest) {
  // A bar that slides from x 0 to 3 in 1 s, jumps back and slides again.
  TweenWorld t;
  Hook* bar = t.AddHook(t.obj);
  const StepRef again = t.world.Bind(*bar, "Fire");
  std::vector<float> xAtEnd;
  std::vector<int> tweensAtEnd;
  bar->onFire = [&] {
    xAtEnd.push_back(t.obj.localPosition.x);
    // Zero is needed here: were the ended tween still counted as running, the equal request below
    // would be dropped as a repeat and the bar would stop.
    tweensAtEnd.push_back(t.tweens.Count(t.obj));
    t.obj.localPosition.x = 0;
    t.tweens.Move(t.obj, {.x = 3}, {.time = 1, .ease = Ease::Linear, .then = again});
  };
  // The first call is made by hand to start the cycle and leaves the leading 0 in xAtEnd. Slides
  // then end at 1, 2 and 3 s, which makes four calls, and at 3.5 s the bar is halfway through the
  // next.
  bar->Fire();
  t.Seconds(3.5);
  EXPECT_EQ(bar->fired, 4);
  EXPECT_EQ(xAtEnd, (std::vector<float>{0, 3, 3, 3}));
  EXPECT_EQ(tweensAtEnd, (std::vector<int>{0, 0, 0, 0}));  // removed before its step runs
  EXPECT_NEAR(t.obj.localPosition.x, 1.5f, kTol);
}

TEST(TweenCompletion, ZeroDistanceAtASpeedCompletesInTheNextFrame) {
  TweenWorld t;
  t.obj.localPosition = {4, 1.8f, 0};
  // No distance at a speed means no time to run, yet the step must not run inside the request
  // itself, only in the frame after it.
  t.tweens.Move(t.obj, {.x = 4, .y = 1.8f}, {.speed = 2, .then = t.Ping()});
  EXPECT_EQ(t.Times("Ping"), 0);
  t.Frames(1);
  EXPECT_EQ(t.Times("Ping"), 1);
}

TEST(TweenCallbacks, AddingStoppingAndCompletingInsideAPassIsSafe) {
  TweenWorld t;
  GameObject& a = t.world.CreateObject("a");
  GameObject& b = t.world.CreateObject("b");
  GameObject& c = t.world.CreateObject("c");
  Hook* hook = t.AddHook(t.ctl);
  // Runs in the middle of a pass over the tweens, when the move of a completes, and changes the
  // set of tweens in both directions.
  hook->onFire = [&] {
    t.tweens.Stop(b);  // b comes later in the pass
    t.tweens.Move(c, {.x = 1}, {.time = 1, .ease = Ease::Linear});
    for (int i = 0; i < 600; ++i)  // enough to grow the pool under the running pass
      t.tweens.Value(
          c, 0, 1, {.time = 1}, [](float) {}, nullptr);
  };
  t.tweens.Move(a, {.x = 1},
                {.time = 0.5f, .ease = Ease::Linear, .then = t.world.Bind(*hook, "Fire")});
  t.tweens.Move(b, {.x = 1}, {.time = 1, .ease = Ease::Linear});
  // The move of a lasts 30 frames, so the next single frame is the one in which its completion
  // runs.
  t.Frames(29);
  const float bBefore = b.localPosition.x;
  t.Frames(1);
  EXPECT_EQ(hook->fired, 1);
  EXPECT_FLOAT_EQ(b.localPosition.x, bBefore);  // stopped before its turn in the pass
  EXPECT_EQ(c.localPosition.x, 0);              // added during the pass: not yet moved
  t.Frames(1);
  EXPECT_NEAR(c.localPosition.x, 1.0f / 60, 1e-5f);  // then moved exactly once per frame
  // The 600 value tweens and the one move, none of them at its 1 s end yet.
  EXPECT_EQ(t.tweens.Count(c), 601);
}

TEST(TweenValue, UpdatesEveryFrameThenCompletesAndEachCallAddsATween) {
  TweenWorld t;
  std::vector<std::string> seen;
  t.tweens.Value(
      t.ctl, 0, 0.99f, {.time = 4, .ease = Ease::Linear},
      [&](float v) {
        // Keeps three of the 240 updates: the first (0.99 / 240), the one at half time, and the
        // exact end value. One frame moves the value by about 0.004, so the margin of 1e-4 matches
        // a single frame in the middle.
        if (seen.empty() || std::fabs(v - 0.495f) < 1e-4f || v == 0.99f)
          seen.push_back(std::to_string(v));
      },
      [&] { seen.push_back("complete"); });
  // Both callbacks may be null; such a tween still runs its time and is removed.
  t.tweens.Value(t.ctl, 0, 1, {.time = 4, .ease = Ease::Linear}, nullptr, nullptr);
  EXPECT_EQ(t.tweens.Count(t.ctl), 2);  // value tweens are never dropped
  t.Seconds(4);
  EXPECT_EQ(seen, (std::vector<std::string>{std::to_string(0.99f / 240), std::to_string(0.495f),
                                            std::to_string(0.99f), "complete"}));
  EXPECT_EQ(t.tweens.Count(t.ctl), 0);

  // An update that stops its own tween ends it without completion.
  bool completed = false;
  t.tweens.Value(
      t.ctl, 0, 1, {.time = 1}, [&](float) { t.tweens.Stop(t.ctl); }, [&] { completed = true; });
  t.Seconds(2);
  EXPECT_FALSE(completed);
  EXPECT_EQ(t.tweens.Count(t.ctl), 0);
}

TEST(TweenRequest, NegativeTimesAreReportedAndTakenAsZero) {
  TweenWorld t;
  t.tweens.Move(t.obj, {.x = 3}, {.time = -1, .then = t.Ping()});
  // An ASSERT, because the next line reads the first entry and needs it to exist.
  ASSERT_EQ(t.Lines().size(), 1u);
  EXPECT_NE(t.Lines()[0].find("\"obj\""), std::string::npos);
  t.Frames(1);
  EXPECT_EQ(t.obj.localPosition.x, 3);
  EXPECT_EQ(t.Times("Ping"), 1);
}

// ---- Eases ----

TEST(TweenEase, CurvesAtTheStartMiddleAndEnd) {
  // The half column is the curve's value at 0.5, where curves of a family differ: InQuad gives 0.5
  // * 0.5 = 0.25 and OutQuad 1 - 0.25 = 0.75. Values below 0 or above 1, as for the back, elastic
  // and spring curves, are meant to overshoot.
  struct Row {
    Ease ease;
    const char* name;
    float half;
  };
  const Row rows[] = {
      {Ease::Linear, "linear", 0.5f},
      {Ease::Spring, "spring", 1.0510158f},
      {Ease::InQuad, "easeInQuad", 0.25f},
      {Ease::OutQuad, "easeOutQuad", 0.75f},
      {Ease::InOutQuad, "easeInOutQuad", 0.5f},
      {Ease::InCubic, "easeInCubic", 0.125f},
      {Ease::OutCubic, "easeOutCubic", 0.875f},
      {Ease::InOutCubic, "easeInOutCubic", 0.5f},
      {Ease::InQuart, "easeInQuart", 0.0625f},
      {Ease::OutQuart, "easeOutQuart", 0.9375f},
      {Ease::InOutQuart, "easeInOutQuart", 0.5f},
      {Ease::InQuint, "easeInQuint", 0.03125f},
      {Ease::OutQuint, "easeOutQuint", 0.96875f},
      {Ease::InOutQuint, "easeInOutQuint", 0.5f},
      {Ease::InSine, "easeInSine", 0.2928932f},
      {Ease::OutSine, "easeOutSine", 0.7071068f},
      {Ease::InOutSine, "easeInOutSine", 0.5f},
      {Ease::InExpo, "easeInExpo", 0.03125f},
      {Ease::OutExpo, "easeOutExpo", 0.96875f},
      {Ease::InOutExpo, "easeInOutExpo", 0.5f},
      {Ease::InCirc, "easeInCirc", 0.1339746f},
      {Ease::OutCirc, "easeOutCirc", 0.8660254f},
      {Ease::InOutCirc, "easeInOutCirc", 0.5f},
      {Ease::InBack, "easeInBack", -0.0876975f},
      {Ease::OutBack, "easeOutBack", 1.0876975f},
      {Ease::InOutBack, "easeInOutBack", 0.5f},
      {Ease::InBounce, "easeInBounce", 0.234375f},
      {Ease::OutBounce, "easeOutBounce", 0.765625f},
      {Ease::InOutBounce, "easeInOutBounce", 0.5f},
      {Ease::InElastic, "easeInElastic", -0.015625f},
      {Ease::OutElastic, "easeOutElastic", 1.015625f},
      {Ease::InOutElastic, "easeInOutElastic", 0.5f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The two ends are compared exactly, so a finished tween lands on its target with no rounding
    // left over.
    EXPECT_EQ(ApplyEase(r.ease, 0), 0);
    EXPECT_NEAR(ApplyEase(r.ease, 0.5f), r.half, 1e-5f);
    EXPECT_EQ(ApplyEase(r.ease, 1), 1);
    // Near the ends the curves meet their end values (no jump at the first or last frame).
    EXPECT_NEAR(ApplyEase(r.ease, 1e-6f), 0, 2e-3f);
    // The margin is wider than elsewhere because some curves are steep or do not quite close at
    // their ends: the usual exponential formula gives 2^-10, about 0.001, at 0, and a circular one
    // rises to about 0.0014 within 1e-6.
    EXPECT_NEAR(ApplyEase(r.ease, 1 - 1e-6f), 1, 2e-3f);
    Ease parsed = Ease::Linear;
    EXPECT_TRUE(ParseEase(r.name, parsed));
    EXPECT_EQ(parsed, r.ease);
    EXPECT_STREQ(EaseName(r.ease), r.name);
  }
  // Set to something other than the first ease so that a failed parse which overwrote it with a
  // default would be noticed. Names must match whole and in case: one letter too many or a capital
  // E is refused.
  Ease e = Ease::OutExpo;
  EXPECT_FALSE(ParseEase("easeOutBounces", e));
  EXPECT_FALSE(ParseEase("EaseOutBounce", e));
  EXPECT_EQ(e, Ease::OutExpo);
}

}  // namespace
}  // namespace spud
