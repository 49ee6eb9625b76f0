// Stage 2, played headless on the real scene by a scripted pointer, as a child would.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "stages/scene2.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

constexpr float kTruckStartX = -10;

struct Stage2 : GameWorld {
  Stage2() {
    EXPECT_TRUE(world.LoadSceneNow(3));
    log.Clear();
  }
  bool Carries(const char* object, const char* cls) {
    return Get(object).GetByClass(cls) != nullptr;
  }
  static bool Left(int n) { return n >= 5; }
  // Drags plant n into its sack's mouth, once it may be picked up.
  void DropPlant(int n) {
    const std::string plant = Numbered("plant", n);
    const char* handler = Left(n) ? "s2_Drag1" : "s2_Drag2";
    ASSERT_TRUE(Until([&] { return Carries(plant.c_str(), handler); }, 5)) << plant;
    Drag(Centre(plant.c_str()), Centre(Left(n) ? "LeftCollider" : "RightCollider"));
  }
  // Drops plant n and returns as soon as the zone has counted it, the finger still down.
  void DropPlantAndHold(int n) {
    const std::string plant = Numbered("plant", n);
    int& tally = Left(n) ? gm().LeftCount : gm().RightCount;
    const int before = tally;
    const Vec3 from = Centre(plant.c_str());
    const Vec3 to = Centre(Left(n) ? "LeftCollider" : "RightCollider");
    world.pointer().Press(world.WorldToScreen(from));
    Frames(1);
    for (int i = 1; i <= 30 && tally == before; ++i) {
      world.pointer().MoveTo(world.WorldToScreen(from + (to - from) * (i / 30.0f)));
      Frames(1);
    }
    ASSERT_EQ(tally, before + 1) << plant;
  }
  // Every plant in, the truck arrived and the sacks offered.
  void FillAndWaitForSacks() {
    for (int n : {5, 1, 6, 7, 2, 8, 3, 9, 10, 4}) DropPlant(n);
    ASSERT_TRUE(
        Until([&] { return Carries("bori1", "s2_Drag3") && Carries("bori2", "s2_Drag3"); }, 20));
  }
  void LoadSack(const char* sack, double seconds = 0.6) {
    Drag(Centre(sack), Centre("TruckCollider"), seconds);
  }
  // Presses at the first point, moves through the others, half a second a leg, and releases.
  void DragAlong(std::vector<Vec3> points) {
    world.pointer().Press(world.WorldToScreen(points[0]));
    Frames(1);
    for (std::size_t leg = 1; leg < points.size(); ++leg)
      for (int i = 1; i <= 30; ++i) {
        const Vec3 a = points[leg - 1], b = points[leg];
        world.pointer().MoveTo(world.WorldToScreen(a + (b - a) * (i / 30.0f)));
        Frames(1);
      }
    world.pointer().Release();
    Frames(1);
  }
  scene2& Controller() { return *static_cast<scene2*>(Get("scene2").GetByClass("scene2")); }
  float TruckX() { return Get("truck").Position().x; }
  // How far a wheel turns over `frames` frames, in degrees, counter-clockwise positive.
  float WheelTurn(const char* tyre, int frames) {
    const float before = Get(tyre).Euler().z;
    Frames(frames);
    return std::fmod(Get(tyre).Euler().z - before + 540.0f, 360.0f) - 180.0f;
  }
};

TEST(Stage2, AChildFillsBothSacksLoadsThemAndTheTruckDrivesOff) {
  Stage2 t;
  for (int n : {5, 1, 6, 7, 2, 8, 3, 9, 10}) t.DropPlant(n);
  t.DropPlantAndHold(4);  // the tenth
  t.world.pointer().Release();
  t.Frames(52);
  EXPECT_EQ(t.TruckX(), kTruckStartX) << "the truck waits a second after the tenth drop";
  t.Frames(14);
  EXPECT_GT(t.TruckX(), kTruckStartX);
  EXPECT_FALSE(t.Controller().pg);
  EXPECT_EQ(gm().LeftCount, 0);
  EXPECT_EQ(gm().RightCount, 0);

  ASSERT_TRUE(t.Until([&] { return t.Carries("bori1", "s2_Drag3"); }, 20));
  EXPECT_NEAR(t.TruckX(), 2.05f, 1e-3);
  EXPECT_NEAR(t.Get("truck").Position().y, 0.11f, 1e-3);
  for (const char* arrow : {"Arrow1", "Arrow2"}) EXPECT_EQ(t.Get(arrow).sprite->color.a, 1);
  for (int n = 1; n <= 10; ++n)
    EXPECT_EQ(t.Get(Numbered("plant", n).c_str()).parent(), &t.Get(n >= 5 ? "bori1" : "bori2"))
        << n;

  t.LoadSack("bori2");
  t.LoadSack("bori1");
  EXPECT_EQ(t.Get("bori1").parent(), &t.Get("truck"));
  EXPECT_EQ(t.Get("bori2").parent(), &t.Get("truck"));
  ASSERT_TRUE(t.Until([&] { return t.TruckX() > 8.49f; }, 12));
  ASSERT_TRUE(t.Until([&] { return t.Get("next").Position().y > -0.43f; }, 3));
  // The sacks and their plants rode away on the bed.
  EXPECT_GT(t.Get("bori1").Position().x, 7);
  EXPECT_GT(t.Get("plant5").Position().x, 7);
  EXPECT_GT(t.Get("plant1").Position().x, 7);

  std::vector<std::string> expected;
  for (int n : {5, 1, 6, 7, 2, 8, 3, 9, 10, 4})
    expected.push_back(n >= 5 ? " Left  And Left  Collision  " : " Right  And Right  Collision  ");
  expected.insert(expected.end(), 2, " Bori  And Truck  Collision  ");
  expected.push_back(StageTableRow(2).endLog);
  EXPECT_EQ(t.Said(), expected);
  for (auto& l : t.log.lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
  EXPECT_EQ(gm().LeftCount, 0);
  EXPECT_EQ(gm().RightCount, 0);
  EXPECT_EQ(gm().BoriCount, 0);
  t.Frames(30);
  t.Tap("next");
  EXPECT_EQ(gm().sceneNumber, 4);
}

TEST(Stage2, NinePlantsNeverBringTheTruck) {
  Stage2 t;
  for (int n : {1, 2, 3, 5, 6, 7, 8, 9, 10}) t.DropPlant(n);
  t.Seconds(20);
  EXPECT_EQ(t.TruckX(), kTruckStartX);
  EXPECT_TRUE(t.Controller().pg);
  EXPECT_EQ(gm().LeftCount, 6);
  EXPECT_EQ(gm().RightCount, 3);
  EXPECT_TRUE(t.Carries("plant4", "s2_Drag2"));
}

TEST(Stage2, ThePlantsAreOfferedHalfASecondInAndOneDroppedIntoTheOtherSackGoesBack) {
  Stage2 t;
  t.Seconds(0.4);
  for (int n = 1; n <= 10; ++n)
    EXPECT_EQ(t.Get(Numbered("plant", n).c_str()).behaviours().size(), 0u) << n;
  t.Seconds(0.2);
  for (int n = 1; n <= 10; ++n) {
    const std::string plant = Numbered("plant", n);
    EXPECT_TRUE(t.Carries(plant.c_str(), n >= 5 ? "s2_Drag1" : "s2_Drag2")) << plant;
    EXPECT_TRUE(t.Carries(plant.c_str(), "ButtonEffect")) << plant;
  }
  ASSERT_TRUE(t.Until([&] { return t.Carries("plant5", "s2_Drag1"); }, 2));
  const Vec3 rest = t.Get("plant5").Position();
  // Over the top of the left sack, then down into the right one.
  t.DragAlong({t.Centre("plant5"), {-4.3f, 0.5f, 0}, {1.3f, 0.5f, 0}, t.Centre("RightCollider")});
  EXPECT_EQ(t.Get("plant5").Position(), rest);
  EXPECT_EQ(t.Get("plant5").tag, "left");
  EXPECT_EQ(gm().RightCount, 0);
  EXPECT_EQ(gm().LeftCount, 0);
  EXPECT_TRUE(t.Carries("plant5", "s2_Drag1"));
}

TEST(Stage2, TheSacksCannotBeCarriedUntilHalfASecondAfterTheTruckStops) {
  Stage2 t;
  for (int n : {5, 1, 6, 7, 2, 8, 3, 9, 10, 4}) t.DropPlant(n);
  const Vec3 rest = t.Get("bori1").Position();
  ASSERT_TRUE(t.Until([&] { return t.TruckX() > 0; }, 15));
  t.LoadSack("bori1");  // the truck is still rolling in
  ASSERT_TRUE(t.Until([&] { return std::fabs(t.TruckX() - 2.05f) < 1e-4f; }, 10));
  t.Frames(1);
  t.LoadSack("bori1", 0.3);  // it has just stopped: the sacks become free 0.5 s later
  EXPECT_EQ(t.Get("bori1").Position(), rest);
  EXPECT_EQ(gm().BoriCount, 0);
  EXPECT_FALSE(t.Carries("bori1", "s2_Drag3"));
  EXPECT_EQ(t.Get("Arrow1").sprite->color.a, 0);
  t.Seconds(0.3);
  EXPECT_TRUE(t.Carries("bori1", "s2_Drag3"));
  EXPECT_TRUE(t.Carries("bori2", "s2_Drag3"));
  // The truck came once: full counts again do not send for it a second time.
  gm().LeftCount = 6;
  gm().RightCount = 4;
  t.Seconds(2);
  EXPECT_NEAR(t.TruckX(), 2.05f, 1e-4);
  EXPECT_EQ(gm().LeftCount, 6);
}

TEST(Stage2, TheFirstSackLeavesTheTruckStandingTheSecondSendsItOff) {
  Stage2 t;
  t.FillAndWaitForSacks();
  t.LoadSack("bori1");
  EXPECT_EQ(gm().BoriCount, 1);
  EXPECT_EQ(t.Get("bori1").parent(), nullptr);
  t.Seconds(5);
  EXPECT_NEAR(t.TruckX(), 2.05f, 1e-4);
  // The second drop, finger still down: the truck leaves 1.3 s after the contact.
  const Vec3 from = t.Centre("bori2");
  const Vec3 to = t.Centre("TruckCollider");
  t.world.pointer().Press(t.world.WorldToScreen(from));
  t.Frames(1);
  for (int i = 1; i <= 36 && gm().BoriCount == 1; ++i) {
    t.world.pointer().MoveTo(t.world.WorldToScreen(from + (to - from) * (i / 36.0f)));
    t.Frames(1);
  }
  EXPECT_EQ(gm().BoriCount, 0) << "TruckOut ran and cleared the count";
  EXPECT_EQ(t.Get("bori2").parent(), &t.Get("truck"));
  t.world.pointer().Release();
  t.Frames(74);
  EXPECT_NEAR(t.TruckX(), 2.05f, 1e-4);
  t.Frames(6);
  EXPECT_GT(t.TruckX(), 2.06f);
}

TEST(Stage2, TheWheelsSpinOneWayArrivingAndTheOtherLeaving) {
  Stage2 t;
  for (int n : {5, 1, 6, 7, 2, 8, 3, 9, 10, 4}) t.DropPlant(n);
  ASSERT_TRUE(t.Until([&] { return t.TruckX() > -8; }, 5));
  for (const char* tyre : {"tyre1", "tyre2", "tyre3"})
    EXPECT_NEAR(t.WheelTurn(tyre, 6), 36, 1) << tyre << " arriving";
  ASSERT_TRUE(t.Until([&] { return t.Carries("bori1", "s2_Drag3"); }, 20));
  EXPECT_NEAR(t.WheelTurn("tyre1", 6), 0, 1e-3) << "stopped";
  t.LoadSack("bori1");
  t.LoadSack("bori2");
  ASSERT_TRUE(t.Until([&] { return t.TruckX() > 2.2f; }, 3));
  for (const char* tyre : {"tyre1", "tyre2", "tyre3"})
    EXPECT_NEAR(t.WheelTurn(tyre, 6), -36, 1) << tyre << " leaving";
}

TEST(Stage2, TheDriverPlaysItFromAScript) {
  const std::string log = ::testing::TempDir() + std::to_string(::getpid()) + "_stage2.log";
  RunResult r = RunSpudworks(std::string("--headless --scene 3 --log '") + log + "' --script '" +
                             SPUD_TEST_DIR + "/scripts/stage2_play.txt'");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(
      r.out.find(
          R"("name":"next","scene":"stage2","active":true,"tag":"Untagged","position":[3.85,-0.42,0.0])"),
      std::string::npos)
      << r.out;
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find(" log  Next Button Comes in the Scene 2 ... Loading "),
            std::string::npos)
      << text.str();
}

TEST(Stage2, PassesItsSceneCheck) {
  RunResult r = RunSpudworks("--check-scenes");
  EXPECT_NE(r.out.find("ok     3 stage2"), std::string::npos) << r.out << r.err;
}

}  // namespace
}  // namespace spud
