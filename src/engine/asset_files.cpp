#include "engine/asset_files.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace spud {

#ifdef __EMSCRIPTEN__

// The page sets Module.spudAssetsArrived once the rest of the files are in its file system
// (web/pre.js); it is never cleared again.
bool AssetFilesArrived() {
  static bool arrived = false;
  if (!arrived) arrived = EM_ASM_INT({ return Module['spudAssetsArrived'] ? 1 : 0; }) != 0;
  return arrived;
}

#else

bool AssetFilesArrived() {
  return true;
}

#endif

}  // namespace spud
