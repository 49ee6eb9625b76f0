// Stage 2, played headless on the real scene by a scripted pointer, as a child would.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "stages/scene2.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

constexpr float kTruckStartX = 14.1f;  // beyond the widest screen, to the right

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
  EXPECT_LT(t.TruckX(), kTruckStartX) << "it backs in towards the field";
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
  ASSERT_TRUE(t.Until([&] { return t.TruckX() < 4; }, 15));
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

// A wheel rolling along turns clockwise (negative) going right and anticlockwise going left.
TEST(Stage2, TheWheelsRollTheWayTheTruckTravelsArrivingAndLeaving) {
  Stage2 t;
  for (int n : {5, 1, 6, 7, 2, 8, 3, 9, 10, 4}) t.DropPlant(n);
  ASSERT_TRUE(t.Until([&] { return t.TruckX() < kTruckStartX - 1; }, 5));
  auto expectRolling = [&](const char* when, float turn) {
    for (const char* tyre : {"tyre1", "tyre2", "tyre3"}) {
      const float x = t.TruckX();
      const float turned = t.WheelTurn(tyre, 6);
      const float moved = t.TruckX() - x;
      EXPECT_NEAR(turned, turn, 1) << tyre << " " << when;
      EXPECT_LT(turned * moved, 0) << tyre << " " << when << ": it turns against its roll";
    }
  };
  expectRolling("arriving", 36);
  ASSERT_TRUE(t.Until([&] { return t.Carries("bori1", "s2_Drag3"); }, 20));
  EXPECT_NEAR(t.WheelTurn("tyre1", 6), 0, 1e-3) << "stopped";
  t.LoadSack("bori1");
  t.LoadSack("bori2");
  ASSERT_TRUE(t.Until([&] { return t.TruckX() > 2.2f; }, 3));
  expectRolling("leaving", -36);
}

// The truck zone slides each sack to the same place by the cab; the second stops beside the
// first, whichever goes first, and the two ride away so.
TEST(Stage2, TheTwoSacksStandSideBySideOnTheBed) {
  for (auto order : {std::vector<const char*>{"bori1", "bori2"}, {"bori2", "bori1"}}) {
    SCOPED_TRACE(order[0]);
    Stage2 t;
    t.FillAndWaitForSacks();
    t.LoadSack(order[0]);
    t.LoadSack(order[1]);
    // The slides end a second after the second contact, the truck leaves 0.3 s later.
    ASSERT_TRUE(t.Until(
        [&] {
          return t.world.tweens().Count(t.Get("bori1"), TweenKind::Move) == 0 &&
                 t.world.tweens().Count(t.Get("bori2"), TweenKind::Move) == 0;
        },
        2));
    ASSERT_NEAR(t.TruckX(), 2.05f, 1e-4);
    const Quad truck = t.PictureOf("truck");
    const float bedLeft = MinX(truck),
                bedRight = MinX(truck) + (MaxX(truck) - MinX(truck)) * 412 / 580;
    const Quad first = t.PictureOf(order[0]), second = t.PictureOf(order[1]);
    EXPECT_NEAR(MinX(first), MaxX(second), 0.15f) << "the second stands just behind the first";
    EXPECT_LT(MaxX(first), bedRight + 0.05f);
    EXPECT_GT(MinX(second), bedLeft);
    EXPECT_NEAR(t.Get("bori1").Position().y, t.Get("bori2").Position().y, 1e-4);
    const float apart = t.Get("bori1").Position().x - t.Get("bori2").Position().x;
    ASSERT_TRUE(t.Until([&] { return t.TruckX() > 8.49f; }, 10));
    EXPECT_NEAR(t.Get("bori1").Position().x - t.Get("bori2").Position().x, apart, 1e-3);
  }
}

// A sack's picture (and its front's) goes up a level of six as each plant comes to rest in it,
// the right sack's four plants a level and a half each, so both end full; the sacks stay put.
TEST(Stage2, EachSackLooksFullerWithEveryPlantThatLandsInIt) {
  Stage2 t;
  struct Drop {
    int plant;
    int level;  // of its sack, once it has landed
  };
  const Drop drops[] = {{5, 1}, {1, 2}, {6, 2}, {7, 3},  {2, 3},
                        {8, 4}, {3, 5}, {9, 5}, {10, 6}, {4, 6}};
  auto level = [&](const char* sack) { return t.Get(sack).sprite->sprite; };
  EXPECT_EQ(level("bori1"), "sack_0");
  EXPECT_EQ(level("bori2"), "sack_0");
  EXPECT_EQ(level("borif1"), "sack_front_0");
  const Vec3 rest1 = t.Get("bori1").Position(), rest2 = t.Get("bori2").Position();
  for (const Drop& d : drops) {
    SCOPED_TRACE(d.plant);
    const bool left = d.plant >= 5;
    const char* sack = left ? "bori1" : "bori2";
    const char* front = left ? "borif1" : "borif2";
    const char* other = left ? "bori2" : "bori1";
    const std::string before = level(sack), otherBefore = level(other);
    t.DropPlant(d.plant);
    GameObject& plant = t.Get(Numbered("plant", d.plant).c_str());
    ASSERT_EQ(plant.tag, "Untagged") << "taken by its sack";
    // While it falls in, its sack looks as it did.
    ASSERT_TRUE(t.Until(
        [&] {
          EXPECT_EQ(level(sack), before);
          return t.world.tweens().Count(plant, TweenKind::Move) == 0;
        },
        2));
    t.Frames(1);
    EXPECT_EQ(level(sack), Numbered("sack_", d.level));
    EXPECT_EQ(level(front), Numbered("sack_front_", d.level));
    EXPECT_EQ(level(other), otherBefore);
  }
  EXPECT_EQ(t.Get("bori1").Position(), rest1);
  EXPECT_EQ(t.Get("bori2").Position(), rest2);
  // The counts are cleared when the truck comes, and again when the sacks are offered: the
  // sacks stay full.
  ASSERT_TRUE(t.Until(
      [&] { return t.Carries("bori1", "s2_Drag3") && t.Carries("bori2", "s2_Drag3"); }, 20));
  EXPECT_EQ(gm().LeftCount, 0);
  EXPECT_EQ(level("bori1"), "sack_6");
  EXPECT_EQ(level("bori2"), "sack_6");
}

// Once the truck has gone, what it carries off stands beyond the widest screen (21:9, 7 units
// either side of the camera) or behind the shed, drawn in front of it. The shed's solid part:
// its walls 0.14 units in from either side up to 1.1 units below its top, and its gable up to
// 0.1 units below the top at the middle.
TEST(Stage2, WhatTheTruckCarriesOffIsHiddenAtTheWidestView) {
  Stage2 t;
  t.FillAndWaitForSacks();
  t.LoadSack("bori2");
  t.LoadSack("bori1");
  ASSERT_TRUE(t.Until([&] { return t.TruckX() > 8.49f; }, 12));
  const Quad shed = t.PictureOf("shed");
  EXPECT_GT(MinX(shed), 3 * 16.0f / 9) << "the shed stands beyond the 16:9 design area";
  auto hidden = [&](float x, float y) {
    const float u = x - MinX(shed), depth = MaxY(shed) - y;
    return u >= 0.14f && u <= 2.46f && y >= MinY(shed) &&
           depth >= 0.1f + std::fabs(u - 1.3f) * (1.0f / 1.16f);
  };
  std::vector<std::string> carried = {"truck", "tyre1", "tyre2",  "tyre3",
                                      "bori1", "bori2", "borif1", "borif2"};
  for (int n = 1; n <= 10; ++n) carried.push_back(Numbered("plant", n));
  for (const std::string& name : carried) {
    const Quad q = t.PictureOf(name.c_str());
    if (MinX(q) >= 7) continue;
    const float right = std::min(MaxX(q), 7.0f);
    for (float x : {MinX(q), right})
      for (float y : {MinY(q), MaxY(q)})
        EXPECT_TRUE(hidden(x, y)) << name << " at " << x << ", " << y;
    EXPECT_LT(t.Get(name.c_str()).sprite->sortingOrder, t.Get("shed").sprite->sortingOrder) << name;
  }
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
