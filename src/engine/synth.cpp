/*
 * Renders sounds into float buffers and turns them into 16-bit clips. SynthesizeClip looks a name
 * up in the recipe table and runs its function, which adds notes and noise bursts to a Signal and
 * ends with Finish, where filtering, fades, loudness and conversion happen. Events add to what the
 * buffer holds, so they can overlap freely. With wrap set, an event that passes the end continues
 * at the start, which is how loops hide their seam; otherwise it is cut off there.
 */
#include "engine/synth.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/synth_dsp.hpp"

namespace spud {

namespace synth {

std::size_t Frames(double seconds) {
  return seconds > 0 ? static_cast<std::size_t>(std::lround(seconds * kRate)) : 0;
}

Signal Silence(double seconds) {
  return Signal(Frames(seconds), 0.0f);
}

// Twelve notes double the frequency: 69 gives 440 Hz and 81 gives 880 Hz. Fractions are allowed.
double Midi(double note) {
  return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// These xorshift steps turn zero into zero, so the state must start nonzero.
std::uint32_t Rng::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

float Rng::Uniform(float a, float b) {
  // Dropping 8 bits leaves 24, which a float holds exactly, so u cannot round up to 1.
  const float u = static_cast<float>(Next() >> 8) / 16777216.0f;  // [0, 1)
  return a + (b - a) * u;
}

namespace {

// The table has one entry more than this, so that interpolating from entry 4095 can read its
// right-hand neighbour.
constexpr int kTableSize = 4096;

const std::array<float, kTableSize + 1>& SineTable() {
  static const std::array<float, kTableSize + 1> table = [] {
    std::array<float, kTableSize + 1> t{};
    for (int i = 0; i <= kTableSize; ++i)
      t[i] = static_cast<float>(std::sin(2 * kPi * i / kTableSize));
    return t;
  }();
  return table;
}

// The index of sample i of an event that begins at sample `start`, or -1 past the end of a
// signal that does not wrap.
long Slot(long start, long i, long size, bool wrap) {
  long k = start + i;
  if (wrap) {
    // In a loop of 100 samples, start 90 and i 15 give 105, which becomes 5. The remainder keeps
    // the sign in C++, so -5 needs the size added to become 95.
    k %= size;
    return k < 0 ? k + size : k;
  }
  return k < size ? k : -1;
}

}  // namespace

float SinCycles(double phase) {
  const auto& t = SineTable();
  // floor also brings negative phases into the cycle: -0.25 becomes 0.75, table position 3072.
  double f = phase - std::floor(phase);
  const double x = f * kTableSize;
  const int i = static_cast<int>(x);
  const float frac = static_cast<float>(x - i);
  return t[i] + (t[i + 1] - t[i]) * frac;
}

float Ramp(float x) {
  // Clamping both ends lets callers pass times before or after the fade without a check of their
  // own.
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  return 0.5f - 0.5f * std::cos(static_cast<float>(kPi) * x);
}

void AddNote(Signal& out, const Note& note, const Instrument& ins, bool wrap) {
  if (out.empty() || note.freq <= 0) return;
  const long size = static_cast<long>(out.size());
  const long start = std::lround(note.start * kRate);
  const long length = static_cast<long>(Frames(note.hold + ins.release));
  const double dt = 1.0 / kRate;

  // Each partial falls by a fixed factor per sample.
  std::vector<float> amp, fall;
  for (const Partial& p : ins.partials) {
    amp.push_back(p.gain * note.gain);
    // The decay is the time to fall to 1/e, about 37%. A decay of 0 means a steady partial.
    fall.push_back(p.decay > 0 ? static_cast<float>(std::exp(-dt / p.decay)) : 1.0f);
  }
  const bool glides = note.freqEnd > 0 && note.glideTime > 0;
  // The glide is even in pitch, not in hertz: from 520 to 1300 Hz it passes about 822 Hz half-way.
  // After glideTime the end frequency holds.
  const double glideRate = glides ? std::log(note.freqEnd / note.freq) / note.glideTime : 0;
  double phase = 0;  // of the fundamental, in cycles; partial k is at ratio_k * phase
  for (long i = 0; i < length; ++i) {
    const double t = i * dt;
    double f = note.freq;
    if (glides) f *= std::exp(glideRate * std::min(t, note.glideTime));
    if (ins.vibratoDepth > 0) {
      // Vibrato is absent until the delay has passed and reaches full depth at twice the delay:
      // for 0.25 s it grows from 0.25 to 0.5 s.
      const float onset =
          ins.vibratoDelay > 0 ? Ramp(static_cast<float>(t / ins.vibratoDelay) - 1) : 1;
      f *= 1 + ins.vibratoDepth * onset * SinCycles(ins.vibratoHz * t);
    }
    float env = ins.attack > 0 ? Ramp(static_cast<float>(t / ins.attack)) : 1;
    if (t > note.hold) env *= 1 - Ramp(static_cast<float>((t - note.hold) / ins.release));
    float v = 0, left = 0;
    for (std::size_t k = 0; k < amp.size(); ++k) {
      v += amp[k] * SinCycles(ins.partials[k].ratio * phase);
      left += amp[k];
      amp[k] *= fall[k];
    }
    // Phase is summed step by step, not computed as f * t, so that glides and vibrato change the
    // pitch without a jump in the wave.
    phase += f * dt;
    const long slot = Slot(start, i, size, wrap);
    if (slot < 0) break;
    out[slot] += v * env;
    if (left < 1e-5f) break;  // nothing audible is left
  }
}

void AddNoise(Signal& out, const NoiseBurst& b, Rng& rng, bool wrap) {
  if (out.empty()) return;
  const long size = static_cast<long>(out.size());
  const long start = std::lround(b.start * kRate);
  const long length = static_cast<long>(Frames(b.length));
  // The closing fade takes 20 ms, or 30% of a shorter burst: 15 ms for one of 50 ms.
  const float fadeOut = std::min(0.02f, static_cast<float>(b.length) * 0.3f);
  const float fall = b.decay > 0 ? static_cast<float>(std::exp(-1.0 / (b.decay * kRate))) : 1.0f;
  const bool sweeps = b.centerEndHz > 0 && b.centerEndHz != b.centerHz;
  Svf filter;
  filter.Set(b.centerHz, b.q);
  float level = 1;
  for (long i = 0; i < length; ++i) {
    const float t = static_cast<float>(i) / kRate;
    // The filter is retuned every 16 samples, as each retuning costs a pow and a tan. The sweep is
    // geometric: 350 to 2200 Hz passes about 877 Hz half-way.
    if (sweeps && i % 16 == 0) {
      const float u = static_cast<float>(i) / static_cast<float>(length);
      filter.Set(b.centerHz * std::pow(b.centerEndHz / b.centerHz, u), b.q);
    }
    // The generator advances with each sample, so changing a burst's length also changes the
    // random values that later events of the recipe get.
    filter.Process(rng.White());
    float env = b.attack > 0 ? Ramp(t / b.attack) : 1;
    if (t > b.attack) level *= fall;
    env *= level * (1 - Ramp((t - (static_cast<float>(b.length) - fadeOut)) / fadeOut));
    const long slot = Slot(start, i, size, wrap);
    if (slot < 0) break;
    out[slot] += b.gain * env * (b.lowpass ? filter.low : filter.band);
  }
}

// Leaves the filter's memory alone, so a sweep can retune it mid-sound. The frequency is capped
// because tan grows without bound towards half the sample rate, and the floor on q keeps the
// division finite.
void Svf::Set(float hz, float q) {
  const float nyquistSafe = std::min(hz, kRate * 0.45f);
  const float g = static_cast<float>(std::tan(kPi * nyquistSafe / kRate));
  k_ = 1.0f / std::max(q, 0.05f);
  a1_ = 1.0f / (1.0f + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

void Svf::Process(float x) {
  const float v3 = x - ic2_;
  const float v1 = a1_ * ic1_ + a2_ * v3;
  const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  // The two integrator states carry over to the next sample, so samples must be fed in order.
  ic1_ = 2 * v1 - ic1_;
  ic2_ = 2 * v2 - ic2_;
  low = v2;
  band = v1;
  high = x - k_ * v1 - v2;
}

void OnePole::Set(float hz) {
  a_ = 1.0f - static_cast<float>(std::exp(-2 * kPi * hz / kRate));
}

void Mix(Signal& dst, const Signal& src, double start, float gain, bool wrap) {
  if (dst.empty()) return;
  const long size = static_cast<long>(dst.size());
  const long at = std::lround(start * kRate);
  for (long i = 0; i < static_cast<long>(src.size()); ++i) {
    // With wrap, a source longer than the target goes round again and adds onto itself.
    const long slot = Slot(at, i, size, wrap);
    if (slot < 0) break;
    dst[slot] += gain * src[i];
  }
}

void Finish(Signal& s, Level level, bool loop, AudioClip& out) {
  out = AudioClip{};
  out.sampleRate = kRate;
  out.channels = 1;
  out.loop = loop;
  if (s.empty()) return;

  // DC and rumble below 20 Hz go; a loop is filtered around its seam so it stays seamless.
  OnePole dc(20);
  if (loop)
    ProcessLoop(s, [&dc](float x) { return dc.Highpass(x); });
  else
    Process(s, [&dc](float x) { return dc.Highpass(x); });

  if (!loop) {
    // Short fades so a one-shot never starts or stops with a click.
    const std::size_t in = std::min(s.size() / 4, Frames(0.002));
    // The quarter limit keeps the two fades apart in very short clips: 100 samples get at most 25
    // at each end. Under four samples both counts are 0 and the loops do not run.
    const std::size_t tail = std::min(s.size() / 4, Frames(0.02));
    for (std::size_t i = 0; i < in; ++i) s[i] *= Ramp(static_cast<float>(i) / in);
    for (std::size_t i = 0; i < tail; ++i)
      s[s.size() - 1 - i] *= Ramp(static_cast<float>(i) / tail);
  }

  double peak = 0, sum = 0;
  for (float x : s) {
    peak = std::max(peak, static_cast<double>(std::fabs(x)));
    sum += static_cast<double>(x) * x;
  }
  const double rms = std::sqrt(sum / s.size());
  double gain = 0;
  // The stricter limit wins: with peak 1.0, rms 0.1 and a level of 0.5 and 0.15, the ratios are
  // 0.5 and 1.5, so the gain is 0.5. Near silence keeps gain 0, which avoids dividing by zero.
  if (peak > 1e-9) gain = std::min(level.peak / peak, level.rms / rms);

  out.samples.resize(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Clamping before scaling keeps the result within ±32767, which fits the 16-bit sample.
    const double v = std::clamp(s[i] * gain, -1.0, 1.0) * 32767.0;
    out.samples[i] = static_cast<std::int16_t>(std::lround(v));
  }
}

}  // namespace synth

std::vector<std::string> SynthClipNames() {
  std::vector<std::string> names;
  for (const auto& r : synth::Recipes()) names.emplace_back(r.name);
  return names;
}

bool IsSynthClip(const std::string& name) {
  for (const auto& r : synth::Recipes())
    if (name == r.name) return true;
  return false;
}

bool SynthesizeClip(const std::string& name, AudioClip& out) {
  // Cleared before the search, so an unknown name leaves no earlier clip behind.
  out = AudioClip{};
  for (const auto& r : synth::Recipes()) {
    if (name != r.name) continue;
    r.make(out);
    return true;
  }
  return false;
}

}  // namespace spud
