// The SDL2 display: a window (or an offscreen surface) that clears to the camera's colour.
#include <SDL.h>
#include <SDL_image.h>

#include "engine/display.hpp"
#include "engine/pointer.hpp"
#include "engine/world.hpp"

namespace spud {

namespace {

class SdlDisplay final : public Display {
 public:
  ~SdlDisplay() override {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
    SDL_Quit();
  }

  bool Open(const DisplayOptions& o, std::string& error) {
    if (!o.window) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return Fail(error);
    if (o.window) {
      window_ = SDL_CreateWindow("spudworks", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 o.width, o.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
      if (!window_) return Fail(error);
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    } else {
      surface_ = SDL_CreateRGBSurfaceWithFormat(0, o.width, o.height, 32, SDL_PIXELFORMAT_RGBA32);
      if (!surface_) return Fail(error);
      renderer_ = SDL_CreateSoftwareRenderer(surface_);
    }
    if (!renderer_) return Fail(error);
    width_ = o.width;
    height_ = o.height;
    return true;
  }

  bool PollEvents(World& world) override {
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: open = false; break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT) world.pointer().Press(Scaled(e.button.x, e.button.y));
          break;
        case SDL_MOUSEMOTION: world.pointer().MoveTo(Scaled(e.motion.x, e.motion.y)); break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT) world.pointer().Release();
          break;
        case SDL_KEYUP:
          if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) world.pointer().Back();
          break;
        default: break;
      }
    }
    if (renderer_) {
      int w = width_, h = height_;
      SDL_GetRendererOutputSize(renderer_, &w, &h);
      width_ = w, height_ = h;
      world.screenSize = {static_cast<float>(w), static_cast<float>(h)};
    }
    return open;
  }

  void Draw(World& world) override {
    GameObject* cam = world.MainCamera();
    const Color c = cam ? cam->camera->clearColor : Color{0.55f, 0.8f, 0.95f, 1};
    SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
  }

  bool SavePng(World&, const std::string& path, std::string& error) override {
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) return Fail(error);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch);
    const bool ok = IMG_SavePNG(shot, path.c_str()) == 0;
    SDL_FreeSurface(shot);
    if (!ok) error = "cannot write \"" + path + "\": " + SDL_GetError();
    return ok;
  }

  Presenter& presenter() override { return presenter_; }
  void AddOverlay(Overlay*) override {}
  void RemoveOverlay(Overlay*) override {}

 private:
  static Uint8 Byte(float v) { return static_cast<Uint8>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255 + 0.5f); }
  Vec2 Scaled(int x, int y) const {
    int ww = width_, wh = height_;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    return {static_cast<float>(x) * width_ / ww, static_cast<float>(y) * height_ / wh};
  }
  static bool Fail(std::string& error) {
    error = SDL_GetError();
    return false;
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  int width_ = 1280, height_ = 720;
  Presenter presenter_;
};

}  // namespace

std::unique_ptr<Display> CreateDisplay(const DisplayOptions& options, std::string& error) {
  auto d = std::make_unique<SdlDisplay>();
  if (!d->Open(options, error)) return nullptr;
  return d;
}

}  // namespace spud
