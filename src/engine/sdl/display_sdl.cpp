// The SDL2 display: a resizable, high-DPI window (or an offscreen software surface when
// headless) that draws the world and its UI layer, turns mouse, touch and keys into the one
// pointer and the back key, saves frames as PNG files and passes sound cues to the audio out.
#include <SDL.h>
#include <SDL_image.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/display.hpp"
#include "engine/pointer.hpp"
#include "engine/sdl/gfx.hpp"
#include "engine/sdl/main_loop.hpp"
#include "engine/sdl/painter.hpp"
#include "engine/sdl/text_sdl.hpp"
#include "engine/sdl/textures.hpp"
#include "engine/world.hpp"

namespace spud {

namespace {

// Large blocks (pictures on their way to textures, the GL driver's textures, down to a
// 64-pixel square sprite, a line of text or a sliver of a machine's tile) are mapped on their
// own, so that freeing one gives its memory back to the system at once. Left to itself,
// glibc's allocator raises this threshold after the first large free and serves later
// pictures from the heap, whose free holes stay resident; at 64 KiB the tiles of mid-sized
// pictures, most of them 20 to 60 KiB, left the heap 1.4 MB larger at the game's peak.
void KeepLargeBlocksOutOfTheHeap() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 16 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
}

// Hands the heap's free pages back to the system (after a scene's textures went, or a few
// MiB of textures were let go).
void ReturnFreePages() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

// Passes the world's sound cues on to the audio out, if there is one, and tells the art cache
// when a new scene has come.
class SdlPresenter final : public Presenter {
 public:
  AudioOut* audio = nullptr;
  ArtCache* art = nullptr;
  void OnSceneLoaded(World& w) override {
    if (art) {
      art->KeepOnlyWhatTheSceneUses(w);
      ReturnFreePages();
    }
    if (audio) audio->OnSceneLoaded(w);
  }
  void OnObjectDestroyed(GameObject& o) override {
    if (audio) audio->OnObjectDestroyed(o);
  }
  void OnSoundPlay(GameObject& o) override {
    if (audio) audio->Play(o);
  }
  void OnSoundStop(GameObject& o) override {
    if (audio) audio->Stop(o);
  }
  void Advance(World& w, float) override {
    if (audio) audio->Update(w);
  }
};

// Overlays draw through the painter, in screen pixels.
class SdlCanvas final : public Canvas {
 public:
  SdlCanvas(SDL_Renderer* r, Painter& painter, ArtCache& art, Vec2 size)
      : renderer_(r), painter_(painter), art_(art), size_(size) {}
  Vec2 size() const override { return size_; }
  void FillRect(float x, float y, float w, float h, Color color, float radius) override {
    FillRoundRect(renderer_, x, y, w, h, radius, color);
  }
  void Text(const std::string& text, float x, float y, float height, Color color) override {
    painter_.DrawText(text, x, y, height, color);
  }
  void Image(const std::string& collection, const std::string& sprite, float x, float y, float w,
             float h) override {
    if (ArtCache::Level* level = art_.Get(art_.Resolve(collection, sprite), std::max(w, h)))
      painter_.DrawArt(*level, x, y, w, h, Color{});
  }

 private:
  SDL_Renderer* renderer_;
  Painter& painter_;
  ArtCache& art_;
  Vec2 size_;
};

const char* OrientationHint(Orientation o) {
  switch (o) {
    case Orientation::LandscapeLeft:
      return "LandscapeLeft";
    case Orientation::LandscapeRight:
      return "LandscapeRight";
    case Orientation::Portrait:
      return "Portrait";
    case Orientation::Auto:
      break;
  }
  return "LandscapeLeft LandscapeRight Portrait PortraitUpsideDown";
}

class SdlDisplay final : public Display {
 public:
  ~SdlDisplay() override {
    // Caches hold textures of the renderer: they go first.
    presenter_.art = nullptr;
    painter_.reset();
    text_.reset();
    art_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
    if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  bool Open(const DisplayOptions& o, std::string& error) {
    if (!o.window) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // Touch is read as fingers; the mouse events SDL would make of it would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    KeepLargeBlocksOutOfTheHeap();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return Fail(error);
    videoUp_ = true;
    const int w = std::max(16, o.width), h = std::max(16, o.height);
    if (o.window) {
      window_ = SDL_CreateWindow("spudworks", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
      if (!window_) return Fail(error);
      MarkStartup("window");
      renderer_ =
          SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
      if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    } else {
      surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
      if (!surface_) return Fail(error);
      renderer_ = SDL_CreateSoftwareRenderer(surface_);
    }
    if (!renderer_) return Fail(error);
    MarkStartup("renderer");
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    width_ = w;
    height_ = h;
    art_ = std::make_unique<ArtCache>(renderer_, o.assetRoot, ArtCache::kBudgetBytes, o.window);
    text_ = std::make_unique<TextCache>(renderer_, o.assetRoot);
    painter_ = std::make_unique<Painter>(renderer_, *art_, *text_);
    presenter_.art = art_.get();
    return true;
  }

  bool PollEvents(World& world) override {
    HookPlatform(world);
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          open = false;
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
            world.pointer().Press(FromWindow(e.button.x, e.button.y));
          break;
        case SDL_MOUSEMOTION:
          if (e.motion.which != SDL_TOUCH_MOUSEID)
            world.pointer().MoveTo(FromWindow(e.motion.x, e.motion.y));
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
            world.pointer().Release();
          break;
        // One finger drives the pointer: the first one down, until it lifts.
        case SDL_FINGERDOWN:
          if (!fingerDown_) {
            fingerDown_ = true;
            finger_ = e.tfinger.fingerId;
            world.pointer().Press(FromTouch(e.tfinger.x, e.tfinger.y));
          }
          break;
        case SDL_FINGERMOTION:
          if (fingerDown_ && e.tfinger.fingerId == finger_)
            world.pointer().MoveTo(FromTouch(e.tfinger.x, e.tfinger.y));
          break;
        case SDL_FINGERUP:
          if (fingerDown_ && e.tfinger.fingerId == finger_) {
            world.pointer().MoveTo(FromTouch(e.tfinger.x, e.tfinger.y));
            world.pointer().Release();
            fingerDown_ = false;
          }
          break;
        case SDL_KEYDOWN:
          if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) ToggleFullScreen();
          break;
        case SDL_KEYUP:
          if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
            world.pointer().Back();
          break;
        default:
          break;
      }
    }
    UpdateSize(world);
    return open;
  }

  void Draw(World& world) override {
    Render(world);
    SDL_RenderPresent(renderer_);
  }

  bool SavePng(World& world, const std::string& path, std::string& error) override {
    // The frame is drawn anew: what a window showed is gone once it was presented. A picture
    // is saved whole: drawn again while pictures still wait for their full size (a large
    // screen's backgrounds take a few frames' shares of rasterising).
    for (int i = 0; i < 64; ++i) {
      Render(world);
      if (art_->lastFrameWhole()) break;
    }
    SDL_Surface* shot =
        SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) return Fail(error);
    const bool read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                                           shot->pitch) == 0;
    const bool ok = read && IMG_SavePNG(shot, path.c_str()) == 0;
    SDL_FreeSurface(shot);
    if (window_) SDL_RenderPresent(renderer_);
    if (!ok) error = "cannot write \"" + path + "\": " + SDL_GetError();
    return ok;
  }

  Presenter& presenter() override { return presenter_; }
  void AddOverlay(Overlay* overlay) override {
    if (overlay && std::find(overlays_.begin(), overlays_.end(), overlay) == overlays_.end())
      overlays_.push_back(overlay);
  }
  void RemoveOverlay(Overlay* overlay) override {
    overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), overlay), overlays_.end());
  }
  void SetAudio(AudioOut* audio) override { presenter_.audio = audio; }

 private:
  void Render(World& world) {
    UpdateSize(world);
    art_->SetLog(&world.log());
    text_->SetLog(&world.log());
    GameObject* cam = world.MainCamera();
    const Color c = cam ? cam->camera->clearColor : Color{0.55f, 0.8f, 0.95f, 1};
    SDL_SetRenderDrawColor(renderer_, ToByte(c.r), ToByte(c.g), ToByte(c.b), 255);
    SDL_RenderClear(renderer_);
    painter_->DrawWorld(world);
    painter_->DrawUi(world);
    SdlCanvas canvas(renderer_, *painter_, *art_, world.screenSize);
    for (Overlay* o : std::vector<Overlay*>(overlays_)) o->Draw(canvas);
    const long kept = art_->bytes();
    art_->EndFrame(world.clock().realTime);
    text_->EndFrame();
    freedSinceTrim_ += std::max(0L, kept - art_->bytes());
    if (freedSinceTrim_ >= kTrimAfterBytes) {
      ReturnFreePages();
      freedSinceTrim_ = 0;
    }
  }

  // The world's screen is the renderer's output in pixels (more than the window's size in
  // points on a high-DPI screen).
  void UpdateSize(World& world) {
    int w = width_, h = height_;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) {
      width_ = w;
      height_ = h;
    }
    world.screenSize = {static_cast<float>(width_), static_cast<float>(height_)};
  }

  // The world's orientation requests go to SDL's hint (read by mobile back ends). With a
  // window, addresses open through the system's URL opener (never a shell; in the browser, a new
  // tab) and the system pointer shows or hides; offscreen runs only record them. A page cannot
  // close itself: quitting in the browser goes back to the page's start (Module.onQuit).
  void HookPlatform(World& world) {
    Platform& p = world.platform();
    if (hooked_ == &p) return;
    hooked_ = &p;
    p.onOrientation = [](Orientation o) { SDL_SetHint(SDL_HINT_ORIENTATIONS, OrientationHint(o)); };
    if (p.orientation() != Orientation::Auto)
      SDL_SetHint(SDL_HINT_ORIENTATIONS, OrientationHint(p.orientation()));
    if (!window_) return;
    p.onOpenUrl = [&log = world.log()](const std::string& url) {
      if (SDL_OpenURL(url.c_str()) != 0)
        log.Error("Cannot open \"" + url + "\": " + SDL_GetError());
    };
    p.onCursorVisible = [](bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); };
#ifdef __EMSCRIPTEN__
    p.onQuit = [] {
      EM_ASM({
        if (Module.onQuit) Module.onQuit();
      });
    };
#endif
  }

  void ToggleFullScreen() {
    if (!window_) return;
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }

  // Mouse positions come in window points; the world wants renderer pixels.
  Vec2 FromWindow(int x, int y) const {
    int ww = width_, wh = height_;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    return {static_cast<float>(x) * width_ / std::max(1, ww),
            static_cast<float>(y) * height_ / std::max(1, wh)};
  }
  // Touch positions come normalised to 0..1.
  Vec2 FromTouch(float x, float y) const {
    return {std::clamp(x, 0.0f, 1.0f) * width_, std::clamp(y, 0.0f, 1.0f) * height_};
  }
  static bool Fail(std::string& error) {
    error = SDL_GetError();
    return false;
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  bool videoUp_ = false;
  int width_ = 1280, height_ = 720;
  bool fingerDown_ = false;
  SDL_FingerID finger_ = 0;
  Platform* hooked_ = nullptr;
  std::unique_ptr<ArtCache> art_;
  std::unique_ptr<TextCache> text_;
  std::unique_ptr<Painter> painter_;
  std::vector<Overlay*> overlays_;
  SdlPresenter presenter_;
  // Bytes of picture textures freed by the cache since the heap last handed pages back.
  static constexpr long kTrimAfterBytes = 2L << 20;
  long freedSinceTrim_ = 0;
};

}  // namespace

std::unique_ptr<Display> CreateDisplay(const DisplayOptions& options, std::string& error) {
  auto d = std::make_unique<SdlDisplay>();
  if (!d->Open(options, error)) return nullptr;
  return d;
}

}  // namespace spud
