// Stage 5, played headless on the real scene by a scripted pointer, as a child would: the
// potatoes rise, the peeler is dragged over all six, "Up" lowers them one by one, each is pulled
// into the slicer's intake, the slicer button slices them, then the Next button.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "engine/animation.hpp"
#include "engine/art.hpp"
#include "interaction/drag_handlers.hpp"
#include "stage_view_support.hpp"
#include "stages/scene5.hpp"

namespace spud {
namespace {

// Counts the sound and particle cues by object name.
struct CueLog : Presenter {
  std::map<std::string, int> sounds;
  void OnSoundPlay(GameObject& o) override { ++sounds[o.name()]; }
};

constexpr float kBeltY = -2.223f;
constexpr float kLiftX = -3.045f;

struct Stage5 : StageWorld {
  CueLog cues;
  Stage5() : StageWorld(5) {
    world.SetPresenter(&cues);
    EXPECT_TRUE(world.LoadSceneNow(6));
    Frames(1);  // the stage starts
    log.Clear();
  }
  ~Stage5() { world.SetPresenter(nullptr); }
  GameObject& Potato(int k) { return Get(Numbered("p", k)); }
  int Counter() { return world.FindBehaviour<scene5>()->counter; }
  bool BeltRuns() { return IsClipPlaying(*Get("belt").sprite); }
  bool PeelerHeld() { return Get("cutter").Get<s5_Drag1>() != nullptr; }
  // Waits until the peeler may be picked up.
  bool PeelerReady() {
    return Until([&] { return PeelerHeld() && Get("cutter").collider->enabled; }, 40);
  }
  // The pointer moves in small steps to `to`, one step a frame, while it stays down.
  void Glide(Vec3& at, Vec3 to, float step = 0.05f) {
    const int n = std::max(1, static_cast<int>(Length(to - at) / step));
    const Vec3 from = at;
    for (int i = 1; i <= n; ++i) {
      world.pointer().MoveTo(world.WorldToScreen(from + (to - from) * (static_cast<float>(i) / n)));
      Frames(1);
    }
    at = to;
  }
  // Where the pointer, now at `at` with the peeler held, must go for the blade to stand on
  // `spot`.
  Vec3 BladeOn(Vec3 at, Vec3 spot) { return at + (spot - Centre("CutterCollider")); }
  // Presses the peeler and runs its blade over potatoes first..last on the lift, top down,
  // without letting go.
  Vec3 PeelWhileHolding(int first, int last) {
    Vec3 at = Centre("cutter");
    world.pointer().Press(world.WorldToScreen(at));
    Frames(1);
    for (int k = first; k <= last && PeelerHeld(); ++k)
      Glide(at, BladeOn(at, Potato(k).Position()));
    return at;
  }
  // The pictures drawn in front of the named one that overlap it.
  std::vector<std::string> CoveringPictures(const char* name) {
    GameObject& target = Get(name);
    const Rect picture = RectOf(PictureOf(name));
    std::vector<std::string> out;
    bool after = false;  // drawn later at an equal order
    for (auto& o : world.objects()) {
      if (o.get() == &target) {
        after = true;
        continue;
      }
      if (!o->sprite || o->sprite->color.a <= 0 || !o->activeInHierarchy()) continue;
      const int order = o->sprite->sortingOrder, own = target.sprite->sortingOrder;
      if (order < own || (order == own && !after)) continue;
      BoxCollider box;
      box.size = o->sprite->size;
      if (Overlap(RectOf(WorldQuad(*o, box)), picture)) out.push_back(o->name());
    }
    return out;
  }
  // Peels the six, holding the peeler, and lets go.
  void PeelAll() {
    ASSERT_TRUE(PeelerReady());
    PeelWhileHolding(1, 6);
    world.pointer().Release();
    Frames(1);
  }
  // Waits for potato k at the intake and pulls it in.
  void Feed(int k) {
    ASSERT_TRUE(Until([&] { return Potato(k).Get<s5_Drag2>() && Alpha("Arrow5") == 1; }, 30)) << k;
    Drag(Centre(Numbered("p", k).c_str()), {2.3f, -1.1f, 0});
  }
};

TEST(Stage5, AChildPeelsAndSlicesTheSixPotatoesToTheNextButton) {
  Stage5 t;
  // Raising: the six stand on the lift, potato 1 highest.
  ASSERT_TRUE(t.PeelerReady());
  EXPECT_EQ(t.Counter(), 0);
  EXPECT_FALSE(t.BeltRuns());
  for (int k = 1; k <= 6; ++k) {
    EXPECT_NEAR(t.Potato(k).Position().x, kLiftX, 1e-4) << k;
    EXPECT_NEAR(t.Potato(k).Position().y, t.Get(Numbered("cut", k)).localPosition.y, 1e-4) << k;
  }
  EXPECT_EQ(t.Alpha("Arrow1"), 1);

  // Peeling: the sixth potato sends the peeler off while it is still held.
  t.PeelWhileHolding(1, 6);
  EXPECT_FALSE(t.PeelerHeld());
  EXPECT_EQ(gm().LeftCount, 0);
  EXPECT_EQ(t.Get("cutter").collider, nullptr);
  EXPECT_EQ(t.Alpha("Arrow"), 0);
  t.world.pointer().Release();
  t.Frames(1);
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(t.Potato(k).sprite->sprite, "cut") << k;
    EXPECT_EQ(t.Potato(k).tag, "Untagged") << k;
    EXPECT_EQ(t.Alpha(Numbered("peel", k).c_str()), 1) << k;
  }

  // Lowering: six taps, the lowest potato first.
  std::vector<int> lowered;
  for (int tap = 1; tap <= 6; ++tap) {
    t.TapWhenLit("Up");
    EXPECT_EQ(t.Alpha("Up"), 0);
    EXPECT_EQ(t.Alpha("Down"), 1);
    ASSERT_TRUE(
        t.Until([&] { return std::abs(t.Potato(7 - tap).Position().y - kBeltY) < 1e-4f; }, 3));
    lowered.push_back(7 - tap);
  }
  EXPECT_EQ(lowered, (std::vector<int>{6, 5, 4, 3, 2, 1}));

  // Feeding: each potato into the intake, then up the chute to its place in the hopper.
  for (int k = 1; k <= 6; ++k) {
    t.Feed(k);
    ASSERT_TRUE(t.Until(
        [&] {
          const Vec3 p = t.Potato(k).Position(), cp = t.Get(Numbered("cp", k)).localPosition;
          return std::abs(p.x - cp.x) < 1e-4f && std::abs(p.y - cp.y) < 1e-4f;
        },
        4))
        << k;
  }
  EXPECT_NEAR(t.Get("StageCamera").Position().x, 4.8f, 1e-4);

  // Slicing: six taps; each hides a potato in the hopper and sends a batch along the belt.
  for (int tap = 1; tap <= 6; ++tap) {
    t.TapWhenLit("button1");
    EXPECT_EQ(t.Alpha("Arrow4"), 0);
    ASSERT_TRUE(t.Until(
        [&] { return std::abs(t.Get(Numbered("cpt", tap)).Position().x - 10.3f) < 1e-4f; }, 5));
    EXPECT_EQ(t.Alpha(Numbered("p", 7 - tap).c_str()), 0) << tap;
  }
  const Vec2 landing = StageTableRow(5).nextTarget;
  ASSERT_TRUE(t.Until([&] { return t.Get("next").Position().y > landing.y - 0.01f; }, 4));
  EXPECT_NEAR(t.Get("next").Position().x, landing.x, 1e-4);
  EXPECT_FALSE(t.BeltRuns());
  EXPECT_EQ(t.Counter(), 0);

  std::vector<std::string> expected;
  for (int k = 1; k <= 6; ++k) {
    expected.push_back(" Cutter  And Potato  Collision  ");
    expected.push_back("Peel Number =  " + std::to_string(k));
  }
  for (int k = 1; k <= 6; ++k) expected.push_back("Potato " + std::to_string(k) + " debug");
  expected.push_back(StageTableRow(5).endLog);
  EXPECT_EQ(t.Said(), expected);
  t.ExpectNoErrors();
  for (const char* sound : {"coolsound", "bestsound", "goodsound"})
    EXPECT_EQ(t.cues.sounds[sound], 1) << sound;
  EXPECT_EQ(t.cues.sounds["welldonesound"], 6);
  EXPECT_EQ(t.cues.sounds["tasksound2"], 6);

  t.Tap("next");
  EXPECT_EQ(gm().sceneNumber, 7);
  EXPECT_EQ(t.world.sceneName(), "loading");
}

// The buttons take no taps until their steps arm them; "Down" never does; a quick second tap on
// "Up" lowers nothing more.
TEST(Stage5, ButtonsWaitForTheirTurn) {
  Stage5 t;
  for (const char* button : {"button1", "Up", "Down"}) EXPECT_FALSE(t.Lit(button)) << button;
  for (const char* button : {"button1", "Up", "Down"}) t.Tap(button);
  ASSERT_TRUE(t.PeelerReady());
  t.PeelWhileHolding(1, 6);
  t.world.pointer().Release();
  t.TapWhenLit("Up");
  EXPECT_FALSE(t.Lit("Up"));
  EXPECT_FALSE(t.Lit("Down"));
  t.Tap("Up");
  t.Tap("Down");
  t.Seconds(1.4);  // the lowered potato has arrived and "Up" is armed again
  EXPECT_NEAR(t.Potato(6).Position().y, kBeltY, 1e-4);
  EXPECT_NEAR(t.Potato(5).Position().y, t.Get("cut5").localPosition.y, 1e-4);
  EXPECT_TRUE(t.Lit("Up"));
  EXPECT_EQ(t.Counter(), 2);
  EXPECT_FALSE(t.Lit("Down"));
  EXPECT_FALSE(t.Lit("button1"));
}

// Let go early, the peeler goes back to where it waited; what it peeled stays peeled and
// counted, and a potato the blade passes again is not counted twice.
TEST(Stage5, ThePeelerReturnsWhenLetGoAndCountsEachPotatoOnce) {
  Stage5 t;
  ASSERT_TRUE(t.PeelerReady());
  const Vec3 rest = t.Get("cutter").Position();
  Vec3 at = t.PeelWhileHolding(1, 3);
  t.Glide(at, t.BladeOn(at, t.Potato(1).Position()));  // back over the first
  t.world.pointer().Release();
  t.Frames(1);
  EXPECT_EQ(t.Get("cutter").Position(), rest);
  EXPECT_EQ(gm().LeftCount, 3);
  EXPECT_EQ(t.Alpha("Arrow1"), 1);
  EXPECT_EQ(t.Alpha("Arrow"), 0);
  for (int k = 1; k <= 6; ++k)
    EXPECT_EQ(t.Potato(k).sprite->sprite, k <= 3 ? "cut" : "potato") << k;
  t.PeelWhileHolding(1, 6);
  EXPECT_FALSE(t.PeelerHeld());
  EXPECT_EQ(gm().LeftCount, 0);
  t.world.pointer().Release();
  t.Frames(1);
  int peels = 0;
  for (auto& l : t.Said()) peels += l.rfind("Peel Number =  ", 0) == 0;
  EXPECT_EQ(peels, 6);
}

// A potato run along the intake's edges is not taken; let go, it is back where it waited. One
// pulled inside is taken at once, before any release.
TEST(Stage5, OnlyAPotatoStrictlyInsideTheIntakeIsTaken) {
  Stage5 t;
  ASSERT_TRUE(t.PeelerReady());
  t.PeelWhileHolding(1, 6);
  t.world.pointer().Release();
  for (int tap = 1; tap <= 6; ++tap) t.TapWhenLit("Up");
  ASSERT_TRUE(t.Until([&] { return t.Potato(1).Get<s5_Drag2>() != nullptr; }, 10));
  t.Frames(1);
  GameObject& p1 = t.Potato(1);
  const Vec3 waiting = p1.Position();
  EXPECT_NEAR(waiting.x, 1, 1e-4);
  EXPECT_NEAR(waiting.y, kBeltY, 1e-4);

  // Pressed at its own place, the potato follows the pointer exactly where the float sums allow;
  // the pointer's place is nudged so that the potato stands on the edge or just outside it.
  const Vec3 press = p1.Position();
  t.world.pointer().Press(t.world.WorldToScreen(press));
  t.Frames(1);
  const Vec3 offset = press - t.world.ScreenToWorld(t.world.WorldToScreen(press));
  auto onOrOutside = [&](float want, bool x, bool aboveIsOutside) {
    Vec2 s = t.world.WorldToScreen({want - offset.x, want - offset.y, 0});
    float& c = x ? s.x : s.y;
    for (int i = 0; i < 64; ++i) {
      const Vec3 w = t.world.ScreenToWorld(s);
      const float got = (x ? w.x + offset.x : w.y + offset.y);
      if (got == want || (got > want) == aboveIsOutside) break;
      // Screen y grows downwards, world y upwards.
      const bool screenUp = x ? aboveIsOutside : !aboveIsOutside;
      c = std::nextafter(c, screenUp ? 1e9f : -1e9f);
    }
    return c;
  };
  const float topY = onOrOutside(-0.35f, false, true);
  const float rightX = onOrOutside(3, true, true);
  int onEdge = 0;
  auto moveTo = [&](float sx, float sy) {
    t.world.pointer().MoveTo({sx, sy});
    t.Frames(1);
    const Vec3 p = p1.Position();
    onEdge += p.y == -0.35f || p.x == 3.0f;
    EXPECT_FALSE(p.x > 1.68f && p.x < 3 && p.y > -1.92f && p.y < -0.35f) << p.x << ", " << p.y;
  };
  // Along the top edge from left of the box to its right end, then down the right edge.
  const Vec2 left = t.world.WorldToScreen({1.4f - offset.x, 0, 0});
  for (int i = 0; i <= 40; ++i) moveTo(left.x + (rightX - left.x) * i / 40.0f, topY);
  const Vec2 low = t.world.WorldToScreen({0, -2.1f - offset.y, 0});
  for (int i = 0; i <= 40; ++i) moveTo(rightX, topY + (low.y - topY) * i / 40.0f);
  EXPECT_GT(onEdge, 0);
  EXPECT_NE(p1.Get<s5_Drag2>(), nullptr);
  t.world.pointer().Release();
  t.Frames(1);
  EXPECT_EQ(p1.Position(), waiting);
  EXPECT_EQ(t.Alpha("Arrow5"), 1);
  EXPECT_TRUE(t.Said().empty() || t.Said().back().rfind("Potato ", 0) != 0);

  // Inside: taken while the finger is still down.
  t.world.pointer().Press(t.world.WorldToScreen(p1.Position()));
  t.Frames(1);
  Vec3 at = p1.Position();
  t.Glide(at, {2.3f, -1.1f, 0});
  EXPECT_EQ(p1.Get<s5_Drag2>(), nullptr);
  EXPECT_EQ(p1.collider, nullptr);
  EXPECT_EQ(t.Said().back(), "Potato 1 debug");
  EXPECT_EQ(t.Alpha("Arrow5"), 0);
  t.world.pointer().Release();
  t.Frames(1);
  EXPECT_NE(p1.Position(), waiting);
}

// At each moment the stage waits for the child, what the child must see or touch lies whole in
// the 16:9 design area round the camera, so on every screen; what waits off stage lies beyond
// the widest and the tallest screen. The camera stands at its start for the first two moments
// and at the slicer for the others.
TEST(Stage5, AtEachWaitWhatMattersIsInTheDesignAreaAndWhatWaitsIsOutOfSight) {
  Stage5 t;
  struct Moment {
    const char* name;
    std::function<void()> reach;
    std::vector<const char*> shown;    // what the child must see or touch
    std::vector<const char*> waiting;  // what waits off stage
  } moments[] = {
      {"peeling",
       [&] { ASSERT_TRUE(t.PeelerReady()); },
       {"cutter", "Arrow1", "p1", "p2", "p3", "p4", "p5", "p6", "Down"},
       {"next"}},
      {"lowering",
       [&] {
         t.PeelAll();
         ASSERT_TRUE(t.Until([&] { return t.Lit("Up"); }, 3));
       },
       {"Up", "Arrow2"},
       {"next", "cutter"}},
      {"feeding",
       [&] {
         for (int tap = 1; tap <= 6; ++tap) t.TapWhenLit("Up");
         ASSERT_TRUE(t.Until([&] { return t.Potato(1).Get<s5_Drag2>() != nullptr; }, 10));
       },
       // The lowering button stays whole in view after the pan, on a 4:3 tablet too.
       {"p1", "Arrow5", "elevator", "Down"},
       {"next", "cutter", "pile2", "pile3", "pile4", "pile5", "pile6"}},
      {"slicing",
       [&] {
         for (int k = 1; k <= 6; ++k) t.Feed(k);
         ASSERT_TRUE(t.Until([&] { return t.Lit("button1"); }, 10));
       },
       {"button1", "Arrow4", "Down"},
       {"next"}},
      {"end",
       [&] {
         for (int tap = 1; tap <= 6; ++tap) t.TapWhenLit("button1");
         ASSERT_TRUE(t.Until([&] { return t.NextHasLanded(); }, 10));
       },
       {"next", "cpt1", "cpt6", "crate", "Down"},
       {}},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.name);
    m.reach();
    if (::testing::Test::HasFatalFailure()) return;
    for (const char* name : m.shown) {
      EXPECT_GT(t.Alpha(name), 0) << name;
      EXPECT_TRUE(Inside(t.Drawn(name), t.DesignArea())) << name;
    }
    for (const char* name : m.waiting) {
      if (t.Alpha(name) <= 0) continue;
      EXPECT_FALSE(Overlap(t.Drawn(name), t.Widest())) << name;
      EXPECT_FALSE(Overlap(t.Drawn(name), t.Tallest())) << name;
    }
  }
}

// Lowered, the six stand in one place on the belt, where the step table puts them, but are
// drawn apart, as a heap; each is drawn by itself again, breathing, once it may be pulled in.
TEST(Stage5, TheLoweredPotatoesReadAsAHeap) {
  Stage5 t;
  t.PeelAll();
  for (int tap = 1; tap <= 6; ++tap) t.TapWhenLit("Up");
  ASSERT_TRUE(t.Until([&] { return std::abs(t.Potato(1).Position().y - kBeltY) < 1e-4f; }, 3));
  std::vector<Vec3> drawnAt;
  for (int k = 1; k <= 6; ++k) {
    const std::string pile = Numbered("pile", k);
    EXPECT_NEAR(t.Potato(k).Position().x, kLiftX, 1e-4) << k;
    EXPECT_NEAR(t.Potato(k).Position().y, kBeltY, 1e-4) << k;
    EXPECT_EQ(t.Alpha(Numbered("p", k).c_str()), 0) << k;
    EXPECT_EQ(t.Alpha(pile.c_str()), 1) << k;
    EXPECT_EQ(t.Get(pile.c_str()).parent(), &t.Potato(k));
    EXPECT_EQ(t.Get(pile.c_str()).sprite->sprite, "cut") << k;
    const Quad q = t.PictureOf(pile.c_str());
    drawnAt.push_back({(MinX(q) + MaxX(q)) / 2, (MinY(q) + MaxY(q)) / 2, 0});
  }
  for (int a = 0; a < 6; ++a)
    for (int b = a + 1; b < 6; ++b)
      EXPECT_GT(Length(drawnAt[a] - drawnAt[b]), 0.3f) << "potatoes " << a + 1 << " and " << b + 1;
  // Each rolls off the heap onto its own place at the intake, and is drawn there by itself.
  for (int k = 1; k <= 6; ++k) {
    ASSERT_TRUE(t.Until([&] { return t.Potato(k).Get<s5_Drag2>() != nullptr; }, 10)) << k;
    EXPECT_EQ(t.Alpha(Numbered("p", k).c_str()), 1) << k;
    EXPECT_EQ(t.Alpha(Numbered("pile", k).c_str()), 0) << k;
    EXPECT_EQ(t.Get(Numbered("pile", k).c_str()).localPosition, (Vec3{})) << k;
    EXPECT_EQ(TouchLookOf(t.Potato(k)), TouchLook::Live) << k;
    t.Feed(k);
  }
}

// The lowering button looks dead before its turn and live in it: "Down", its pressed look,
// shows dimmed from the start, through the raising and peeling, between the taps and after the
// last; "Up" replaces it, armed and breathing, only while a tap is awaited.
TEST(Stage5, TheLoweringButtonLooksLiveOnlyInItsTurn) {
  Stage5 t;
  auto expectDead = [&](const char* when) {
    EXPECT_EQ(t.Alpha("Down"), 1) << when;
    EXPECT_EQ(t.Alpha("Up"), 0) << when;
    EXPECT_EQ(TouchLookOf(t.Get("Down")), TouchLook::Dead) << when;
    EXPECT_FALSE(t.Lit("Up")) << when;
  };
  expectDead("at the start");
  ASSERT_TRUE(t.Until(
      [&] {
        expectDead("while the potatoes rise");
        return t.PeelerHeld();
      },
      40));
  t.PeelAll();
  for (int tap = 1; tap <= 6; ++tap) {
    ASSERT_TRUE(t.Until(
        [&] {
          if (!t.Lit("Up")) expectDead("before its turn");
          return t.Lit("Up");
        },
        5));
    EXPECT_EQ(t.Alpha("Up"), 1);
    EXPECT_EQ(t.Alpha("Down"), 0);
    EXPECT_EQ(TouchLookOf(t.Get("Up")), TouchLook::Live);
    t.Tap("Up");
    expectDead("just tapped");
  }
  t.Seconds(2);
  expectDead("after the last tap");
}

// The end: the slices lie in view in front of the crate, nothing drawn over them; the Next
// button lands clear of the slicer; and the confetti is in colour: a picture of several colours
// of the stage's own, not the white built-in strip.
TEST(Stage5, TheEndShowsTheSlicesTheNextButtonClearOfTheSlicerAndColouredConfetti) {
  Stage5 t;
  t.PeelAll();
  for (int tap = 1; tap <= 6; ++tap) t.TapWhenLit("Up");
  for (int k = 1; k <= 6; ++k) t.Feed(k);
  for (int tap = 1; tap <= 6; ++tap) t.TapWhenLit("button1");
  ASSERT_TRUE(t.Until([&] { return t.world.IsParticlesPlaying(t.Get("Line5")); }, 10));
  ASSERT_TRUE(t.Until([&] { return t.NextHasLanded(); }, 3));
  for (int k = 1; k <= 6; ++k) {
    const std::string batch = Numbered("cpt", k);
    EXPECT_EQ(t.Alpha(batch.c_str()), 1) << batch;
    for (const std::string& over : t.CoveringPictures(batch.c_str()))
      EXPECT_EQ(over.rfind("cpt", 0), 0u) << over << " covers " << batch;  // only later slices
    EXPECT_TRUE(Overlap(t.Drawn(batch.c_str()), t.Drawn("crate"))) << batch << " is at the crate";
  }
  for (const char* machine : {"slicer", "An1", "hopperFront", "button1"})
    EXPECT_FALSE(Overlap(t.Drawn("next"), RectOf(t.PictureOf(machine)))) << machine;

  t.ExpectConfettiInItsOwnColours("Line5", "stage5");
}

TEST(Stage5, TheDriverPlaysItFromAScript) {
  const std::string log = ::testing::TempDir() + std::to_string(::getpid()) + "_stage5.log";
  RunResult r = RunSpudworks(std::string("--headless --scene 6 --log '") + log + "' --script '" +
                             SPUD_TEST_DIR + "/scripts/stage5_play.txt'");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(
      r.out.find(
          R"("name":"next","scene":"stage5","active":true,"tag":"Untagged","position":[9.6,1.0,0.0])"),
      std::string::npos)
      << r.out;
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find(" log  Next Button Comes In the Scene 5 "), std::string::npos)
      << text.str();
  EXPECT_EQ(text.str().find(" error "), std::string::npos) << text.str();
}

TEST(Stage5, PassesItsSceneCheck) {
  RunResult r = RunSpudworks("--check-scenes");
  EXPECT_NE(r.out.find("ok     6 stage5"), std::string::npos) << r.out << r.err;
}

}  // namespace
}  // namespace spud
