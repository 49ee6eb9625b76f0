// Drawing in a window at 1920x1080, vsync off, in two parts:
//   1. The busiest stage (the one that draws the most quads) frame by frame as the game runs
//      it (world step, drawing, present), against a raw SDL loop that draws the same quads from
//      the same textures (one frame of the game's SDL_RenderGeometry calls, recorded and
//      replayed: clear, the calls, present). Five interleaved blocks, median frame times;
//      goal: ratio <= 1.05.
//   2. The cost per tweened sprite: frames with 10,000 sprites each moved by its own tween
//      against frames with 100, (t(10000) - t(100)) / 9,900.
// Under Xvfb SDL's OpenGL renderer draws with Mesa's software GL; the output says so.
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/driver.hpp"
#include "engine/display.hpp"
#include "engine/registry.hpp"
#include "engine/scene.hpp"
#include "engine/services.hpp"
#include "engine/tween.hpp"
#include "engine/world.hpp"

namespace {

// One SDL_RenderGeometry call of a frame.
struct Call {
  SDL_Texture* texture;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
};
bool gRecording = false;
int gCalls = 0;
std::vector<Call> gFrame;
SDL_Renderer* gRenderer = nullptr;

}  // namespace

// Every geometry call of the engine comes through here (this definition takes the place of
// SDL's for the program), so that a frame can be recorded; it then goes on to SDL's own.
extern "C" int SDL_RenderGeometry(SDL_Renderer* r, SDL_Texture* t, const SDL_Vertex* v, int nv,
                                  const int* idx, int ni) {
  using Fn = int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Vertex*, int, const int*, int);
  static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "SDL_RenderGeometry"));
  ++gCalls;
  gRenderer = r;
  if (gRecording)
    gFrame.push_back({t, std::vector<SDL_Vertex>(v, v + nv),
                      idx ? std::vector<int>(idx, idx + ni) : std::vector<int>{}});
  return real(r, t, v, nv, idx, ni);
}

namespace {

using namespace spud;
using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct Game {
  Registry registry;
  Log log;
  Random random{7};
  Platform platform;
  World world{registry, log, random, platform};
  std::unique_ptr<Display> display;
  BuildList build;

  bool Open() {
    RegisterGameClasses(registry);
    log.SetKeepLines(false);
    platform.SetNetworkReachable(false);
    world.assetRoot = SPUD_ASSET_DIR;
    std::string error;
    if (!LoadBuildList(world.assetRoot + "/scenes/build.json", build, error)) return false;
    world.SetBuild(build);
    DisplayOptions o;
    o.width = 1920;
    o.height = 1080;
    o.window = true;
    o.sound = false;
    o.assetRoot = world.assetRoot;
    display = CreateDisplay(o, error);
    if (!display) {
      std::fprintf(stderr, "no window: %s\n", error.c_str());
      return false;
    }
    world.SetPresenter(&display->presenter());
    return true;
  }
  ~Game() { world.SetPresenter(nullptr); }
  // One frame as the game runs it: input, the world's step, drawing and present.
  void Frame() {
    display->PollEvents(world);
    world.Frame(1.0f / 60, 1.0f / 60);
    display->Draw(world);
  }
};

// Seconds per frame over `n` frames of `f`.
template <class F>
double PerFrame(int n, F f) {
  const auto t0 = Clock::now();
  for (int i = 0; i < n; ++i) f();
  return std::chrono::duration<double>(Clock::now() - t0).count() / n;
}

void Replay() {
  SDL_SetRenderDrawColor(gRenderer, 110, 194, 240, 255);
  SDL_RenderClear(gRenderer);
  for (const Call& c : gFrame)
    SDL_RenderGeometry(gRenderer, c.texture, c.vertices.data(), static_cast<int>(c.vertices.size()),
                       c.indices.empty() ? nullptr : c.indices.data(),
                       static_cast<int>(c.indices.size()));
  SDL_RenderPresent(gRenderer);
}

}  // namespace

int main() {
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  std::printf(
      "Drawing at 1920x1080, vsync off. Window under X display %s; under Xvfb SDL's "
      "OpenGL renderer draws with Mesa's software GL (llvmpipe), on the CPU.\n",
      SDL_getenv("DISPLAY") ? SDL_getenv("DISPLAY") : "(none)");
  Game g;
  if (!g.Open()) return 1;
  // The busiest stage: the most quads in a frame 20 s in (after 60 drawn frames, so that its
  // pictures are made).
  int busiest = 2, most = -1;
  for (int scene = 2; scene <= 10; ++scene) {
    if (!g.world.LoadSceneNow(scene)) return 1;
    for (int i = 0; i < 1200; ++i) g.world.Frame(1.0f / 60, 1.0f / 60);
    for (int i = 0; i < 60; ++i) g.Frame();
    gCalls = 0;
    g.Frame();
    std::printf("  %-7s %d geometry calls a frame\n", g.build.names[scene].c_str(), gCalls);
    if (gCalls > most) most = gCalls, busiest = scene;
  }
  g.world.LoadSceneNow(busiest);
  for (int i = 0; i < 1200; ++i) g.world.Frame(1.0f / 60, 1.0f / 60);
  for (int i = 0; i < 120; ++i) g.Frame();
  gFrame.clear();
  gRecording = true;
  g.Frame();
  gRecording = false;
  std::vector<double> game, raw;
  for (int block = 0; block < 5; ++block) {
    game.push_back(PerFrame(60, [&] { g.Frame(); }));
    raw.push_back(PerFrame(60, Replay));
  }
  const double r = Median(game) / Median(raw);
  std::printf("busiest stage: %s, %zu quads and shapes a frame\n", g.build.names[busiest].c_str(),
              gFrame.size());
  std::printf(
      "  game frame %.2f ms, raw SDL drawing the same quads %.2f ms (medians of 5 blocks "
      "of 60 frames)\n",
      Median(game) * 1e3, Median(raw) * 1e3);
  std::printf("drawing ratio (game / raw SDL): %.3f  goal <= 1.05  %s\n", r,
              r <= 1.05 ? "met" : "NOT MET");

  // Tweened sprites: small potatoes spread over the view, each moving back and forth.
  double perCount[2] = {0, 0};
  const int counts[2] = {100, 10000};
  for (int k = 0; k < 2; ++k) {
    SceneData empty;
    g.world.ReplaceScene(empty, 0);
    GameObject& cam = g.world.CreateObject("StageCamera");
    cam.camera = std::make_unique<Camera>();
    Random spread(11);
    for (int i = 0; i < counts[k]; ++i) {
      GameObject& o = g.world.CreateObject("p" + std::to_string(i));
      o.sprite = std::make_unique<Sprite>();
      o.sprite->collection = "common";
      o.sprite->sprite = "potato";
      o.sprite->size = {0.4f, 0.3f};
      o.localPosition = {spread.Range(-5.0f, 5.0f), spread.Range(-2.8f, 2.8f), 0};
      g.world.tweens().Move(o, {.x = spread.Range(-5.0f, 5.0f), .y = spread.Range(-2.8f, 2.8f)},
                            {.time = spread.Range(1.0f, 3.0f), .loop = Loop::PingPong});
    }
    for (int i = 0; i < 30; ++i) g.Frame();
    std::vector<double> t;
    for (int block = 0; block < 5; ++block) t.push_back(PerFrame(20, [&] { g.Frame(); }));
    perCount[k] = Median(t);
    std::printf("  %5d tweened sprites: %.2f ms a frame\n", counts[k], perCount[k] * 1e3);
  }
  std::printf("cost per tweened sprite (tween, drawing, present share): %.2f us\n",
              (perCount[1] - perCount[0]) / (counts[1] - counts[0]) * 1e6);
  return 0;
}
