#include "engine/sdl/main_loop.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace spud {

#ifdef __EMSCRIPTEN__

namespace {

struct PageLoop {
  std::function<bool()> frame;
  std::function<int()> end;
  bool first = true;
};

void PageFrame(void* arg) {
  auto* loop = static_cast<PageLoop*>(arg);
  const bool more = loop->frame();
  if (loop->first) {
    loop->first = false;
    EM_ASM({
      if (Module.onFirstFrame) Module.onFirstFrame();
    });
  }
  if (more) return;
  emscripten_cancel_main_loop();
  // The ended run stays as it is (the page may still look at it); the page decides what next.
  const int code = loop->end();
  EM_ASM(
      {
        if (Module.onGameEnd) Module.onGameEnd($0);
      },
      code);
}

}  // namespace

int RunFrames(std::function<bool()> frame, std::function<int()> end) {
  // Frames follow the browser's display rate (fps 0: requestAnimationFrame); main returns.
  emscripten_set_main_loop_arg(PageFrame, new PageLoop{std::move(frame), std::move(end)}, 0, 0);
  return 0;
}

#else

int RunFrames(std::function<bool()> frame, std::function<int()> end) {
  while (frame()) {
  }
  return end();
}

#endif

}  // namespace spud
