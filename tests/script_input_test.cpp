// How the driver's players reach the pointer: the input feed (one action a frame, moves worked
// out step by step and bounded), and the hit tests, which find nothing at a point that is not
// a finite number.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/input_feed.hpp"
#include "app/script.hpp"
#include "engine/contacts.hpp"
#include "engine/pointer.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Every pointer event that reaches the world, as the pointer dispatches it.
struct Recorded {
  std::vector<PointerEvent> events;
  explicit Recorded(World& world) {
    world.pointer().SetInterceptor([this](const PointerEvent& e) {
      events.push_back(e);
      return false;
    });
  }
};

TEST(InputFeed, FeedsOneActionAFrameAndMovesInEvenStepsToTheTarget) {
  TestWorld t;
  Recorded seen(t.world);
  InputFeed feed;
  const Vec3 from{-2, 1, 0}, to{3, -1, 0};
  feed.Press(from);
  feed.Move(to, 0.5);
  feed.Release();
  feed.Back();
  int frames = 0;
  while (feed.Feed(t.world)) {
    ++frames;
    t.Frames(1);
  }
  EXPECT_TRUE(feed.idle());
  EXPECT_EQ(frames, 1 + 30 + 1 + 1);
  ASSERT_EQ(seen.events.size(), 33u);
  EXPECT_EQ(seen.events.front().kind, PointerEvent::Press);
  for (int i = 1; i <= 30; ++i) {
    const PointerEvent& e = seen.events[static_cast<std::size_t>(i)];
    ASSERT_EQ(e.kind, PointerEvent::Move);
    const Vec3 at = from + (to - from) * (static_cast<float>(i) / 30);
    const Vec2 expected = t.world.WorldToScreen(at);
    EXPECT_NEAR(e.screen.x, expected.x, 1e-3) << i;
    EXPECT_NEAR(e.screen.y, expected.y, 1e-3) << i;
  }
  EXPECT_EQ(seen.events[31].kind, PointerEvent::Release);
  EXPECT_EQ(seen.events[32].kind, PointerEvent::Back);
  const Vec2 end = t.world.WorldToScreen(to);
  EXPECT_NEAR(t.world.pointer().screenPosition().x, end.x, 1e-3);
  EXPECT_NEAR(t.world.pointer().screenPosition().y, end.y, 1e-3);
}

// How many frames a move over `seconds` takes, fed without drawing.
std::int64_t MoveFrames(double seconds) {
  TestWorld t;
  InputFeed feed;
  feed.Move({1, 1, 0}, seconds);
  std::int64_t frames = 0;
  while (feed.Feed(t.world)) {
    // The pointer's own queue is emptied now and then, as frames would.
    if (++frames % 4096 == 0) t.world.pointer().Dispatch(t.world);
  }
  return frames;
}

TEST(InputFeed, EveryMoveTakesAtLeastOneFrameAndAtMostAnHour) {
  struct Case {
    double seconds;
    std::int64_t frames;
  };
  const Case cases[] = {{0, 1},
                        {0.004, 1},
                        {-5, 1},
                        {std::nan(""), 1},
                        {0.25, 15},
                        {3600, InputFeed::kMaxSteps},
                        {1e39, InputFeed::kMaxSteps},
                        {std::numeric_limits<double>::infinity(), InputFeed::kMaxSteps}};
  EXPECT_EQ(InputFeed::kMaxSteps, 3600 * 60);
  for (const Case& c : cases) EXPECT_EQ(MoveFrames(c.seconds), c.frames) << c.seconds;
}

TEST(InputFeed, ClearDropsWhatIsQueued) {
  TestWorld t;
  InputFeed feed;
  feed.Move({1, 1, 0}, 10);
  feed.Idle(100);
  EXPECT_TRUE(feed.Feed(t.world));
  feed.Clear();
  EXPECT_TRUE(feed.idle());
  EXPECT_FALSE(feed.Feed(t.world));
}

// Stage 1's Next button waits below the screen with its collider; armed, a press on it calls
// `play`, which opens the loading screen.
struct ArmedNext : GameWorld {
  GameObject* next = nullptr;
  ArmedNext() {
    EXPECT_TRUE(world.LoadSceneNow(2));
    Frames(1);
    next = &Get("next");
    next->tapButton->enabled = true;
    next->collider->enabled = true;
  }
};

TEST(PointerHitTest, APointThatIsNotAFiniteNumberIsOverNothing) {
  const Vec2 points[] = {{kNaN, kNaN}, {kInf, kInf}, {-kInf, -kInf}, {kNaN, 300},
                         {640, kNaN},  {kInf, 300},  {640, -kInf}};
  for (const Vec2 p : points) {
    ArmedNext t;
    EXPECT_EQ(t.world.pointer().TargetAt(t.world, p), nullptr) << p.x << " " << p.y;
    t.world.pointer().Press(p);
    t.Frames(1);
    EXPECT_EQ(t.world.pointer().held(), nullptr) << p.x << " " << p.y;
    t.world.pointer().Release();
    t.Frames(2);
    EXPECT_EQ(t.world.sceneIndex(), 2) << "a tap at " << p.x << " " << p.y << " went on";
  }
  // The same tap on the button itself is taken, and leads on.
  ArmedNext t;
  const Vec2 on = t.world.WorldToScreen(TouchPoint(t.world, *t.next));
  EXPECT_EQ(t.world.pointer().TargetAt(t.world, on), t.next);
  t.world.pointer().Press(on);
  t.Frames(1);
  t.world.pointer().Release();
  t.Frames(2);
  EXPECT_EQ(t.world.sceneIndex(), 1);
}

TEST(PointerHitTest, OutlinesNeverHoldOrMeetWhatIsNotAFiniteNumber) {
  const Quad unit{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
  for (const Vec2 p : {Vec2{kNaN, 0}, Vec2{0, kNaN}, Vec2{kInf, 0}, Vec2{0, -kInf}})
    EXPECT_FALSE(Contains(unit, p)) << p.x << " " << p.y;
  EXPECT_TRUE(Contains(unit, {0.5f, 0.5f}));
  // An outline with a corner that is no finite number: no area, holds nothing, meets nothing.
  for (const float bad : {kNaN, kInf, -kInf}) {
    Quad q = unit;
    q.p[2].x = bad;
    EXPECT_FALSE(HasArea(q)) << bad;
    EXPECT_FALSE(Contains(q, {0, 0})) << bad;
    EXPECT_FALSE(Overlaps(q, unit)) << bad;
    EXPECT_FALSE(Overlaps(unit, q)) << bad;
  }
}

TEST(ScriptNumbers, ArePlainFiniteDecimals) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const Case cases[] = {{"12", true, 12},         {"-0.5", true, -0.5}, {"+.25", true, 0.25},
                        {"2.5e-3", true, 0.0025}, {"1E2", true, 100},   {"7.", true, 7},
                        {"1e-400", true, 0},      {"1e309", false, 0},  {"-1e309", false, 0},
                        {"inf", false, 0},        {"nan", false, 0},    {"0x10", false, 0},
                        {"", false, 0},           {".", false, 0},      {"1e", false, 0},
                        {" 1", false, 0},         {"1 ", false, 0},     {"1,5", false, 0}};
  for (const Case& c : cases) {
    double d = -99;
    EXPECT_EQ(ReadDecimal(c.text, d), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(d, c.value) << c.text;
    }
  }
  double d = 0;
  EXPECT_FALSE(ReadDecimal(std::string("0.1\0junk", 8), d));
}

}  // namespace
}  // namespace spud
