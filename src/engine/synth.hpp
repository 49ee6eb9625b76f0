// The game's sounds, made in code: every clip a scene's sound source can name is synthesised
// here from oscillators, noise, envelopes and filters. Pure C++, no audio device needed; the
// results are the same on every run (fixed seeds).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace spud {

// A clip of 16-bit PCM samples.
struct AudioClip {
  int sampleRate = 44100;
  int channels = 1;  // samples are interleaved when there are two
  std::vector<std::int16_t> samples;
  bool loop = false;  // made to repeat without a seam
  // Frames (samples per channel) in the clip.
  std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
  // Length in seconds.
  double seconds() const { return sampleRate > 0 ? double(frames()) / sampleRate : 0; }
};

// The names of every clip SynthesizeClip makes, in a fixed order.
std::vector<std::string> SynthClipNames();
// Whether `name` is one of SynthClipNames.
bool IsSynthClip(const std::string& name);
// Synthesises the named clip into `out`; false (and `out` left empty) for an unknown name.
bool SynthesizeClip(const std::string& name, AudioClip& out);

}  // namespace spud
