// Stage 3, played headless on the real scene by a scripted pointer, as a child would: the water
// button, the wash's start and stop, the steam button, then the Next button.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "engine/animation.hpp"
#include "engine/contacts.hpp"
#include "engine/display.hpp"
#include "stages/scene3.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

struct Stage3 : GameWorld {
  SoundLog sounds;
  Stage3() {
    world.SetPresenter(&sounds);
    EXPECT_TRUE(world.LoadSceneNow(4));
    Frames(1);  // the stage starts
    log.Clear();
  }
  ~Stage3() { world.SetPresenter(nullptr); }
  std::string P(int k, const char* suffix = "") { return Numbered("p", k, suffix); }
  GameObject& Potato(int k, const char* suffix = "") { return Get(P(k, suffix).c_str()); }
  bool BeltRuns() { return IsClipPlaying(*Get("belt").sprite); }
  int Counter() { return world.FindBehaviour<scene3>()->counter; }
};

TEST(Stage3, AChildWashesAndDriesThePotatoesToTheNextButton) {
  Stage3 t;
  for (const char* button : {"button1", "Up", "Down", "button2"}) t.TapWhenLit(button);
  ASSERT_TRUE(t.Until([&] { return t.Get("next").Position().y > 1.03f; }, 60));
  EXPECT_EQ(t.Said(), std::vector<std::string>{StageTableRow(3).endLog});
  t.ExpectNoErrors();
  EXPECT_NEAR(t.Get("water").localScale.y, 1, 1e-4);
  EXPECT_NEAR(t.Get("StageCamera").Position().x, 4.8f, 1e-4);
  for (int k = 1; k <= 6; ++k) {
    EXPECT_NEAR(t.Potato(k).Position().x, 10.8f, 1e-4) << k;
    EXPECT_NEAR(t.Potato(k).Position().y, -2.223f, 1e-4) << k;
    EXPECT_EQ(t.Potato(k).sprite->sprite, "washed") << k;
    EXPECT_EQ(t.Potato(k).sprite->collection, "stage3") << k;
    EXPECT_EQ(t.Alpha(t.P(k, "a").c_str()), 0) << k;
  }
  EXPECT_EQ(t.Counter(), 0);
  EXPECT_FALSE(t.BeltRuns());
  for (const char* arrow : {"Arrow1", "Arrow2", "Arrow3", "Arrow4"}) EXPECT_EQ(t.Alpha(arrow), 0);
  for (const char* button : {"button1", "Up", "Down", "button2"}) EXPECT_FALSE(t.Lit(button));
  EXPECT_EQ(t.sounds.plays["machinesound1"], 1);
  EXPECT_EQ(t.sounds.plays["coolsound"], 1);
  EXPECT_EQ(t.sounds.plays["tasksound"], 2);  // the water button and the stop button
  EXPECT_EQ(t.sounds.stops["machinesound"], 0);

  t.Tap("next");
  EXPECT_EQ(gm().sceneNumber, 5);
  EXPECT_EQ(t.world.sceneName(), "loading");
  // Stopped by the Next tap itself, in the frame whose end brought in the loading scene; the
  // dryer's own hum was never stopped.
  EXPECT_EQ(t.sounds.stops["machinesound"], 1);
  EXPECT_EQ(t.sounds.stoppedIn["machinesound"], "stage3");
  EXPECT_EQ(t.sounds.stops.count("machinesound1"), 0u);
}

// At the start every button is off, whatever its look, and the belt and the water stand still;
// the first button lights after 1 s.
TEST(Stage3, ButtonsAreOffUntilTheirStepLightsThem) {
  Stage3 t;
  EXPECT_FALSE(t.BeltRuns());
  EXPECT_FALSE(IsClipPlaying(*t.Get("water").sprite));
  for (const char* button : {"button1", "Up", "Down", "button2"}) {
    EXPECT_FALSE(t.Get(button).tapButton->enabled) << button;
    EXPECT_FALSE(t.Get(button).collider->enabled) << button;
  }
  t.Seconds(0.7);
  for (const char* button : {"button1", "Up", "Down", "button2"}) t.Tap(button);
  EXPECT_EQ(t.sounds.plays.count("tasksound"), 0u);
  EXPECT_EQ(t.Alpha("Arrow1"), 0);
  t.Seconds(0.25);
  EXPECT_TRUE(t.Lit("button1"));
  EXPECT_EQ(t.Alpha("Arrow1"), 1);
  EXPECT_FALSE(t.Lit("Up"));
}

// A second tap while a step runs does nothing: the water fills once, in 8 s after 1.3 s.
TEST(Stage3, TheWaterButtonFillsTheTankOnce) {
  Stage3 t;
  t.TapWhenLit("button1");
  EXPECT_FALSE(t.Lit("button1"));
  EXPECT_TRUE(t.world.IsParticlesPlaying(t.Get("waterP")));
  const float start = t.Get("water").localScale.y;
  t.Seconds(1.2);
  EXPECT_EQ(t.Get("water").localScale.y, start);
  t.Tap("button1");
  t.Seconds(4.3);  // 5.5 s after the tap
  EXPECT_EQ(t.sounds.plays["tasksound"], 1);
  EXPECT_NEAR(t.Get("water").localScale.y, start + (1 - start) * (5.5f - 1.3f) / 8, 0.01f);
  t.Seconds(4.1);
  EXPECT_NEAR(t.Get("water").localScale.y, 1, 1e-4);
  EXPECT_FALSE(t.world.IsParticlesPlaying(t.Get("waterP")));
}

// Both belt passes: the potatoes ride strictly one after another, from p1, with the belt
// running; the seventh run of each pass moves nothing and hands on after 1 s.
TEST(Stage3, BeltPassesMoveOnePotatoAtATimeAndHandOnAfterTheSixth) {
  Stage3 t;
  struct Pass {
    const char* before;  // the button that starts the pass
    float toX;
    const char* after;  // the button lit by the step after the pass
    const char* arrow;  // its arrow, shown by that step
  } passes[] = {{"button1", -2.91f, "Up", "Arrow2"}, {"button2", 10.8f, nullptr, nullptr}};
  for (const Pass& pass : passes) {
    if (!pass.after) {
      t.TapWhenLit("Up");
      t.TapWhenLit("Down");
    }
    t.TapWhenLit(pass.before);
    std::vector<int> arrivals;
    std::vector<Vec3> last(7);
    for (int k = 1; k <= 6; ++k) last[k] = t.Potato(k).Position();
    ASSERT_TRUE(t.Until(
        [&] {
          int moving = 0;
          for (int k = 1; k <= 6; ++k) {
            const Vec3 p = t.Potato(k).Position();
            if (Length(p - last[k]) > 1e-6f) {
              ++moving;
              if (std::abs(p.x - pass.toX) < 1e-4f)
                arrivals.push_back(k);
              else
                EXPECT_TRUE(t.BeltRuns()) << "potato " << k;
            }
            last[k] = p;
          }
          EXPECT_LE(moving, 1);
          return arrivals.size() == 6;
        },
        60));
    EXPECT_EQ(arrivals, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // The sixth is in; its completion runs the pass's step a seventh time.
    t.Frames(2);
    EXPECT_EQ(t.Counter(), 0);
    EXPECT_FALSE(t.BeltRuns());
    if (pass.after) {
      t.Seconds(0.9);
      EXPECT_FALSE(t.Lit(pass.after));
      t.Seconds(0.15);
      EXPECT_TRUE(t.Lit(pass.after));
      EXPECT_EQ(t.Alpha(pass.arrow), 1);
    } else {
      t.Seconds(0.9);
      EXPECT_TRUE(t.Said().empty());
      t.Seconds(0.15);
      EXPECT_EQ(t.Said(), std::vector<std::string>{StageTableRow(3).endLog});
    }
  }
}

// Up and Down swap their looks at once, but Down takes taps only 4.3 s later; meanwhile the
// potatoes tumble, each back and forth between its place and a point of its own in the water,
// until Down stops and hides them where they are.
TEST(Stage3, TheWashRunsUntilDownWhichWaitsForItsTurn) {
  Stage3 t;
  t.TapWhenLit("button1");
  ASSERT_TRUE(t.Until([&] { return t.Lit("Up"); }, 40));
  std::vector<Vec3> places(7);
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(t.Alpha(t.P(k, "a").c_str()), 1) << k;
    places[k] = t.Potato(k, "a").Position();
  }
  t.Tap("Up");
  EXPECT_EQ(t.Alpha("Up"), 0);
  EXPECT_EQ(t.Alpha("Down"), 1);
  EXPECT_TRUE(IsClipPlaying(*t.Get("water").sprite));
  bool moved = false;
  const double upAt = t.world.clock().gameTime;
  for (int frame = 0; t.world.clock().gameTime - upAt < 4.15; ++frame) {
    if (frame % 20 == 0) t.Tap("Down");  // too early: nothing happens
    for (int k = 1; k <= 6; ++k) {
      const Vec3 p = t.Potato(k, "a").Position();
      EXPECT_GE(p.x, -3.75f - 1e-4f);
      EXPECT_LE(p.x, -1.95f + 1e-4f);
      EXPECT_GE(p.y, -2.25f - 1e-4f);
      EXPECT_LE(p.y, -0.65f + 1e-4f);
      moved = moved || Length(p - places[k]) > 0.05f;
    }
    t.Frames(1);
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(t.sounds.plays["tasksound"], 1);
  EXPECT_EQ(t.Alpha("Arrow3"), 0);
  EXPECT_EQ(t.Alpha("Down"), 1);
  ASSERT_TRUE(t.Until([&] { return t.Lit("Down"); }, 1));
  EXPECT_EQ(t.Alpha("Arrow3"), 1);
  t.Tap("Down");
  EXPECT_EQ(t.sounds.plays["tasksound"], 2);
  EXPECT_EQ(t.Alpha("Up"), 1);
  EXPECT_EQ(t.Alpha("Down"), 0);
  EXPECT_FALSE(IsClipPlaying(*t.Get("water").sprite));
  std::vector<Vec3> stopped(7);
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(t.Alpha(t.P(k, "a").c_str()), 0) << k;
    stopped[k] = t.Potato(k, "a").Position();
  }
  t.Seconds(1);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(t.Potato(k, "a").Position(), stopped[k]) << k;
  EXPECT_FALSE(t.Lit("Up"));
  EXPECT_FALSE(t.Lit("Down"));
}

// After the wash the camera pans right, and only once it stands still does the steam button
// light up; the steam then runs and every potato on the belt looks washed at once.
TEST(Stage3, TheCameraPansToTheDryerBeforeTheSteamButtonLights) {
  Stage3 t;
  for (const char* button : {"button1", "Up", "Down"}) t.TapWhenLit(button);
  GameObject& camera = t.Get("StageCamera");
  t.Seconds(0.75);
  EXPECT_EQ(camera.Position().x, 0);
  t.Seconds(1.1);
  EXPECT_NEAR(camera.Position().x, 4.8f * (1.85f - 0.8f) / 2, 0.06f);  // 0.6 s, then 0.2 s
  EXPECT_FALSE(t.Lit("button2"));
  ASSERT_TRUE(t.Until([&] { return t.Lit("button2"); }, 2));
  EXPECT_NEAR(camera.Position().x, 4.8f, 1e-4);
  EXPECT_EQ(t.Alpha("Arrow4"), 1);
  t.Tap("button2");
  EXPECT_TRUE(t.world.IsParticlesPlaying(t.Get("Steam")));
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(t.Potato(k).sprite->sprite, "washed") << k;
  t.Tap("button2");
  t.Seconds(1);
  EXPECT_EQ(t.sounds.plays["coolsound"], 1);
}

// The six potatoes of the first pass are never hidden on their way into the tank: wherever a
// potato's picture meets the water, the tank's frame or the hopper, the potato is drawn in front.
TEST(Stage3, TheFirstPassIsSeenAllTheWayIntoTheTank) {
  Stage3 t;
  t.TapWhenLit("button1");
  const char* const covers[] = {"water", "tank_front", "hopper"};
  std::map<std::string, int> met;
  int hidden = 0;
  std::string firstHidden;
  ASSERT_TRUE(t.Until(
      [&] {
        for (int k = 1; k <= 6; ++k) {
          const std::string p = t.P(k);
          EXPECT_EQ(t.Alpha(p.c_str()), 1) << p;
          for (const char* cover : covers) {
            if (!Overlaps(t.PictureOf(p.c_str()), t.PictureOf(cover))) continue;
            ++met[cover];
            if (t.Potato(k).sprite->sortingOrder > t.Get(cover).sprite->sortingOrder) continue;
            if (hidden++ == 0) firstHidden = p + " behind " + cover;
          }
        }
        return t.Lit("Up");
      },
      60));
  EXPECT_EQ(hidden, 0) << firstHidden;
  for (const char* cover : covers) EXPECT_GT(met[cover], 0) << "the ride passes " << cover;
}

// An RGBA picture read back from a PNG file.
struct Image {
  int w = 0, h = 0;
  std::vector<Uint8> rgba;
  const Uint8* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * w + x) * 4]; }
};

// The frame as the offscreen display draws it.
Image Shot(Display& display, World& world, const std::string& stem) {
  Image img;
  std::string error;
  const std::string path =
      ::testing::TempDir() + "spud_stage3_" + std::to_string(::getpid()) + "_" + stem + ".png";
  EXPECT_TRUE(display.SavePng(world, path, error)) << error;
  SDL_Surface* raw = IMG_Load(path.c_str());
  EXPECT_TRUE(raw) << path;
  if (!raw) return img;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  img.w = rgba->w;
  img.h = rgba->h;
  img.rgba.resize(static_cast<std::size_t>(img.w) * img.h * 4);
  for (int y = 0; y < img.h; ++y)
    std::memcpy(&img.rgba[static_cast<std::size_t>(y) * img.w * 4],
                static_cast<const Uint8*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                static_cast<std::size_t>(img.w) * 4);
  SDL_FreeSurface(rgba);
  std::remove(path.c_str());
  return img;
}

// The end's confetti is paper in toy colours, not a white puff that reads as the dryer's steam:
// of the light pixels it changes on screen (the same frame drawn with and without it), many are
// saturated, and in several hues.
TEST(Stage3, TheEndConfettiIsInColour) {
  Stage3 t;
  for (const char* button : {"button1", "Up", "Down", "button2"}) t.TapWhenLit(button);
  GameObject& confetti = t.Get("Line2");
  ASSERT_TRUE(t.Until([&] { return t.world.IsParticlesPlaying(confetti); }, 60));
  t.Seconds(0.4);  // spread out over the dryer
  DisplayOptions options;
  options.width = 480;
  options.height = 270;
  options.window = false;
  options.sound = false;
  options.assetRoot = SPUD_ASSET_DIR;
  std::string error;
  std::unique_ptr<Display> display = CreateDisplay(options, error);
  ASSERT_TRUE(display) << error;
  const Image with = Shot(*display, t.world, "with");
  confetti.SetActive(false);
  const Image without = Shot(*display, t.world, "without");
  confetti.SetActive(true);
  ASSERT_EQ(with.rgba.size(), without.rgba.size());
  int changed = 0, colourful = 0;  // light pixels only: the ink of outlines is left out
  std::map<int, int> hues;         // sixths of the colour wheel
  for (int y = 0; y < with.h; ++y)
    for (int x = 0; x < with.w; ++x) {
      const Uint8 *a = with.At(x, y), *b = without.At(x, y);
      if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 60) continue;
      const int hi = std::max({a[0], a[1], a[2]}), lo = std::min({a[0], a[1], a[2]});
      if (hi < 100) continue;
      ++changed;
      if (hi - lo < 0.4f * hi) continue;  // grey or white
      ++colourful;
      const float r = a[0], g = a[1], bl = a[2], d = static_cast<float>(hi - lo);
      float h = hi == a[0] ? (g - bl) / d : hi == a[1] ? 2 + (bl - r) / d : 4 + (r - g) / d;
      ++hues[static_cast<int>(std::floor(h < 0 ? h + 6 : h)) % 6];
    }
  ASSERT_GT(changed, 300) << "the confetti is on screen";
  // Outlines blend with the sky at the pieces' edges; white confetti gives almost none.
  EXPECT_GT(colourful, changed / 4) << colourful << " of " << changed;
  int manyHues = 0;
  for (auto& [hue, n] : hues) manyHues += n >= 20;
  EXPECT_GE(manyHues, 3);
}

TEST(Stage3, TheDriverPlaysItFromAScript) {
  const std::string log = ::testing::TempDir() + std::to_string(::getpid()) + "_stage3.log";
  RunResult r = RunSpudworks(std::string("--headless --scene 4 --log '") + log + "' --script '" +
                             SPUD_TEST_DIR + "/scripts/stage3_play.txt'");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(
      r.out.find(
          R"("name":"next","scene":"stage3","active":true,"tag":"Untagged","position":[8.55,1.036,0.0])"),
      std::string::npos)
      << r.out;
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find(" log  Next Button Comes in The Scene 3 ... Washing + Drying "),
            std::string::npos)
      << text.str();
}

TEST(Stage3, PassesItsSceneCheck) {
  RunResult r = RunSpudworks("--check-scenes");
  EXPECT_NE(r.out.find("ok     4 stage3"), std::string::npos) << r.out << r.err;
}

}  // namespace
}  // namespace spud
