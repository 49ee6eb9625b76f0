// The baseline of the browser benchmark: the least an SDL2 page does before its first picture.
// It opens the window and renderer as the game does, clears the screen and presents once, in
// the first of the page's animation frames, then tells the page (Module.onFirstFrame).
#include <SDL.h>
#include <emscripten.h>

namespace {

SDL_Renderer* gRenderer = nullptr;

// A moment of the start-up in the page's performance timeline, named as the game names its own
// (bench/web/first_frame_profile.mjs shows both).
void Mark(const char* what) {
  EM_ASM({ performance.mark('spud: ' + UTF8ToString($0)); }, what);
}

void Frame() {
  Mark("first animation frame");
  SDL_SetRenderDrawColor(gRenderer, 110, 195, 240, 255);
  SDL_RenderClear(gRenderer);
  SDL_RenderPresent(gRenderer);
  emscripten_cancel_main_loop();
  EM_ASM({
    if (Module.onFirstFrame) Module.onFirstFrame();
  });
}

}  // namespace

int main() {
  Mark("main");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        1280, 720, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) return 1;
  Mark("window");
  gRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!gRenderer) return 1;
  Mark("renderer");
  emscripten_set_main_loop(Frame, 0, 0);
  return 0;
}
