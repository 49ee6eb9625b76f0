// What the player sees: drawing through the offscreen display (placement, sorting, turns,
// mirroring, fading, scrolling, the camera), the showcase scene against its reference
// pictures, the art check, and clips and particles stepped without a display.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/driver.hpp"
#include "engine/animation.hpp"
#include "engine/art.hpp"
#include "engine/display.hpp"
#include "engine/particles.hpp"
#include "engine/scene.hpp"
#include "engine/sdl/textures.hpp"
#include "engine/world.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

// These fixtures bring their own collections and a build list that names a scene with missing art,
// so most tests below don't depend on the game's pictures.
const std::string kFixture = std::string(SPUD_TEST_DIR) + "/fixtures/render_art";
const std::string kAssets = SPUD_ASSET_DIR;

// An RGBA picture read back from a PNG file.
struct Image {
  int w = 0, h = 0;
  std::vector<Uint8> rgba;
  // Rows run from the top with four bytes a pixel: in a 320 pixel wide picture (160, 90) starts at
  // byte (90 * 320 + 160) * 4 = 115840. Nothing checks the range, so x and y must lie inside the
  // picture.
  const Uint8* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * w + x) * 4]; }
};

// Converts whatever format the file has to bytes in the order red, green, blue, alpha, which the
// comparisons below index directly. On failure it returns false and leaves `out` as it was.
bool ReadPng(const std::string& path, Image& out) {
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) return false;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) return false;
  out.w = s->w;
  out.h = s->h;
  out.rgba.resize(static_cast<std::size_t>(s->w) * s->h * 4);
  // Copied row by row because a surface's pitch may be wider than w * 4 bytes, while `rgba` has no
  // padding between rows.
  for (int y = 0; y < s->h; ++y)
    std::memcpy(&out.rgba[static_cast<std::size_t>(y) * s->w * 4],
                static_cast<const Uint8*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch,
                static_cast<std::size_t>(s->w) * 4);
  SDL_FreeSurface(s);
  return true;
}

// The process id keeps test processes running side by side from overwriting each other's pictures.
// Within one process the same stem gives the same path, so callers remove the file once it is
// read.
std::string TempPng(const std::string& stem) {
  return ::testing::TempDir() + "spud_render_" + std::to_string(::getpid()) + "_" + stem + ".png";
}

// A world with every class of the game and an offscreen display of the given size.
struct Screen {
  // The order of the members matters: `world` is built from the four above it, and `display`,
  // declared last, is destroyed first.
  Registry registry;
  Log log;
  Random random{7};
  Platform platform;
  World world{registry, log, random, platform};
  std::unique_ptr<Display> display;

  // The classes are registered before Start can parse a scene against the registry. A display that
  // can't be made fails the test here but doesn't stop it, so Shot tests `display` again before
  // using it.
  Screen(const std::string& assetRoot, int w, int h) {
    RegisterGameClasses(registry);
    world.assetRoot = assetRoot;
    DisplayOptions o;
    o.width = w;
    o.height = h;
    o.window = false;
    o.sound = false;
    o.assetRoot = assetRoot;
    std::string error;
    display = CreateDisplay(o, error);
    EXPECT_TRUE(display) << error;
    if (display) world.SetPresenter(&display->presenter());
  }
  // This body runs before the members are destroyed, so the world lets go of the presenter while
  // the display that owns it still exists.
  ~Screen() { world.SetPresenter(nullptr); }

  // Starts a scene given as the JSON text of its objects.
  void Start(const std::string& objects) {
    SceneData data;
    std::vector<std::string> errors;
    // An ASSERT in a helper leaves just the helper: the test is marked failed but goes on with the
    // world it had.
    ASSERT_TRUE(
        ParseSceneText("{\"objects\": [" + objects + "]}", "test.json", registry, data, errors))
        << (errors.empty() ? "" : errors[0]);
    world.ReplaceScene(data, 0);
  }
  void Frames(int n) {
    // A fixed step makes the pictures independent of the machine's speed: n frames are n / 60
    // seconds of play.
    for (int i = 0; i < n; ++i) world.Frame(1.0f / 60, 1.0f / 60);
  }
  Image Shot(const std::string& stem) {
    Image img;
    std::string error;
    const std::string path = TempPng(stem);
    // EXPECT rather than ASSERT, as a function that returns a value can't use ASSERT. A failed
    // shot therefore comes back as an empty image with w and h 0.
    EXPECT_TRUE(display && display->SavePng(world, path, error)) << error;
    EXPECT_TRUE(ReadPng(path, img)) << path;
    std::remove(path.c_str());
    return img;
  }
};

// ---- Drawing, on a 320x180 screen: 30 pixels a world unit, the centre at (160, 90) ----

struct PixelProbe {
  // Pixels count down from the top while world y goes up: world (2, 1) is pixel (160 + 2 * 30, 90
  // - 1 * 30) = (220, 60).
  int x, y;
  char colour;  // 'r' red, 'b' blue, 'g' the green background, 'h' half red over green
};

struct DrawCase {
  const char* name;
  // JSON text put after the camera object and a comma, so it may hold several objects but must not
  // begin or end with a comma.
  const char* objects;
  std::vector<PixelProbe> probes;
};

// A channel must be less than 40 away from its target. The four colours lie at least 127 apart in
// some channel, so no pixel can match two letters. Alpha is not looked at, and an unknown letter
// matches nothing.
bool Looks(const Uint8* p, char colour) {
  auto near = [&](int r, int g, int b) {
    return std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40;
  };
  switch (colour) {
    case 'r':
      return near(255, 0, 0);
    case 'b':
      return near(0, 0, 255);
    case 'g':
      return near(0, 255, 0);
    case 'h':
      return near(128, 128, 0);
  }
  return false;
}

// The green clear colour is what a probe reads where no sprite was drawn, so 'g' proves absence as
// firmly as 'r' or 'b' proves presence.
const char* kCamera = R"({"name": "cam", "camera": {"clearColor": [0, 1, 0]}})";

// Probes sit a few pixels either side of the expected edge. The 2 unit square covers x 130 to 190,
// so 185 is red and 200 green. Turned 60 degrees about y its width halves (cos 60 = 0.5) to 145 to
// 175, so 170 is in and 182 out. Turned 45 degrees about z its corners reach 42 pixels from the
// centre: (160, 128) is 38 down and inside, while (187, 63) is past the slanted side.
TEST(Render, DrawsSpritesWhereTheTransformPutsThem) {
  // More of the sums: the mirrored 14 unit strip is 420 pixels wide around x 280, so it starts at
  // 70 and runs off the right edge. Under the mirrored parent a child at x 2 lands at -2, pixel
  // 100. The scrolling and tiled strips cover x 100 to 220; the scrolling one changes colour at
  // 160, while the tiled one is expected to repeat every 60 pixels.
  const std::vector<DrawCase> cases = {
      {"a square of 2 units at the centre",
       R"({"name": "s", "sprite": {"collection": "flat", "sprite": "red", "size": [2, 2]}})",
       {{160, 90, 'r'}, {185, 90, 'r'}, {200, 90, 'g'}, {160, 125, 'g'}}},
      {"moved and scaled",
       R"({"name": "s", "position": [2, 1], "scale": [0.5, 0.5], "sprite": {"collection": "flat", "sprite": "red", "size": [2, 2]}})",
       {{220, 60, 'r'}, {240, 60, 'g'}, {160, 90, 'g'}}},
      {"a higher sorting order is in front",
       R"({"name": "a", "sprite": {"collection": "flat", "sprite": "blue", "size": [2, 2], "order": 1}},
         {"name": "b", "sprite": {"collection": "flat", "sprite": "red", "size": [2, 2], "order": 0}})",
       {{160, 90, 'b'}}},
      {"with equal orders the later object is in front",
       R"({"name": "a", "sprite": {"collection": "flat", "sprite": "blue", "size": [2, 2]}},
         {"name": "b", "sprite": {"collection": "flat", "sprite": "red", "size": [2, 2]}})",
       {{160, 90, 'r'}}},
      {"mirrored and running past the screen's edge (SDL's software renderer once crashed here)",
       R"({"name": "s", "position": [4, 0], "scale": [-1, 1], "sprite": {"collection": "flat", "sprite": "red", "size": [14, 2]}})",
       {{160, 90, 'r'}, {315, 90, 'r'}, {20, 90, 'g'}}},
      {"alpha 0 hides",
       R"({"name": "s", "sprite": {"collection": "flat", "sprite": "red", "size": [2, 2], "color": [1, 1, 1, 0]}})",
       {{160, 90, 'g'}}},
      {"alpha fades",
       R"({"name": "s", "sprite": {"collection": "flat", "sprite": "red", "size": [2, 2], "color": [1, 1, 1, 0.5]}})",
       {{160, 90, 'h'}}},
      {"an inactive parent hides its children",
       R"({"name": "p", "active": false, "children": [{"name": "s", "sprite": {"collection": "flat", "sprite": "red", "size": [2, 2]}}]})",
       {{160, 90, 'g'}}},
      {"a turn about y foreshortens the width",
       R"({"name": "s", "rotation": [0, 60, 0], "sprite": {"collection": "flat", "sprite": "red", "size": [2, 2]}})",
       {{160, 90, 'r'}, {170, 90, 'r'}, {182, 90, 'g'}, {160, 115, 'r'}}},
      {"a turn about x foreshortens the height",
       R"({"name": "s", "rotation": [60, 0, 0], "sprite": {"collection": "flat", "sprite": "red", "size": [2, 2]}})",
       {{160, 90, 'r'}, {160, 100, 'r'}, {160, 112, 'g'}, {185, 90, 'r'}}},
      {"a turn about z by 45 degrees stands the square on a corner",
       R"({"name": "s", "rotation": [0, 0, 45], "sprite": {"collection": "flat", "sprite": "red", "size": [2, 2]}})",
       {{160, 90, 'r'}, {160, 128, 'r'}, {187, 63, 'g'}}},
      {"an unmirrored picture has red on the left",
       R"({"name": "s", "sprite": {"collection": "flat", "sprite": "halves", "size": [2, 2]}})",
       {{145, 90, 'r'}, {175, 90, 'b'}}},
      {"a negative scale mirrors",
       R"({"name": "s", "scale": [-1, 1], "sprite": {"collection": "flat", "sprite": "halves", "size": [2, 2]}})",
       {{145, 90, 'b'}, {175, 90, 'r'}}},
      {"a mirrored parent mirrors where its child stands",
       R"({"name": "p", "scale": [-1, 1], "children": [{"name": "s", "position": [2, 0], "sprite": {"collection": "flat", "sprite": "red", "size": [1, 1]}}]})",
       {{100, 90, 'r'}, {220, 90, 'g'}}},
      {"the camera's position pans the view",
       R"({"name": "s", "sprite": {"collection": "flat", "sprite": "red", "size": [1, 1]}})",
       {{160, 90, 'r'}}},
      {"a scrolling strip at offset 0 starts with its left side",
       R"({"name": "s", "scroll": {"collection": "flat", "sprite": "halves", "size": [4, 2]}})",
       {{115, 90, 'r'}, {205, 90, 'b'}}},
      {"a scrolling strip at offset 0.5 has wrapped half round",
       R"({"name": "s", "scroll": {"collection": "flat", "sprite": "halves", "size": [4, 2], "offset": [0.5, 0]}})",
       {{115, 90, 'b'}, {205, 90, 'r'}}},
      {"a tiled sprite repeats its picture",
       R"({"name": "s", "sprite": {"collection": "flat", "sprite": "halves", "size": [4, 2], "tiled": true}})",
       {{115, 90, 'r'}, {145, 90, 'b'}, {175, 90, 'r'}, {205, 90, 'b'}}},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world and display for each case, so nothing drawn or moved in one can affect the next.
    Screen s(kFixture, 320, 180);
    s.Start(std::string(kCamera) + ", " + c.objects);
    // Picked out by its name, so this text and the one in the table have to stay identical for the
    // move to happen.
    if (std::string(c.name) == "the camera's position pans the view") {
      // The sprite stays at the origin; the camera moves 2 units left of it.
      s.world.FindQuiet("s")->localPosition = {-2, 0, 0};
      // Sprite and camera now both stand at x -2, which puts the sprite back at the centre. If the
      // camera's position were ignored it would be drawn at pixel 100 and the probe at 160 would
      // read green.
      s.world.FindQuiet("cam")->localPosition = {-2, 0, 0};
    }
    const Image img = s.Shot("draw");
    // At doesn't check its range, so a failed or wrongly sized shot has to end the test before the
    // probes.
    ASSERT_EQ(img.w, 320);
    ASSERT_EQ(img.h, 180);
    for (const PixelProbe& p : c.probes) {
      const Uint8* px = img.At(p.x, p.y);
      EXPECT_TRUE(Looks(px, p.colour))
          << "pixel (" << p.x << ", " << p.y << ") is " << int(px[0]) << "," << int(px[1]) << ","
          << int(px[2]) << ", expected " << p.colour;
    }
  }
}

TEST(Render, ATallerScreenShowsTheWholeDesignAreaAndBackdropsReachItsEdges) {
  // At 4:3 (240x180) the 16:9 design area, 10.67 x 6 units, fills the width: 22.5 pixels a
  // unit, with a band of 1 unit (22 pixels) above and below it.
  struct Case {
    const char* extend;
    // The expected colours at three points: one in the band above the design area, one at its left
    // edge and one in the band below. Red means the sky reaches there, green that the clear colour
    // shows.
    char top, middleLeft, bottom;  // at (120, 8), (2, 90), (120, 172)
  };
  for (const Case c : {Case{"", 'g', 'r', 'g'}, Case{"up", 'r', 'r', 'g'},
                       Case{"down", 'g', 'r', 'r'}, Case{"both", 'r', 'r', 'r'}}) {
    SCOPED_TRACE(c.extend);
    Screen s(kFixture, 240, 180);
    // With an empty case the key is left out altogether, which tests the default rather than an
    // empty value.
    const std::string extend =
        *c.extend ? std::string(R"("extend": ")") + c.extend + R"(", )" : std::string();
    s.Start(std::string(kCamera) + R"(, {"name": "sky", "sprite": {)" + extend +
            R"("collection": "flat", "sprite": "red", "size": [10.67, 6]}})");
    const Image img = s.Shot("tall");
    // The sky itself is 6 * 22.5 = 135 pixels high, from about y 22 to 157, so y 8 and y 172 turn
    // red only if it has been extended that way.
    EXPECT_TRUE(Looks(img.At(120, 8), c.top));
    EXPECT_TRUE(Looks(img.At(2, 90), c.middleLeft));
    EXPECT_TRUE(Looks(img.At(120, 172), c.bottom));
  }
}

TEST(Render, ADisarmedButtonIsDrawnDimmedAndAnArmedOneBreathes) {
  Screen s(kFixture, 320, 180);
  s.Start(kCamera);
  for (const bool armed : {true, false}) {
    GameObject& o = s.world.CreateObject(armed ? "armed" : "disarmed");
    // 2 units either side of the centre puts the 60 pixel squares at x 70 to 130 (armed) and 190
    // to 250 (disarmed).
    o.localPosition = {armed ? -2.0f : 2.0f, 0, 0};
    o.sprite = std::make_unique<Sprite>();
    o.sprite->collection = "flat";
    o.sprite->sprite = "red";
    o.sprite->size = {2, 2};
    o.collider = std::make_unique<BoxCollider>();
    o.collider->size = {2, 2};
    o.tapButton = std::make_unique<TapButton>();
    o.tapButton->enabled = armed;
  }
  s.Frames(21);  // 0.35 s: a quarter of the breath in, the armed one 4% over its 60 pixels
  const Image img = s.Shot("live");
  const Uint8* dim = img.At(220, 90);
  EXPECT_TRUE(Looks(img.At(100, 90), 'r'));
  EXPECT_NEAR(dim[0], 153, 12);  // red darkened to 60%
  // Shows that the button is darkened and not faded: red at 60% opacity over the green background
  // would leave about 102 in the green channel.
  EXPECT_LT(dim[1], 20);
  // 4% of 60 pixels is 2.4, or 1.2 on either side, so the armed square's left edge moves from 70
  // to about 68.8 and takes in pixel 69. The disarmed one still starts at 190, which leaves 189
  // green.
  EXPECT_TRUE(Looks(img.At(69, 90), 'r')) << "the armed one has grown past its edge";
  EXPECT_TRUE(Looks(img.At(189, 90), 'g')) << "the disarmed one has not";
}

TEST(Render, ScreenSizeFollowsTheDisplayAndUiScalesWithIt) {
  Screen s(kFixture, 640, 360);
  s.Start(
      std::string(kCamera) +
      R"(, {"name": "bar", "fillImage": {"rect": [0, 0, 640, 360], "fill": 0.5, "color": [1, 0, 0], "backColor": [0, 0, 1]}})");
  const Image img = s.Shot("ui");
  EXPECT_EQ(s.world.screenSize.x, 640);
  EXPECT_EQ(s.world.screenSize.y, 360);
  // The bar covers the top-left quarter of the 1280x720 reference: filled on its left half.
  EXPECT_TRUE(Looks(img.At(80, 90), 'r'));
  // On this half-size screen the bar's 640x360 becomes 320x180 pixels, and a fill of 0.5 ends at x
  // 160. So 80 has the fill colour, 240 the back colour, and (480, 270) lies outside the bar.
  EXPECT_TRUE(Looks(img.At(240, 90), 'b'));
  EXPECT_TRUE(Looks(img.At(480, 270), 'g'));
}

// Draws what a test asks through the canvas.
class TestOverlay : public Overlay {
 public:
  void Draw(Canvas& c) override {
    // Kept so that the test can check after the shot which size the canvas reported.
    size = c.size();
    // With a corner radius of 12 the top-left arc is centred on (192, 12). Pixel (182, 2) is about
    // 14 away from it, so the test expects the world to show through there.
    c.FillRect(180, 0, 100, 60, {1, 0, 0, 1}, 12);
    c.Image("flat", "blue", 20, 0, 60, 60);
    c.Text("Hi", 120, 100, 40, {1, 1, 1, 1});
  }
  Vec2 size;
};

TEST(Render, OverlaysDrawOverTheWorldThroughTheCanvas) {
  Screen s(kFixture, 320, 180);
  // At 20 units, 600 pixels, the picture fills the screen, red left of x 160 and blue right of it.
  // Its order of 100 shows that overlays come out in front even of a high sorting order.
  s.Start(
      std::string(kCamera) +
      R"(, {"name": "s", "sprite": {"collection": "flat", "sprite": "halves", "size": [20, 20], "order": 100}})");
  TestOverlay overlay;
  s.display->AddOverlay(&overlay);
  Image img = s.Shot("overlay");
  EXPECT_EQ(overlay.size, (Vec2{320, 180}));
  EXPECT_TRUE(Looks(img.At(230, 30), 'r'));  // the rectangle, over the world's blue half
  EXPECT_TRUE(Looks(img.At(50, 30), 'b'));   // the picture, over the world's red half
  EXPECT_TRUE(Looks(img.At(182, 2), 'b'));   // outside the rounded corner: the world's blue
  int light = 0;                             // the letters: white pixels in their box
  // The world behind the letters is pure red or blue, both without green, so a strong green
  // channel marks the white text.
  for (int y = 100; y < 140; ++y)
    for (int x = 120; x < 170; ++x) light += img.At(x, y)[1] > 200;
  EXPECT_GT(light, 30);
  // Taken out while `overlay` still exists: it is declared after `s`, so it is destroyed before
  // the display is.
  s.display->RemoveOverlay(&overlay);
  img = s.Shot("overlay2");
  EXPECT_TRUE(Looks(img.At(50, 30), 'r'));  // the world's red half again
  EXPECT_TRUE(Looks(img.At(230, 30), 'b'));
  // This point lies in the box where the letters were, so red here means the text has gone as
  // well.
  EXPECT_TRUE(Looks(img.At(140, 120), 'r'));
}

// ---- The showcase against its reference pictures ----

// Pixels differing by more than this in any channel count as different.
constexpr int kChannelTolerance = 48;
// At most this share of pixels may differ, and the mean difference must stay small.
constexpr double kDifferentShare = 0.005;
// Taken over the three colour channels. It catches a slight change everywhere that the share
// misses: a picture 10 brighter throughout has no pixel over the tolerance of 48, yet its mean of
// 10 fails.
constexpr double kMeanTolerance = 1.5;

// With SPUD_UPDATE_GOLDEN set to exactly "1" the shot replaces the reference and nothing is
// compared. Otherwise both pictures are read and held to the two limits above. A failed ASSERT in
// here returns to the caller, which still checks the log and removes the shot.
void CompareWithGolden(const std::string& shot, const std::string& golden) {
  const char* update = std::getenv("SPUD_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::ifstream in(shot, std::ios::binary);
    std::ofstream out(golden, std::ios::binary);
    out << in.rdbuf();
    // Streaming a buffer that yields no bytes sets the fail bit, so a missing or empty shot is
    // caught here as well as a reference that can't be written.
    ASSERT_TRUE(out.good()) << "cannot write " << golden;
    std::cout << "updated " << golden << "\n";
    return;
  }
  Image a, b;
  ASSERT_TRUE(ReadPng(shot, a)) << shot;
  ASSERT_TRUE(ReadPng(golden, b)) << "no reference picture " << golden
                                  << " (make it with SPUD_UPDATE_GOLDEN=1, see docs/art.md)";
  // Equal sizes are needed before the loop, which uses one index for both pictures.
  ASSERT_EQ(a.w, b.w);
  ASSERT_EQ(a.h, b.h);
  std::size_t different = 0;
  double sum = 0;
  for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
    // The largest channel difference decides, so a pixel counts once however many of its channels
    // are off. For the 1280x720 picture the share allows 921600 * 0.005 = 4608 such pixels.
    int worst = 0;
    for (int k = 0; k < 3; ++k) {
      const int d = std::abs(a.rgba[i + k] - b.rgba[i + k]);
      worst = std::max(worst, d);
      sum += d;
    }
    if (worst > kChannelTolerance) ++different;
  }
  const double pixels = static_cast<double>(a.w) * a.h;
  EXPECT_LE(different / pixels, kDifferentShare) << different << " pixels differ from " << golden;
  EXPECT_LE(sum / (pixels * 3), kMeanTolerance) << "mean difference from " << golden;
}

TEST(Render, ShowcaseLooksLikeItsReferencePictures) {
  struct Shot {
    int w, h;
    double seconds;
    const char* golden;
  };
  for (const Shot& shot : {Shot{1280, 720, 0.5, "showcase_1280_0.5s.png"},
                           Shot{640, 360, 1.5, "showcase_640_1.5s.png"}}) {
    SCOPED_TRACE(shot.golden);
    Screen s(kAssets, shot.w, shot.h);
    BuildList build;
    std::string error;
    ASSERT_TRUE(LoadBuildList(kAssets + "/scenes/build.json", build, error)) << error;
    // The build list has to be in place first, as the scene is loaded by its index in that list.
    s.world.SetBuild(build);
    ASSERT_TRUE(s.world.LoadSceneNow(build.IndexOf("showcase")));
    // Gives 30 frames for 0.5 seconds and 90 for 1.5. Rounding keeps a product that falls just
    // short of a whole number from losing a frame.
    s.Frames(static_cast<int>(std::lround(shot.seconds * 60)));
    const std::string path = TempPng(shot.golden);
    ASSERT_TRUE(s.display->SavePng(s.world, path, error)) << error;
    CompareWithGolden(path, std::string(SPUD_TEST_DIR) + "/golden/" + shot.golden);
    // A picture within the limits is not enough: an error logged while the scene ran fails the
    // test too.
    for (auto& line : s.log.lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    std::remove(path.c_str());
  }
}

// The width of what a draw of the picture at `pixels` shows, tile by tile as the painter asks
// for it: the picture's own width when every tile is made, else the coarse stand-in's.
int DrawnWidth(ArtCache& art, const char* sprite, float pixels) {
  ArtCache::Level* level = art.Get(art.Resolve("flat", sprite), pixels);
  if (!level) return 0;
  int width = level->w;
  for (int row = 0; row < level->rows; ++row)
    for (int col = 0; col < level->cols; ++col) {
      // Asks for the piece before looking at the tile's state, so a tile made by this very request
      // counts as made. Tiles are stored row by row, and for one not yet made the width of the
      // texture handed out in its place replaces the level's.
      const ArtPiece piece = art.Piece(*level, col, row);
      if (level->tiles[static_cast<std::size_t>(row * level->cols + col)].state !=
          ArtCache::Tile::Made)
        SDL_QueryTexture(piece.texture, nullptr, nullptr, &width, nullptr);
    }
  return width;
}

TEST(Render, LargePicturesWaitForAFrameWithTimeForThem) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // The tiny surface is there to give the renderer a target. The test reads texture widths and
  // draws nothing.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  {
    // The inner braces end the cache before the renderer is destroyed, because SDL_DestroyRenderer
    // frees the textures that belong to it.
    ArtCache art(renderer, kFixture);
    double now = 0;  // 60 frames a second
    // The first frame: small pictures are made at once, and a screen-filling one stands in
    // coarse, so the frame is quick.
    EXPECT_GE(DrawnWidth(art, "blue", 100), 100);
    EXPECT_LT(DrawnWidth(art, "red", 2000), 600);
    art.EndFrame(now += 1.0 / 60);
    EXPECT_FALSE(art.lastFrameWhole());
    // The next frames make it in full, and a second large one waits for frames after.
    int frames = 0;
    while (DrawnWidth(art, "red", 2000) < 2000 && frames < 12) {
      EXPECT_LT(DrawnWidth(art, "blue", 1800), 1800);
      art.EndFrame(now += 1.0 / 60);
      ++frames;
    }
    EXPECT_GE(DrawnWidth(art, "red", 2000), 2000);
    EXPECT_LT(frames, 12);
    // Both are drawn every frame, as a scene would draw them.
    while ((DrawnWidth(art, "red", 2000) < 2000) + (DrawnWidth(art, "blue", 1800) < 1800) &&
           frames < 24) {
      // The condition adds its two tests instead of joining them with ||, which would skip the
      // request for blue while red is unfinished. `frames` carries on from the first loop, so 24
      // is the limit for both together.
      art.EndFrame(now += 1.0 / 60);
      ++frames;
    }
    EXPECT_GE(DrawnWidth(art, "red", 2000), 2000);
    EXPECT_GE(DrawnWidth(art, "blue", 1800), 1800);
    art.EndFrame(now += 1.0 / 60);
    EXPECT_TRUE(art.lastFrameWhole());
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

TEST(Render, CommandLineScreenshotWritesThePictureAtTheAskedSize) {
  struct Case {
    const char* size;  // --size, or empty for the default
    int w, h;
  };
  for (const Case c :
       {Case{"", 1280, 720}, Case{"1024x768", 1024, 768}, Case{"2400x1080", 2400, 1080}}) {
    SCOPED_TRACE(c.size);
    const std::string path = TempPng("cli");
    // Left empty for the first case, so that the driver's own default size is what gets tested.
    const std::string size = *c.size ? std::string(" --size ") + c.size : "";
    const RunResult r = RunSpudworks("--headless --scene showcase --seconds 0.2" + size +
                                     " --screenshot '" + path + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    Image img;
    ASSERT_TRUE(ReadPng(path, img));
    EXPECT_EQ(img.w, c.w);
    EXPECT_EQ(img.h, c.h);
    std::remove(path.c_str());
  }
}

// ---- The art check ----

TEST(Render, MissingArtGivesAnErrorNamingIt) {
  struct Case {
    const char* sprite;
    const char* expected;
  };
  // In turn: a listed sprite whose file is absent, a name the collection doesn't list, an absent
  // collection, a malformed one, a clip frame that isn't listed, and a sprite without a
  // collection.
  const std::vector<Case> cases = {
      {R"("collection": "flat", "sprite": "ghost")",
       "art file " SPUD_TEST_DIR "/fixtures/render_art/art/flat/ghost.svg"},
      {R"("collection": "flat", "sprite": "nobody")",
       "sprite \"nobody\" is not in collection \"flat\""},
      {R"("collection": "nowhere", "sprite": "red")", "sprite collection \"nowhere\" is missing"},
      {R"("collection": "broken", "sprite": "red")", "broken.json: expected an object"},
      {R"("collection": "flat", "sprite": "red", "clips": {"walk": {"frames": ["red", "gone"]}})",
       "sprite \"gone\" is not in collection \"flat\""},
      {R"("sprite": "red")", "sprite \"red\" needs a collection"},
  };
  // Stays without the game's classes, since the scenes here use nothing but plain components.
  Registry registry;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sprite);
    SceneData data;
    std::vector<std::string> errors;
    const std::string text =
        std::string(R"({"objects": [{"name": "haunt", "sprite": {)") + c.sprite + "}}]}";
    // Parsing accepts missing art and adds no errors; finding it is CheckSceneArt's job. That is
    // why the same vector must hold exactly one entry after the check.
    ASSERT_TRUE(ParseSceneText(text, "ghost.json", registry, data, errors));
    EXPECT_FALSE(CheckSceneArt(data, kFixture, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("ghost.json: object \"haunt\": sprite"), std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
  }
  // Particle sprites, scrolling strips and UI pictures are checked too; plain shapes pass.
  SceneData data;
  std::vector<std::string> errors;
  ASSERT_TRUE(ParseSceneText(R"({"objects": [
      {"name": "p", "particles": {"shape": "flat/ghost"}},
      {"name": "q", "particles": {"shape": "star"}},
      {"name": "r", "particles": {"shape": "blob"}},
      {"name": "s", "scroll": {"collection": "flat", "sprite": "nobody"}},
      {"name": "u", "fillImage": {"collection": "nowhere", "sprite": "red"}}]})",
                             "fx.json", registry, data, errors));
  EXPECT_FALSE(CheckSceneArt(data, kFixture, errors));
  // Five objects but four errors, in the order of the objects: "star" is a known plain shape. The
  // count is asserted because the lines below index the errors.
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_NE(errors[0].find("\"p\": particles: shape: art file"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("\"r\": particles: shape: unknown shape \"blob\""), std::string::npos)
      << errors[1];
  EXPECT_NE(errors[2].find("\"s\": scroll: sprite \"nobody\""), std::string::npos) << errors[2];
  EXPECT_NE(errors[3].find("\"u\": fillImage: sprite collection \"nowhere\""), std::string::npos)
      << errors[3];
}

TEST(Render, SceneWithMissingArtIsNotStarted) {
  TestWorld t;
  t.world.assetRoot = kFixture;
  BuildList build;
  std::string error;
  ASSERT_TRUE(LoadBuildList(kFixture + "/scenes/build.json", build, error)) << error;
  t.world.SetBuild(build);
  EXPECT_FALSE(t.world.LoadSceneNow(0));
  // The refused scene has left none of its objects in the world.
  EXPECT_EQ(t.world.FindQuiet("haunt"), nullptr);
  const auto lines = t.Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_NE(lines[0].find("flat/ghost.svg"), std::string::npos) << lines[0];
  EXPECT_EQ(lines.back(), "Scene \"ghost\" was not started");
  // The driver's scene check names it too.
  const RunResult r = RunSpudworks("--check-scenes --assets '" + kFixture + "'");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("flat/ghost.svg"), std::string::npos) << r.err;
}

// ---- Clips and particles without a display ----

TEST(Render, ClipsAdvanceInGameTime) {
  TestWorld t;
  SceneData data;
  std::vector<std::string> errors;
  ASSERT_TRUE(ParseSceneText(R"({"objects": [
      {"name": "man", "sprite": {"sprite": "a", "defaultClip": "walk", "clips": {
          "walk": {"frames": ["a", "b", "c"], "fps": 4, "loop": true},
          "wave": {"frames": ["x", "y"], "fps": 2, "loop": false}}}}]})",
                             "clips.json", t.registry, data, errors));
  t.world.ReplaceScene(data, 0);
  GameObject& man = *t.world.FindQuiet("man");
  Sprite& s = *man.sprite;
  // The default clip plays from the scene's start: a frame every quarter second, round again.
  EXPECT_EQ(s.playingClip, "walk");
  // Running totals of frames. At 4 pictures a second one lasts 15 frames, so the changes fall at
  // 15, 30 and 45. The checks stay a frame off these points, where rounding could decide either
  // way.
  const std::vector<std::pair<int, const char*>> walk = {
      {14, "a"}, {16, "b"}, {31, "c"}, {46, "a"}};
  int done = 0;
  for (auto& [frames, sprite] : walk) {
    // Steps just the difference, 14, 2, 15 and 15 frames, as the table counts from the scene's
    // start.
    t.Frames(frames - done);
    done = frames;
    EXPECT_EQ(s.sprite, sprite) << "after " << frames << " frames";
  }
  // A clip that does not loop stops on its last frame.
  t.world.PlayClip(man, "wave");
  // The first picture shows as soon as the clip is played, with no frame stepped in between.
  EXPECT_EQ(s.sprite, "x");
  t.Seconds(0.6);
  EXPECT_EQ(s.sprite, "y");
  EXPECT_TRUE(IsClipPlaying(s));
  // Brings the clip to 1.1 seconds. Its two pictures at 2 a second last 1 second, so it has ended;
  // at 0.6 it was still on its second.
  t.Seconds(0.5);
  EXPECT_EQ(s.sprite, "y");
  EXPECT_FALSE(IsClipPlaying(s));
  // Stopping keeps the frame; an unknown clip is an error that changes nothing.
  t.world.PlayDefaultClip(man);
  t.Seconds(0.3);
  t.world.StopClip(man);
  t.Seconds(1);
  // 0.3 seconds is just past the first change at 0.25. Running on for the further second would
  // have ended on "c".
  EXPECT_EQ(s.sprite, "b");
  t.world.PlayClip(man, "dance");
  EXPECT_EQ(s.sprite, "b");
  EXPECT_EQ(t.Lines().back(), "Object \"man\" has no clip \"dance\"");
  // An inactive object's clip waits.
  t.world.PlayDefaultClip(man);
  man.SetActive(false);
  t.Seconds(1);
  // Had the clip run on, one second would have been four changes, a to b, c, a and b, so "a" shows
  // that it waited.
  EXPECT_EQ(s.sprite, "a");
}

TEST(Render, EmittersPlayForTheirLifetimeOrDuration) {
  TestWorld t;
  SceneData data;
  std::vector<std::string> errors;
  ASSERT_TRUE(ParseSceneText(R"({"objects": [
      {"name": "pop", "position": [1, 2], "particles": {"mode": "burst", "count": 12, "lifetime": 1, "speed": 2, "gravity": 3, "playOnStart": true}},
      {"name": "pour", "particles": {"mode": "stream", "count": 20, "duration": 0.5, "lifetime": 1}},
      {"name": "tap", "particles": {"mode": "stream", "count": 20, "loop": true, "lifetime": 0.3}}]})",
                             "fx.json", t.registry, data, errors));
  t.world.ReplaceScene(data, 0);
  GameObject& pop = *t.world.FindQuiet("pop");
  GameObject& pour = *t.world.FindQuiet("pour");
  GameObject& tap = *t.world.FindQuiet("tap");
  Particles& particles = t.world.particles();

  // The burst starts with its scene, from the emitter's world position, and ends with its
  // last particle.
  EXPECT_TRUE(t.world.IsParticlesPlaying(pop));
  EXPECT_FALSE(t.world.IsParticlesPlaying(pour));
  t.Frames(1);
  ASSERT_EQ(particles.LiveOf(pop).size(), 12u);
  // After one frame at speed 2 a particle has gone about 2 / 60 = 0.03 units, well inside 0.1 of
  // the emitter at (1, 2).
  for (const Particle& p : particles.LiveOf(pop))
    EXPECT_NEAR(std::hypot(p.position.x - 1, p.position.y - 2), 0, 0.1);
  t.Seconds(0.5);
  EXPECT_TRUE(pop.particles->playing);
  // One frame, 0.5 and 0.55 seconds make about 1.07, just past the particles' lifetime of 1.
  t.Seconds(0.55);
  EXPECT_FALSE(pop.particles->playing);
  EXPECT_TRUE(particles.LiveOf(pop).empty());

  // A stream that does not loop ends with its duration; its particles fly on.
  t.world.PlayParticles(pour);
  t.Seconds(0.45);
  EXPECT_TRUE(pour.particles->playing);
  const std::size_t out = particles.LiveOf(pour).size();
  // 20 particles a second for 0.45 seconds is about 9, and none has reached its lifetime of 1
  // second yet.
  EXPECT_NEAR(static_cast<double>(out), 10, 2);
  // At 0.55 seconds the stream is past its duration of 0.5, while its oldest particle still has
  // almost half its life left.
  t.Seconds(0.1);
  EXPECT_FALSE(pour.particles->playing);
  EXPECT_FALSE(particles.LiveOf(pour).empty());

  // A looping stream runs until stopped; what is out then dies away.
  t.world.PlayParticles(tap);
  t.Seconds(3);
  EXPECT_TRUE(tap.particles->playing);
  // Births and deaths balance at about 20 * 0.3 = 6 particles out at a time.
  EXPECT_NEAR(static_cast<double>(particles.LiveOf(tap).size()), 6, 3);
  t.world.StopParticles(tap);
  EXPECT_FALSE(tap.particles->playing);
  t.Seconds(0.4);
  EXPECT_TRUE(particles.LiveOf(tap).empty());
}

TEST(Render, ParticlesAreTheSameEveryRunAndLeaveGameRandomnessAlone) {
  // The results come back through references because ASSERT needs a function that returns nothing.
  auto run = [](std::vector<float>& positions, float& gameRandom) {
    TestWorld t;
    SceneData data;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseSceneText(R"({"objects": [
        {"name": "pop", "particles": {"count": 30, "lifetime": 2, "spread": 180, "playOnStart": true}}]})",
                               "fx.json", t.registry, data, errors));
    t.world.ReplaceScene(data, 0);
    t.Seconds(0.5);
    // The 30 particles live 2 seconds, so after 0.5 they are all still out and give 60 numbers.
    for (const Particle& p : t.world.particles().LiveOf(*t.world.FindQuiet("pop"))) {
      positions.push_back(p.position.x);
      positions.push_back(p.position.y);
    }
    // Drawn after the particles have run, so any number they had taken from the game's generator
    // would change this one.
    gameRandom = t.random.Range(0, 1);
  };
  std::vector<float> a, b;
  float ra = 0, rb = 0;
  run(a, ra);
  run(b, rb);
  // Checked first because two runs that both failed would give empty lists, and those compare
  // equal.
  ASSERT_EQ(a.size(), 60u);
  EXPECT_EQ(a, b);
  Random fresh{1};
  // Equal to the very first number of a new generator with seed 1, the seed this expects of
  // TestWorld. The floats are compared exactly on purpose.
  EXPECT_EQ(ra, fresh.Range(0, 1));
  EXPECT_EQ(ra, rb);
}

}  // namespace
}  // namespace spud
