// Building blocks of the synthesiser: float signals, deterministic noise, pitched notes made of
// partials, filtered noise bursts, filters, and the last step that turns a signal into a clip.
// Used by the clip recipes in synth_clips.cpp; nothing outside the synthesiser needs them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/synth.hpp"

namespace spud::synth {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// A mono signal, nominally in [-1, 1], at kRate.
using Signal = std::vector<float>;

// The number of samples in `seconds`, rounded.
std::size_t Frames(double seconds);
// A silent signal of that length.
Signal Silence(double seconds);
// The frequency of a MIDI note number (69 is 440 Hz).
double Midi(double note);

// Deterministic pseudo-random numbers (xorshift), the same on every platform.
class Rng {
 public:
  explicit Rng(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
  // The next 32 raw bits.
  std::uint32_t Next();
  // A uniform float in [a, b).
  float Uniform(float a, float b);
  // White noise in [-1, 1).
  float White() { return Uniform(-1, 1); }

 private:
  std::uint32_t state_;
};

// sin(2 pi phase) with the phase in cycles, from a table.
float SinCycles(double phase);
// A raised-cosine ramp: 0 at x <= 0, 1 at x >= 1, smooth in between.
float Ramp(float x);

// One partial of a pitched voice: frequency ratio to the note, level, and the time in seconds
// in which it falls to 1/e (0: it does not decay).
struct Partial {
  float ratio = 1;
  float gain = 1;
  float decay = 0;
};

// A pitched voice: its partials and its envelope.
struct Instrument {
  std::vector<Partial> partials;
  float attack = 0.005f;   // seconds of the rise
  float release = 0.1f;    // seconds of the fall after the note's hold
  float vibratoHz = 0;     // vibrato rate
  float vibratoDepth = 0;  // vibrato depth as a fraction of the frequency
  float vibratoDelay = 0;  // seconds before the vibrato fades in
};

// One note: when, how long, which pitch (optionally gliding), how loud.
struct Note {
  double start = 0;      // seconds
  double hold = 0.2;     // seconds from the start until the release begins
  double freq = 440;     // Hz at the start
  double freqEnd = 0;    // Hz reached by an exponential glide over glideTime; 0: no glide
  double glideTime = 0;  // seconds
  float gain = 1;
};

// Adds the note to `out`. With `wrap` the signal is a loop: what runs past its end comes back
// in at its start.
void AddNote(Signal& out, const Note& note, const Instrument& ins, bool wrap = false);

// A burst of noise through a band-pass (or low-pass) filter under a decaying envelope.
struct NoiseBurst {
  double start = 0;       // seconds
  double length = 0.1;    // seconds, the last part faded out
  float attack = 0.001f;  // seconds of the rise
  float decay = 0.03f;    // seconds to fall to 1/e after the rise; 0: no decay
  float gain = 1;
  float centerHz = 1000;  // band-pass centre at the start
  float centerEndHz = 0;  // centre at the end (exponential sweep); 0: fixed
  float q = 1;            // band-pass quality
  bool lowpass = false;   // take the filter's low-pass output instead of the band
};

// Adds the burst to `out`, drawing its noise from `rng`; `wrap` as for AddNote.
void AddNoise(Signal& out, const NoiseBurst& burst, Rng& rng, bool wrap = false);

// A state-variable filter with low, band and high outputs (stable at any cutoff).
class Svf {
 public:
  // Sets the cutoff in Hz and the quality.
  void Set(float hz, float q);
  // Filters one sample; the outputs are then in low, band and high.
  void Process(float x);
  float low = 0, band = 0, high = 0;

 private:
  float a1_ = 0, a2_ = 0, a3_ = 0, k_ = 1;
  float ic1_ = 0, ic2_ = 0;
};

// A one-pole low-pass; Highpass gives the input minus the low-pass.
class OnePole {
 public:
  explicit OnePole(float hz = 1000) { Set(hz); }
  void Set(float hz);
  float Lowpass(float x) { return z_ += a_ * (x - z_); }
  float Highpass(float x) { return x - Lowpass(x); }

 private:
  float a_ = 0, z_ = 0;
};

// Runs a stateful per-sample filter over a loop so that it is seamless: a first pass over the
// whole loop settles the filter's state, the second pass writes the output.
template <class Step>
void ProcessLoop(Signal& s, Step step) {
  for (float x : s) step(x);
  for (float& x : s) x = step(x);
}

// Filters a one-shot signal from its first sample on.
template <class Step>
void Process(Signal& s, Step step) {
  for (float& x : s) x = step(x);
}

// Adds `src` scaled by `gain` into `dst` from `start` seconds on (wrapping when `wrap`).
void Mix(Signal& dst, const Signal& src, double start, float gain, bool wrap = false);

// Loudness ceilings of a finished clip.
struct Level {
  float peak = 0.6f;  // highest absolute sample, full scale 1
  float rms = 0.2f;   // root mean square ceiling
};

// Turns a signal into a clip: removes DC, scales it to the level (whichever ceiling is reached
// first), gives one-shots short fades at both ends, and converts to 16 bit.
void Finish(Signal& s, Level level, bool loop, AudioClip& out);

// A clip recipe.
using Recipe = void (*)(AudioClip& out);

// A named recipe.
struct ClipRecipe {
  const char* name;
  Recipe make;
};

// Every recipe, in the order of SynthClipNames.
const std::vector<ClipRecipe>& Recipes();

}  // namespace spud::synth
