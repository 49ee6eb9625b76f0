#include "engine/sdl/main_loop.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <csignal>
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
  if (loop->first) MarkStartup("first animation frame");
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

void CatchStopSignals() {}

void MarkStartup(const char* what) {
  EM_ASM({ performance.mark('spud: ' + UTF8ToString($0)); }, what);
}

int StopSignal() {
  return 0;
}

#else

namespace {

volatile std::sig_atomic_t gStopSignal = 0;
bool gCatching = false;

void NoteStopSignal(int signal) {
  if (gStopSignal == 0) gStopSignal = signal;
}

}  // namespace

int RunFrames(std::function<bool()> frame, std::function<int()> end) {
  CatchStopSignals();
  while (frame()) {
  }
  return end();
}

void CatchStopSignals() {
  if (gCatching) return;
  gCatching = true;
  // One shot: the handler gives way to the default action after its first signal. This also
  // replaces the handlers a display library may have installed, which would only queue a quit
  // event that a headless run never reads.
  struct sigaction action {};
  action.sa_handler = NoteStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int StopSignal() {
  return gStopSignal;
}

void MarkStartup(const char*) {}

#endif

}  // namespace spud
