// Preloaded into a program under measurement (LD_PRELOAD), the same way into the game and into
// the bare window: it notes the monotonic time of each of the first presented frames and, if
// asked, ends the program at once after the Nth. The program itself is not changed.
//   SPUD_PRESENT_LOG=FILE   one line "present K SECONDS" per presented frame, for the first 64
//   SPUD_PRESENT_EXIT=N     _exit(0) right after the Nth present
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

struct SDL_Renderer;

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  using Present = void (*)(SDL_Renderer*);
  static Present real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  static int count = 0;
  static std::FILE* log = nullptr;
  static const char* exitAfter = std::getenv("SPUD_PRESENT_EXIT");
  real(renderer);
  ++count;
  if (count <= 64) {
    if (!log) {
      const char* path = std::getenv("SPUD_PRESENT_LOG");
      log = path ? std::fopen(path, "w") : nullptr;
    }
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    if (log) {
      std::fprintf(log, "present %d %.6f\n", count,
                   static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9);
      std::fflush(log);
    }
  }
  if (exitAfter && count >= std::atoi(exitAfter)) {
    if (log) std::fclose(log);
    _exit(0);
  }
}
