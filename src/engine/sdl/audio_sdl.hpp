// Sound through SDL2_mixer: the synthesised clips (synth.hpp), played for the objects' sound
// sources. Without an audio device the game runs silent.
#pragma once

#include <memory>
#include <string>

#include "engine/display.hpp"

namespace spud {

class Log;

// Opens the audio device. Clips are synthesised once each: when first played, the others one a
// frame after the opening, and kept. Without a device (or with a broken one) it writes the one
// log line "Sound is off: <reason>", sets `error` and returns null; the game then runs silent.
// A device that fails to open costs no more than one that works: SDL's audio subsystem is left
// up (closing it takes up to 100 ms), as a working device leaves it until the end.
std::unique_ptr<AudioOut> CreateAudio(Log& log, std::string& error);

}  // namespace spud
