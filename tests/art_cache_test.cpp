// The art cache behind the drawing: names resolved once, large pictures in tiles made only as
// they come into view (and none kept for an empty tile, only the painted part of the others),
// mid-sized ones rasterised once and cut into such tiles,
// the textures of a scene that is gone freed at the next load, and the budget in bytes kept.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/object.hpp"
#include "engine/scene.hpp"
#include "engine/sdl/painter.hpp"
#include "engine/sdl/text_sdl.hpp"
#include "engine/sdl/textures.hpp"
#include "engine/world.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

const std::string kFixture = std::string(SPUD_TEST_DIR) + "/fixtures/render_art";

// A software renderer on a 320x180 surface (or one of the size given), the cache and a painter
// over it, and a world whose camera shows six world units of the surface's height (30 pixels
// a unit at 320x180).
struct Canvas {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<ArtCache> art;
  std::unique_ptr<TextCache> text;
  std::unique_ptr<Painter> painter;
  TestWorld t;

  explicit Canvas(long budget = ArtCache::kBudgetBytes, int width = 320, int height = 180) {
    EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    renderer = SDL_CreateSoftwareRenderer(surface);
    art = std::make_unique<ArtCache>(renderer, kFixture, budget);
    text = std::make_unique<TextCache>(renderer, kFixture);
    painter = std::make_unique<Painter>(renderer, *art, *text);
    t.world.screenSize = {static_cast<float>(width), static_cast<float>(height)};
    art->SetLog(&t.log);
  }
  ~Canvas() {
    painter.reset();
    text.reset();
    art.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  // Starts a scene given as the JSON text of its objects (a camera comes first).
  void Start(const std::string& objects) {
    SceneData data;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseSceneText(
        R"({"objects": [{"name": "cam", "camera": {"halfHeight": 3}}, )" + objects + "]}",
        "test.json", t.registry, data, errors))
        << (errors.empty() ? "" : errors[0]);
    t.world.ReplaceScene(data, 0);
    art->KeepOnlyWhatTheSceneUses(t.world);
  }
  // Draws `n` frames of `dt` seconds each.
  void Frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) {
      t.world.Frame(dt, dt);
      painter->DrawWorld(t.world);
      art->EndFrame(t.world.clock().realTime);
    }
  }
  int Textures(const char* collection, const char* sprite) {
    return art->TexturesOf(art->Resolve(collection, sprite));
  }
  // Whether the drawn pixel at (x, y) is the fixtures' blue.
  bool Blue(int x, int y) const {
    const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + 4 * x;
    return p[2] > 200 && p[0] < 40 && p[1] < 40;
  }
};

std::string SpriteObject(const char* name, const char* collection, const char* sprite, float x,
                         float size) {
  return std::string(R"({"name": ")") + name + R"(", "position": [)" + std::to_string(x) +
         R"(, 0], "sprite": {"collection": ")" + collection + R"(", "sprite": ")" + sprite +
         R"(", "size": [)" + std::to_string(size) + ", " + std::to_string(size) + "]}}";
}

TEST(ArtCache, NamesAreResolvedOnceAndAgainOnlyWhenAPictureChanges) {
  Canvas c;
  c.Start(SpriteObject("a", "flat", "red", -2, 1) + ", " + SpriteObject("b", "flat", "blue", 0, 1) +
          ", " + SpriteObject("c", "flat", "red", 2, 1));
  c.Frames(1);
  const long afterFirst = c.art->lookups();
  c.Frames(30);
  EXPECT_EQ(c.art->lookups(), afterFirst) << "thirty frames looked names up again";
  // A sprite cue switches a picture: that sprite's names are resolved once more.
  c.t.Get("b").sprite->sprite = "halves";
  c.Frames(10);
  EXPECT_EQ(c.art->lookups(), afterFirst + 1);
  EXPECT_GT(c.Textures("flat", "halves"), 0);
}

TEST(ArtCache, ALargePictureKeepsOnlyTheTilesInViewThatHoldSomething) {
  Canvas c;
  // 40 units wide at 30 pixels a unit: 1200 pixels, in 254-pixel tiles; the screen shows the
  // middle 320 of them. The green square fills the top-left sixteenth only.
  c.Start(SpriteObject("wide", "flat", "red", 0, 40) + ", " +
          SpriteObject("corner", "tiles", "corner", 15, 40));
  c.Frames(30);
  ArtCache::Level* red = c.art->Get(c.art->Resolve("flat", "red"), 1200);
  ASSERT_NE(red, nullptr);
  ASSERT_FALSE(red->whole());
  const int rows = red->rows;
  const int inView = c.Textures("flat", "red");
  EXPECT_GT(inView, 0);
  EXPECT_LE(inView, 2 * rows) << "tiles out of view were made";
  EXPECT_TRUE(c.art->lastFrameWhole());
  // The view moves a tile's width along it (a camera pan), to as many tiles as before: the
  // tiles it left go within a fifth of a second.
  c.t.Get("wide").localPosition = {-254.0f / 30, 0, 0};
  c.Frames(12);
  EXPECT_EQ(c.Textures("flat", "red"), inView) << "the tiles left behind are kept";
  // Of the corner picture, whose left edge is in view, only the tiles of its green square
  // could hold anything: the clear ones in view keep no texture.
  EXPECT_LE(c.Textures("tiles", "corner"), 1);
}

TEST(ArtCache, ATileKeepsOnlyItsPaintedPartAndDrawsItWhereTheWholeTileWould) {
  // 40 units at 30 pixels a unit: 1200 pixels, whose 75-pixel bar runs down the middle of one
  // column of 254-pixel tiles. Raised 5 units, the picture's rows 660 to 840 are on screen, a
  // boundary between two rows of tiles among them; the bar spans screen columns 122.5 to 197.5.
  Canvas c;
  c.Start(R"({"name": "bar", "position": [0, 5], "sprite": {"collection": "tiles", )"
          R"("sprite": "bar", "size": [40, 40]}})");
  c.Frames(2);
  ArtCache::Level* level = c.art->Get(c.art->Resolve("tiles", "bar"), 1200);
  ASSERT_NE(level, nullptr);
  ASSERT_FALSE(level->whole());
  const int tiles = c.Textures("tiles", "bar");
  EXPECT_GT(tiles, 0);
  EXPECT_LE(tiles, 3) << "only the bar's tiles in view (and at its edge) hold anything";
  // A whole tile's texture is 256 pixels square; the bar's are about 80 pixels wide.
  EXPECT_LE(c.art->bytes(), tiles * 4L * 128 * 256) << "a tile's clear margins were kept";
  // The bar is drawn where it lies in the picture, unbroken across the tiles' seam.
  SDL_RenderFlush(c.renderer);
  auto blue = [&c](int x, int y) { return c.Blue(x, y); };
  for (int y = 0; y < 180; ++y) {
    SCOPED_TRACE(y);
    EXPECT_TRUE(blue(124, y) && blue(160, y) && blue(194, y));
    EXPECT_FALSE(blue(119, y) || blue(210, y));
  }
}

TEST(ArtCache, AMidSizedPictureIsRasterisedOnceAndKeepsOnlyItsPaintedTiles) {
  // A 600-pixel elbow (20 units at 30 pixels a unit), its corner at screen (10, 10): the bar
  // along its top crosses the seam between its first two columns of tiles at screen x 264.
  Canvas c;
  c.Start(R"({"name": "elbow", "position": [5, -7.3333], "sprite": {"collection": "tiles", )"
          R"("sprite": "elbow", "size": [20, 20]}})");
  c.Frames(1);  // the first frame draws it from a coarse stand-in
  const long made = c.art->rasterised();
  c.Frames(1);
  EXPECT_EQ(c.art->rasterised(), made + 1) << "every tile comes from one rasterising";
  ArtCache::Level* level = c.art->Get(c.art->Resolve("tiles", "elbow"), 600);
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(level->cut);
  EXPECT_TRUE(level->ready()) << "tiles out of view are made with the rest";
  // One texture of the elbow's painted box would be 600 pixels square; the tiles hold the
  // corner's tile and the bars' strips beyond it.
  EXPECT_LT(c.art->bytes(), 600L * 600 * 4 / 3) << "the clear inside of the elbow was kept";
  SDL_RenderFlush(c.renderer);
  auto blue = [&c](int x, int y) { return c.Blue(x, y); };
  for (int x = 12; x < 320; ++x) {
    SCOPED_TRACE(x);
    EXPECT_TRUE(blue(x, 14) && blue(x, 40)) << "the top bar, unbroken across the seam";
    EXPECT_TRUE(x < 60 || !blue(x, 60));
  }
  for (int y = 12; y < 180; ++y) EXPECT_TRUE(blue(14, y) && blue(40, y)) << y;
  EXPECT_FALSE(blue(100, 100));
}

TEST(ArtCache, TexturesOfAFinishedSceneGoAtTheNextLoadExceptWhatItUses) {
  Canvas c;
  c.Start(SpriteObject("a", "flat", "red", -2, 1) + ", " + SpriteObject("b", "flat", "blue", 2, 1));
  c.Frames(2);
  EXPECT_GT(c.Textures("flat", "red"), 0);
  EXPECT_GT(c.Textures("flat", "blue"), 0);
  c.Start(SpriteObject("b", "flat", "blue", 2, 1) + ", " +
          SpriteObject("h", "flat", "halves", 0, 1));
  EXPECT_EQ(c.Textures("flat", "red"), 0);
  EXPECT_GT(c.Textures("flat", "blue"), 0);  // the next scene uses it: kept, not made again
  const long made = c.art->rasterised();
  c.Frames(2);
  EXPECT_EQ(c.art->rasterised(), made + 1);  // only halves is new
  // The files' bytes go with their textures: a scene of red alone keeps only red's, and red,
  // read again, draws as before.
  const long three = c.art->fileBytes();
  c.Start(SpriteObject("a", "flat", "red", 0, 1));
  EXPECT_LT(c.art->fileBytes(), three / 2);
  c.Frames(2);
  EXPECT_GT(c.Textures("flat", "red"), 0);
  EXPECT_GT(c.art->fileBytes(), 0);
}

TEST(ArtCache, TheKeptTexturesStayWithinTheBudget) {
  // Room for about two 60-pixel pictures (16 KB each); each frame draws a new one.
  const long budget = 36 * 1024;
  Canvas c(budget);
  const char* pictures[] = {"red", "blue", "halves"};
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    c.Start(SpriteObject("p", "flat", pictures[round % 3], 0, 1.8f + 0.05f * round));
    c.Frames(1);
    EXPECT_LE(c.art->bytes(), budget);
  }
  // What one frame draws stays, even past the budget, until it is no longer drawn.
  c.Start(SpriteObject("a", "flat", "red", -3, 3) + ", " + SpriteObject("b", "flat", "blue", 0, 3) +
          ", " + SpriteObject("h", "flat", "halves", 3, 3));
  c.Frames(3);
  EXPECT_GT(c.art->bytes(), budget);
  EXPECT_EQ(c.Textures("flat", "red") + c.Textures("flat", "blue") + c.Textures("flat", "halves"),
            3);
  c.Start(SpriteObject("b", "flat", "blue", 0, 1));
  c.Frames(1);
  EXPECT_LE(c.art->bytes(), budget);
}

TEST(ArtCache, APictureATweenGrowsKeepsOnlyTheSizeItSettlesAtAndAPulseMakesNoneAgain) {
  Canvas c;
  c.Start(SpriteObject("p", "flat", "red", 0, 1));
  GameObject& p = c.t.Get("p");
  // Grown from a quarter to four times its size in 0.8 s: sixteen sizes, of which only about
  // every other one is rasterised (the one before is drawn while the tween passes through).
  const long before = c.art->rasterised();
  for (int i = 0; i <= 48; ++i) {
    const float s = 0.25f * std::exp2(i / 12.0f);
    p.localScale = {s, s, 1};
    c.Frames(1);
  }
  const int file = c.art->Resolve("flat", "red");
  EXPECT_LE(c.art->TexturesOf(file), 2) << "sizes the tween has left behind are kept";
  EXPECT_LE(c.art->rasterised() - before, 10) << "each size the tween passed was rasterised";
  // A pop-in overshoots and settles: within half a second only the settled size is left, and
  // it is made at its own size.
  p.localScale = {3.4f, 3.4f, 1};
  c.Frames(30);
  EXPECT_EQ(c.art->TexturesOf(file), 1) << "the overshoot's size outlived the pop";
  ArtCache::Level* settled = c.art->Get(file, 3.4f * 30);
  ASSERT_NE(settled, nullptr);
  EXPECT_EQ(settled->tiles[0].state, ArtCache::Tile::Made);
  // A pulse across two sizes keeps both: nothing is rasterised again while it beats.
  c.Frames(2);
  const long made = c.art->rasterised();
  for (int i = 0; i < 40; ++i) {
    const float s = i % 2 ? 4.0f : 3.4f;
    p.localScale = {s, s, 1};
    c.Frames(3);
  }
  EXPECT_LE(c.art->rasterised(), made + 1);
}

TEST(ArtCache, ALargePictureBreathingAcrossASizeStepIsDrawnFromItsLargerSize) {
  // 315 pixels breathing down to 300 and back: two size steps apart, one texture.
  Canvas c;
  c.Start(SpriteObject("p", "flat", "red", 0, 10.5f));
  GameObject& p = c.t.Get("p");
  c.Frames(3);
  const int file = c.art->Resolve("flat", "red");
  const long made = c.art->rasterised();
  for (int i = 0; i < 40; ++i) {
    const float s = i % 2 ? 1.0f : 300.0f / 315;
    p.localScale = {s, s, 1};
    c.Frames(3);
  }
  EXPECT_EQ(c.art->rasterised(), made) << "the smaller size was made";
  EXPECT_EQ(c.art->TexturesOf(file), 1);
  // Shrunk by a fifth it is made again at its own size.
  p.localScale = {0.8f, 0.8f, 1};
  c.Frames(30);
  EXPECT_EQ(c.art->rasterised(), made + 1);
  EXPECT_EQ(c.art->TexturesOf(file), 1);
}

TEST(ArtCache, ALargePictureKeepsNoSizeItsLargerSizeCoversAndMakesNoneForAShortOvershoot) {
  Canvas c;
  c.Start(SpriteObject("p", "flat", "red", 0, 10));
  GameObject& p = c.t.Get("p");
  const int file = c.art->Resolve("flat", "red");
  c.Frames(3);
  // Grown by a fifteenth (300 to 320 pixels) it is made at the new size once that has been
  // wanted a tenth of a second, and the smaller size, which the larger is now drawn for,
  // goes at once rather than a quarter second later.
  p.localScale = {16.0f / 15, 16.0f / 15, 1};
  c.Frames(10);
  EXPECT_EQ(c.art->TexturesOf(file), 1) << "the size it grew from is still kept";
  const long made = c.art->rasterised();
  p.localScale = {1, 1, 1};
  c.Frames(10);
  EXPECT_EQ(c.art->rasterised(), made) << "the size it grew from was made again";

  // A caption 1000 pixels wide (a picture cut into tiles, all in view) winds up for three
  // frames to 1090 pixels (past the size from which pictures are tiled) before it shrinks
  // away: the wind-up is drawn from the settled size and makes nothing.
  Canvas wide(ArtCache::kBudgetBytes, 1280, 720);
  wide.Start(R"({"name": "caption", "sprite": {"collection": "flat", "sprite": "red",
                 "size": [8.33, 2]}})");
  GameObject& caption = wide.t.Get("caption");
  wide.Frames(30);
  const long settled = wide.art->rasterised();
  caption.localScale = {1.09f, 1.09f, 1};
  wide.Frames(3);
  EXPECT_EQ(wide.art->rasterised(), settled) << "the wind-up's size was made";
}

TEST(ArtCache, WhatIsNoLongerDrawnGoesWithinHalfASecondAndAClipsFramesStay) {
  // The same seconds at 60 and at 120 frames a second: ages are counted in time.
  for (const int hz : {60, 120}) {
    SCOPED_TRACE(hz);
    const float dt = 1.0f / static_cast<float>(hz);
    Canvas c;
    // q plays a slow two-frame clip: each of its pictures is away 0.6 s at a time.
    c.Start(SpriteObject("p", "flat", "red", 0, 2) +
            R"(, {"name": "q", "position": [2, 0], "sprite": {"collection": "flat", )"
            R"("sprite": "halves", "size": [2, 2], "defaultClip": "flip", "clips": )"
            R"({"flip": {"frames": ["halves", "blue"], "fps": 1.6667, "loop": true}}}})");
    c.Frames(hz * 3 / 5 + 2, dt);
    const long made = c.art->rasterised();
    c.Frames(hz * 6, dt);
    EXPECT_EQ(c.art->rasterised(), made) << "a frame of the clip was made again";
    // p leaves the view (a camera pan): its texture goes within half a second, though the
    // budget has room for it.
    c.t.Get("p").localPosition = {100, 0, 0};
    c.Frames(hz * 3 / 10, dt);
    EXPECT_GT(c.Textures("flat", "red"), 0) << "gone at once";
    c.Frames(hz * 3 / 10, dt);
    EXPECT_EQ(c.Textures("flat", "red"), 0);
    EXPECT_GT(c.Textures("flat", "halves") + c.Textures("flat", "blue"), 1);
  }
}

TEST(ArtCache, PicturesAreRasterisedNearTheSizeTheyAreDrawnAt) {
  struct Case {
    float pixels;  // drawn size of the longer side
    float over;    // at most this much larger (a quarter octave for small ones, then finer)
  };
  for (const Case k : {Case{100, 1.19f}, Case{270, 1.05f}, Case{520, 1.05f}, Case{1500, 1.05f}}) {
    SCOPED_TRACE(k.pixels);
    Canvas c;
    ArtCache::Level* level = c.art->Get(c.art->Resolve("flat", "red"), k.pixels);
    ASSERT_NE(level, nullptr);
    EXPECT_GE(level->w, k.pixels);
    EXPECT_LE(level->w, k.pixels * k.over);
  }
}

TEST(ArtCache, ASoftBackdropOfHalfDetailTakesAQuarterOfTheTextureBytes) {
  // A 4-unit picture at 30 pixels a unit is 120 pixels on screen: at detail 0.5 it is
  // rasterised at about 60 and drawn over the same 120 pixels.
  auto bytesAt = [](const char* detail) {
    Canvas c;
    c.Start(std::string(R"({"name": "sky", "sprite": {"collection": "flat", "sprite": "red", )") +
            R"("size": [4, 4], "detail": )" + detail + "}}");
    c.Frames(2);
    return c.art->bytes();
  };
  const long full = bytesAt("1"), half = bytesAt("0.5");
  ASSERT_GT(half, 0);
  EXPECT_GE(full, 3 * half);
  EXPECT_LE(full, 5 * half);
}

}  // namespace
}  // namespace spud
