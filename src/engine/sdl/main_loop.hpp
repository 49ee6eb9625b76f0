// How the frames of a run are driven. On the desktop (window or headless) it is a plain loop.
// In the browser the page's animation frames call the frame function, since a page must return
// to the browser between frames; main then returns at once and the run lives on.
#pragma once

#include <functional>

namespace spud {

// Calls `frame` once per display frame until it returns false, then `end`, whose result is the
// exit code. The desktop returns that code. The browser returns 0 at once, keeps both
// callables (and what they hold) for good, and tells the page: Module.onFirstFrame() after the
// first frame, Module.onGameEnd(code) at the end. On the desktop it first calls
// CatchStopSignals, so that the frame function can see StopSignal().
int RunFrames(std::function<bool()> frame, std::function<int()> end);

// Desktop: from now on SIGINT and SIGTERM no longer end the process at once; the first of them
// is noted for StopSignal(), and the run is expected to end at its next frame. A second one
// ends the process as usual, so a run that no longer reaches its frames can still be stopped.
// Later calls change nothing. The browser has no signals: it does nothing there.
void CatchStopSignals();

// Names a moment of the start-up in the browser's performance timeline (performance.mark), so
// that what the first frame waits for can be measured (bench/web/first_frame_profile.mjs).
// Nothing elsewhere.
void MarkStartup(const char* what);

// The signal that asked the run to stop (SIGINT or SIGTERM), or 0 when none has come.
int StopSignal();

}  // namespace spud
