// Whether the game's asset files are all in place. On the desktop they always are. The browser's
// page holds at first only the files the start-up scene needs, so that its first picture comes
// sooner, and fetches the rest once that picture is on screen (web/pre.js); until they have
// arrived no other scene may be read (World waits with its scene loads, Platform::assetsArrived).
#pragma once

namespace spud {

// True once every asset file can be read; on the desktop always.
bool AssetFilesArrived();

}  // namespace spud
