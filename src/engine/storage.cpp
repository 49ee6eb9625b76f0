#include "engine/storage.hpp"

#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace spud {

#ifdef __EMSCRIPTEN__

// The page mounts IndexedDB here before main runs (web/pre.js).
std::string UserDataDir() {
  return "/persist/spudworks";
}

void CommitUserData() {
  EM_ASM({
    FS.syncfs(
        false, function(err) {
          if (err) console.error("spudworks: the saved settings could not be stored: " + err);
        });
  });
}

#else

std::string UserDataDir() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data) return std::string(data) + "/spudworks";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.local/share/spudworks";
  return {};
}

void CommitUserData() {}

#endif

}  // namespace spud
