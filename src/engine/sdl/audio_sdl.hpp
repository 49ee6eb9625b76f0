// Sound through SDL2's audio device: the synthesised clips (synth.hpp), played for the objects'
// sound sources by the game's own mixer (mixer.hpp). Without an audio device the game runs
// silent.
#pragma once

#include <cstddef>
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

// What an AudioOut made by CreateAudio holds now, read under the audio lock: the voices that
// play a sound, the stopped sounds still fading out, and the clips made so far with the samples
// kept for them. All zero for any other AudioOut.
struct AudioActivity {
  int playing = 0;
  int fading = 0;
  int clips = 0;
  std::size_t clipSamples = 0;
};
AudioActivity ActivityOf(const AudioOut& audio);

}  // namespace spud
