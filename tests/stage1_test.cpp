// Stage 1, played headless on the real scene by a scripted pointer, as a child would.
#include <gtest/gtest.h>

#include <algorithm>

#include "test_support.hpp"

namespace spud {
namespace {

// Plays stage 1 on the real scene by waiting for each tool to be offered, then dragging or tapping
// it as the pointer would. A tool counts as offered when its drag handler is attached or, for the
// arm, when its tap button is enabled, so the helpers poll for that state instead of sleeping. The
// order is fixed: dig all five holes, sow them, then water them. Most tests run that sequence up
// to the step they examine and read object state there; the last two run the program itself and
// read its output.
struct Stage1 : GameWorld {
  Stage1() {
    EXPECT_TRUE(world.LoadSceneNow(2));
    // Said() is later compared with a complete list, so lines logged while loading must not be in
    // it.
    log.Clear();
  }
  bool Carries(const char* object, const char* cls) {
    return Get(object).GetByClass(cls) != nullptr;
  }
  // Waits for the shovel to be offered and digs hole n with it.
  void Dig(int n) {
    // A failed ASSERT returns from this helper only, not from the calling test, so the hole number
    // in the message shows which step stalled first.
    ASSERT_TRUE(Until([&] { return Carries("showel", "s1_Drag1"); }, 10)) << "hole " << n;
    DragPartOnto("showel", "ShowelCollider", Numbered("dig", n).c_str());
  }
  // Here n only labels the failure message: the tap names no hole, so the stage decides where the
  // seed goes.
  void Sow(int n) {
    ASSERT_TRUE(Until([&] { return Get("arm").tapButton->enabled; }, 10)) << "hole " << n;
    Tap("arm");
  }
  void Water(int n) {
    ASSERT_TRUE(Until([&] { return Carries("water", "s1_Drag2"); }, 10)) << "hole " << n;
    DragPartOnto("water", "WaterCollider", Numbered("dig", n).c_str());
  }
};

TEST(Stage1, AChildPlaysTheWholeFieldToTheNextButton) {
  Stage1 t;
  for (int n = 1; n <= 5; ++n) t.Dig(n);
  for (int n = 1; n <= 5; ++n) t.Sow(n);
  for (int n = 1; n <= 5; ++n) t.Water(n);
  // Next comes to rest at y -0.3, so passing -0.31 means its rise is all but over.
  ASSERT_TRUE(t.Until([&] { return t.Get("next").Position().y > -0.31f; }, 30));
  std::vector<std::string> expected;
  for (int n = 0; n < 5; ++n) expected.push_back(" Showel  And Dig  Collision ");
  expected.insert(expected.end(),
                  {"Showel Out From Scene  ", " Man Out from Scene  ", " Water Can In "});
  for (int n = 0; n < 5; ++n) expected.push_back(" Water  And Dig  Collision ... Watering ");
  expected.insert(expected.end(),
                  {" Water Out from Scene ", " Harvest Startss ", StageTableRow(1).endLog});
  EXPECT_EQ(t.Said(), expected);
  for (auto& l : t.log.lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
  // Plants start at a scale of 0.01 or less; 0.4 is full growth.
  for (int n = 1; n <= 5; ++n)
    EXPECT_NEAR(t.Get(Numbered("plant", n).c_str()).localScale.x, 0.4f, 1e-4);
  EXPECT_EQ(gm().ColliderCount, 0);
  t.Frames(60);
  t.Tap("next");
  // Build index 3 is the stage 2 scene.
  EXPECT_EQ(gm().sceneNumber, 3);
}

TEST(Stage1, ADropOnTheWrongHoleOrInTheAirPutsTheShovelBack) {
  Stage1 t;
  ASSERT_TRUE(t.Until([&] { return t.Carries("showel", "s1_Drag1"); }, 5));
  const Vec3 rest = t.Get("showel").Position();
  t.DragPartOnto("showel", "ShowelCollider", "dig3");  // hole 1 is the one marked
  EXPECT_EQ(t.Get("showel").Position(), rest);
  EXPECT_TRUE(t.Carries("showel", "s1_Drag1"));
  t.Drag(t.Centre("showel"), {0, 2, 0});  // let go in the air
  EXPECT_EQ(t.Get("showel").Position(), rest);
  EXPECT_EQ(t.Get("Arrow").sprite->color.a, 0);
  EXPECT_EQ(t.Get("Arrow1").sprite->color.a, 1);
  t.DragPartOnto("showel", "ShowelCollider", "dig1");
  // A drop that counts takes the drag handler off, which tells it apart from the two refused ones.
  EXPECT_FALSE(t.Carries("showel", "s1_Drag1"));
}

TEST(Stage1, ASecondTapOnTheSwingingArmDoesNothing) {
  Stage1 t;
  for (int n = 1; n <= 5; ++n) t.Dig(n);
  t.Sow(1);
  t.Frames(3);
  t.Tap("arm");  // while it swings: its button and collider are off
  t.Frames(1);
  // The button comes back on only after the swing, so a wrongly accepted second tap would have had
  // time to send off seed2.
  ASSERT_TRUE(t.Until([&] { return t.Get("arm").tapButton->enabled; }, 10));
  // The first seed flew once, to hole 1; the second is still in the hand.
  EXPECT_EQ(t.Get("seed1").parent(), &t.Get("scene1"));
  EXPECT_NE(t.Get("seed2").parent(), &t.Get("scene1"));
}

TEST(Stage1, TheFarmerIsMirroredFromTheFourthHole) {
  Stage1 t;
  for (int n = 1; n <= 5; ++n) t.Dig(n);
  for (int n = 1; n <= 3; ++n) {
    t.Sow(n);
    EXPECT_EQ(t.Get("man").localScale.x, 1);
  }
  // The flip comes some time after the third tap, so it is waited for before the fourth.
  ASSERT_TRUE(t.Until([&] { return t.Get("man").localScale.x < 0; }, 10));
  for (const char* seed : {"seed1", "seed2", "seed3"})
    EXPECT_EQ(t.Get(seed).sprite->sortingOrder, 49);
  t.Sow(4);
  t.Sow(5);
  ASSERT_TRUE(t.Until([&] { return t.Carries("water", "s1_Drag2"); }, 20));
  EXPECT_EQ(t.Get("man").localScale.x, -1);
}

TEST(Stage1, TheCanTiltsAndStandsAtTheRightSideOfHolesThreeAndFour) {
  Stage1 t;
  for (int n = 1; n <= 5; ++n) t.Dig(n);
  for (int n = 1; n <= 5; ++n) t.Sow(n);
  struct Expect {
    // Tilts are compared as angles from 0 to 360, so a turn of -45 reads 360 - 45 = 315. Hole 3
    // uses expect[2]: mirrored, tilted to 55, two units right of the hole.
    float scaleX, tilt, dx;
  } expect[] = {
      {0.45f, 315, -2}, {0.45f, 315, -2}, {-0.45f, 55, 2}, {-0.45f, 55, 2}, {0.45f, 315, -2}};
  for (int n = 1; n <= 5; ++n) {
    t.Water(n);
    const Expect& e = expect[n - 1];
    GameObject& can = t.Get("water");
    EXPECT_EQ(can.localScale.x, e.scaleX) << n;
    EXPECT_NEAR(can.localPosition.x, t.Get(Numbered("dig", n).c_str()).localPosition.x + e.dx, 1e-4)
        << n;
    t.Seconds(0.9);  // the tilt
    EXPECT_NEAR(can.Euler().z, e.tilt, 0.5) << n;
  }
}

TEST(Stage1, TheDriverPlaysItFromAScript) {
  // The process id keeps test processes running at the same time from writing to one log.
  const std::string log = ::testing::TempDir() + std::to_string(::getpid()) + "_stage1.log";
  RunResult r = RunSpudworks(std::string("--headless --scene 2 --log '") + log + "' --script '" +
                             SPUD_TEST_DIR + "/scripts/stage1_play.txt'");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(
      r.out.find(
          R"("name":"next","scene":"stage1","active":true,"tag":"Untagged","position":[3.85,-0.3,0.0])"),
      std::string::npos)
      << r.out;
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find(" log  Next Button Comes in the Scene 1 "), std::string::npos)
      << text.str();
}

TEST(Stage1, PassesItsSceneCheck) {
  RunResult r = RunSpudworks("--check-scenes");
  EXPECT_NE(r.out.find("ok     2 stage1"), std::string::npos) << r.out << r.err;
}

}  // namespace
}  // namespace spud
