// How the frames of a run are driven. On the desktop (window or headless) it is a plain loop.
// In the browser the page's animation frames call the frame function, since a page must return
// to the browser between frames; main then returns at once and the run lives on.
#pragma once

#include <functional>

namespace spud {

// Calls `frame` once per display frame until it returns false, then `end`, whose result is the
// exit code. The desktop returns that code. The browser returns 0 at once, keeps both
// callables (and what they hold) for good, and tells the page: Module.onFirstFrame() after the
// first frame, Module.onGameEnd(code) at the end.
int RunFrames(std::function<bool()> frame, std::function<int()> end);

}  // namespace spud
