// Stage 8, played headless on the real scene by a scripted pointer, as a child would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "stages/scene8.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

constexpr float kTruckX = 5.2f;
const Vec3 kBeltEnd{0.35f, -1.6943f, 0};
const Vec3 kOverTheTruck{3.2f, 0.3f, 0};

struct Stage8 : GameWorld {
  Stage8() {
    EXPECT_TRUE(world.LoadSceneNow(9));
    Frames(1);  // the stage starts: nothing is tappable yet
    log.Clear();
  }
  scene8& Controller() { return *static_cast<scene8*>(Get("scene8").GetByClass("scene8")); }
  bool Tappable(const std::string& name) {
    GameObject& o = Get(name.c_str());
    return o.tapButton && o.tapButton->enabled && o.collider && o.collider->enabled;
  }
  bool Draggable(int n) {
    GameObject& o = Get(Numbered("close", n).c_str());
    return o.GetByClass("s8_Drag1") != nullptr && o.collider->enabled;
  }
  // Waits for the Up button, taps it, waits for the carton's close button and taps that.
  void FillAndClose(int n) {
    ASSERT_TRUE(Until([&] { return Tappable("Up"); }, 6)) << n;
    Tap("Up");
    const std::string close = Numbered("close", n);
    ASSERT_TRUE(Until([&] { return Tappable(close); }, 7)) << n;
    Tap(close.c_str());
  }
  // Waits until the closed carton stands at the belt's end, then drags it onto the truck.
  void Load(int n) {
    ASSERT_TRUE(Until([&] { return Draggable(n); }, 4)) << n;
    const std::string close = Numbered("close", n);
    Drag(Centre(close.c_str()), kOverTheTruck, 0.6);
  }
  float CameraX() { return Get("StageCamera").Position().x; }
  // How far a wheel turns over `frames` frames, in degrees, counter-clockwise positive.
  float WheelTurn(const char* tyre, int frames) {
    const float before = Get(tyre).Euler().z;
    Frames(frames);
    return std::fmod(Get(tyre).Euler().z - before + 540.0f, 360.0f) - 180.0f;
  }
};

TEST(Stage8, AChildPacksFourCartonsLoadsThemAndTheTruckDrivesOff) {
  Stage8 t;
  for (int n = 1; n <= 4; ++n) {
    t.FillAndClose(n);
    EXPECT_EQ(t.Controller().counter, n);
    EXPECT_EQ(t.Controller().PackCounter, 0);
    EXPECT_EQ(t.Get(Numbered("close", n).c_str()).sprite->color.a, 1) << n;
    EXPECT_EQ(t.Get(Numbered("open", n).c_str()).sprite->color.a, 0) << n;
    // Only this carton's close button ever comes on.
    for (int m = 1; m <= 4; ++m) EXPECT_FALSE(t.Tappable(Numbered("close", m))) << n << m;
    t.Load(n);
    EXPECT_EQ(t.Get("Arrow4").sprite->color.a, 0);
    ASSERT_TRUE(t.Until([&] { return t.Get(Numbered("close", n).c_str()).parent() != nullptr; }, 3))
        << n;
    EXPECT_EQ(t.Get(Numbered("close", n).c_str()).parent(), &t.Get("truck"));
    EXPECT_NEAR(t.Get(Numbered("close", n).c_str()).Position().x, 5, 1e-4);
    // The truck waits for all four; the camera goes back to the machine for the next one.
    EXPECT_EQ(t.Get("truck").Position().x, kTruckX) << n;
    if (n < 4) {
      EXPECT_TRUE(t.Until([&] { return t.CameraX() == -4.8f; }, 2.3)) << n;
    }
  }
  EXPECT_EQ(t.Controller().counter, 0);
  EXPECT_NEAR(t.CameraX(), 3.25f, 1e-4) << "after the fourth carton the camera stays right";
  t.Frames(58);
  EXPECT_EQ(t.Get("truck").Position().x, kTruckX) << "the truck leaves a second later";
  t.Frames(4);
  EXPECT_GT(t.Get("truck").Position().x, kTruckX);
  // The wheels turn clockwise, a full turn a second (two turns per loop of 2 s).
  for (const char* tyre : {"tyre1", "tyre2", "tyre3"})
    EXPECT_NEAR(t.WheelTurn(tyre, 6), -36, 1) << tyre;
  ASSERT_TRUE(t.Until([&] { return t.Get("truck").Position().x > 15.999f; }, 6));
  EXPECT_NEAR(t.Get("truck").Position().y, -0.64f, 1e-4);
  for (int n = 1; n <= 4; ++n)
    EXPECT_GT(t.Get(Numbered("close", n).c_str()).Position().x, 15) << "rode away: " << n;
  EXPECT_NEAR(t.CameraX(), 3.25f, 1e-4);
  // Step20 has paused the wheels.
  t.Frames(2);
  const float turned = t.Get("tyre1").Euler().z;
  t.Frames(30);
  EXPECT_EQ(t.Get("tyre1").Euler().z, turned);
  ASSERT_TRUE(t.Until([&] { return std::fabs(t.Get("next").Position().y + 2.14f) < 1e-4f; }, 3));
  EXPECT_NEAR(t.Get("next").Position().x, 6.75f, 1e-4);

  std::vector<std::string> expected;
  for (int n = 1; n <= 4; ++n) expected.push_back("Close " + std::to_string(n) + " debug");
  expected.push_back(StageTableRow(8).endLog);
  EXPECT_EQ(t.Said(), expected);
  for (auto& l : t.log.lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
  t.Tap("next");
  EXPECT_EQ(gm().sceneNumber, 10);
}

TEST(Stage8, EachCartonGetsExactlyFourPacketsAndOneUpPress) {
  Stage8 t;
  ASSERT_TRUE(t.Until([&] { return t.Tappable("Up"); }, 3));
  EXPECT_EQ(t.Get("open1").Position(), Vec3(-6.719f, -1.6943f, 0));
  t.Tap("Up");
  EXPECT_FALSE(t.Tappable("Up"));
  EXPECT_EQ(t.Get("Down").sprite->color.a, 1);
  t.Tap("Up");  // a second press while the packets drop finds the button off
  ASSERT_TRUE(t.Until([&] { return t.Tappable("close1"); }, 7));
  EXPECT_EQ(t.Controller().PackCounter, 0);
  for (int k = 1; k <= 4; ++k) {
    const Vec3 p = t.Get(Numbered("pack", k).c_str()).Position();
    EXPECT_NEAR(p.y, -1.38f, 1e-4) << k;
    EXPECT_GE(p.x, -6.925f) << k;
    EXPECT_LE(p.x, -6.623f) << k;
  }
  // Still closed to a second fill: nothing moves while the carton waits to be closed.
  t.Seconds(3);
  EXPECT_FALSE(t.Tappable("Up"));
  EXPECT_EQ(t.Controller().PackCounter, 0);
  t.Tap("close1");
  // The packets go back up into the machine for the next carton.
  for (int k = 1; k <= 4; ++k)
    EXPECT_EQ(t.Get(Numbered("pack", k).c_str()).localPosition, Vec3(-6.925f, -0.132f, 0)) << k;
  EXPECT_FALSE(t.Tappable("close1"));
}

TEST(Stage8, ACartonLetGoShortOfTheTruckGoesBackToTheBeltEnd) {
  Stage8 t;
  t.FillAndClose(1);
  ASSERT_TRUE(t.Until([&] { return t.Draggable(1); }, 4));
  EXPECT_EQ(t.Get("close1").Position(), kBeltEnd);
  t.Drag(t.Centre("close1"), {1.2f, 1.5f, 0});  // up and a little right, never past x 1.73
  EXPECT_EQ(t.Get("close1").Position(), kBeltEnd);
  EXPECT_TRUE(t.Draggable(1));
  EXPECT_EQ(t.Get("Arrow4").sprite->color.a, 1);
  EXPECT_EQ(t.Get("Arrow").sprite->color.a, 0);
  t.Seconds(3);
  EXPECT_NEAR(t.CameraX(), 3.25f, 1e-4) << "no carton aboard: the camera stays at the truck";
  EXPECT_EQ(t.Controller().counter, 1);
  t.Load(1);
  EXPECT_EQ(t.Said(), std::vector<std::string>{"Close 1 debug"});
}

struct EdgeDrag {
  const char* name;
  Vec3 from, to;  // the carton's own places along the line
  bool delivered;
};

class CartonAlongTheEdge : public ::testing::TestWithParam<EdgeDrag> {};

// The carton is set on the line, pressed where it stands and dragged along the line: on an edge
// of the truck's box the whole way it is never delivered and goes back to the belt end; a line
// just inside delivers it.
TEST_P(CartonAlongTheEdge, IsDeliveredOnlyStrictlyInside) {
  Stage8 t;
  t.FillAndClose(1);
  ASSERT_TRUE(t.Until([&] { return t.Draggable(1); }, 4));
  // The camera's pan ends a tenth of a second after the carton's ride: wait for a still view.
  ASSERT_TRUE(t.Until([&] { return t.CameraX() == 3.25f; }, 1));
  GameObject& carton = t.Get("close1");
  carton.SetPosition(GetParam().from);
  t.world.pointer().Press(t.world.WorldToScreen(GetParam().from));
  t.Frames(2);
  if (!GetParam().delivered) {
    ASSERT_EQ(carton.Position(), GetParam().from) << "on the line";
  }
  for (int i = 1; i <= 30; ++i) {
    const Vec3 at = GetParam().from + (GetParam().to - GetParam().from) * (i / 30.0f);
    t.world.pointer().MoveTo(t.world.WorldToScreen(at));
    t.Frames(1);
  }
  EXPECT_EQ(t.Draggable(1), !GetParam().delivered);
  t.world.pointer().Release();
  t.Frames(1);
  if (GetParam().delivered) {
    EXPECT_EQ(t.Said(), std::vector<std::string>{"Close 1 debug"});
  } else {
    EXPECT_EQ(carton.Position(), kBeltEnd);
    EXPECT_TRUE(t.Said().empty()) << t.Said()[0];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, CartonAlongTheEdge,
    ::testing::Values(EdgeDrag{"LeftEdge", {1.73f, -1.5f, 0}, {1.73f, 2, 0}, false},
                      EdgeDrag{"RightEdge", {4.56f, -1.5f, 0}, {4.56f, 2, 0}, false},
                      EdgeDrag{"BottomEdge", {2, -1.93f, 0}, {4.4f, -1.93f, 0}, false},
                      EdgeDrag{"TopEdge", {2, 2.3f, 0}, {4.4f, 2.3f, 0}, false},
                      EdgeDrag{"JustInside", {1.74f, -1.5f, 0}, {1.74f, 2, 0}, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Stage8, TheBeltRunsOnlyWhileACartonRidesInOrOut) {
  Stage8 t;
  auto running = [&](const char* belt) { return !t.Get(belt).sprite->playingClip.empty(); };
  t.Seconds(0.6);
  EXPECT_TRUE(running("belt"));
  EXPECT_TRUE(running("belt2"));
  ASSERT_TRUE(t.Until([&] { return t.Tappable("Up"); }, 3));
  EXPECT_FALSE(running("belt"));
  EXPECT_TRUE(running("belt2")) << "the feeder is never stopped";
  t.Tap("Up");
  ASSERT_TRUE(t.Until([&] { return t.Tappable("close1"); }, 7));
  t.Tap("close1");
  t.Seconds(0.6);
  EXPECT_TRUE(running("belt"));
  ASSERT_TRUE(t.Until([&] { return t.Draggable(1); }, 4));
  EXPECT_FALSE(running("belt"));
}

TEST(Stage8, BothBeltsStandStillUntilTheFirstCartonRidesIn) {
  Stage8 t;
  auto running = [&](const char* belt) { return !t.Get(belt).sprite->playingClip.empty(); };
  const std::string belt = t.Get("belt").sprite->sprite, feeder = t.Get("belt2").sprite->sprite;
  ASSERT_TRUE(t.Until(
      [&] {
        if (t.Controller().counter == 0) {
          EXPECT_FALSE(running("belt"));
          EXPECT_FALSE(running("belt2"));
          EXPECT_EQ(t.Get("belt").sprite->sprite, belt);
          EXPECT_EQ(t.Get("belt2").sprite->sprite, feeder);
        }
        return t.Controller().counter == 1;
      },
      1));
  EXPECT_TRUE(running("belt")) << "OpenIn starts both";
  EXPECT_TRUE(running("belt2"));
}

// The truck's picture shows each carton in its hold once the carton is aboard (the carton
// itself is hidden behind the box's side); a carton waiting at the belt's end to be carried
// looks live, not like a disarmed button.
TEST(Stage8, TheTruckLooksFullerWithEachCartonAboard) {
  Stage8 t;
  auto picture = [&] { return t.Get("truck").sprite->sprite; };
  EXPECT_EQ(picture(), "truck_0");
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    const std::string close = Numbered("close", n);
    t.FillAndClose(n);
    ASSERT_TRUE(t.Until([&] { return t.Draggable(n); }, 4));
    EXPECT_EQ(TouchLookOf(t.Get(close.c_str())), TouchLook::Live);
    t.Load(n);
    EXPECT_EQ(picture(), Numbered("truck_", n - 1)) << "still riding into the truck";
    ASSERT_TRUE(t.Until([&] { return t.Get(close.c_str()).parent() != nullptr; }, 3));
    EXPECT_EQ(picture(), Numbered("truck_", n));
  }
  ASSERT_TRUE(t.Until([&] { return t.Get("truck").Position().x > 15.999f; }, 8));
  EXPECT_EQ(picture(), "truck_4") << "it drives off full";
}

TEST(Stage8, TheDriverPlaysItFromAScript) {
  const std::string log = ::testing::TempDir() + std::to_string(::getpid()) + "_stage8.log";
  RunResult r = RunSpudworks(std::string("--headless --scene 9 --log '") + log + "' --script '" +
                             SPUD_TEST_DIR + "/scripts/stage8_play.txt'");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(
      r.out.find(
          R"("name":"next","scene":"stage8","active":true,"tag":"Untagged","position":[6.75,-2.14,0.0])"),
      std::string::npos)
      << r.out;
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find(" log Close 4 debug\n"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find(" log  Next Button Comes in The Scene 8 .... Packing + Loading "),
            std::string::npos)
      << text.str();
}

TEST(Stage8, PassesItsSceneCheck) {
  RunResult r = RunSpudworks("--check-scenes");
  EXPECT_NE(r.out.find("ok     9 stage8"), std::string::npos) << r.out << r.err;
}

}  // namespace
}  // namespace spud
