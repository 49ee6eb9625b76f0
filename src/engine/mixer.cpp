#include "engine/mixer.hpp"

#include <algorithm>
#include <cmath>

namespace spud {

namespace {
constexpr std::int32_t kUnity = 1 << 15;
}  // namespace

Mixer::Mixer(int fadeSamples) : fadeSamples_(std::max(fadeSamples, 1)) {}

std::int32_t Mixer::Gain(float gain) {
  return static_cast<std::int32_t>(std::lround(std::clamp(gain, 0.0f, 1.0f) * kUnity));
}

int Mixer::Play(MixClip clip, bool loop, float gain) {
  int voice = -1;
  for (int v = 0; v < kVoices && voice < 0; ++v)
    if (!voices_[v].sound.on) voice = v;
  if (voice < 0) {
    // Every voice is busy: the oldest one-shot gives way.
    for (int v = 0; v < kVoices; ++v) {
      if (voices_[v].sound.loop) continue;
      if (voice < 0 || voices_[v].started < voices_[voice].started) voice = v;
    }
    if (voice < 0) return -1;
    FadeOut(voices_[voice].sound);
  }
  Voice& target = voices_[voice];
  target.sound = Sound{clip, 0, Gain(gain), loop, true, 0};
  target.started = ++plays_;
  return voice;
}

void Mixer::Stop(int voice) {
  if (voice < 0 || voice >= kVoices || !voices_[voice].sound.on) return;
  FadeOut(voices_[voice].sound);
}

void Mixer::SetGain(int voice, float gain) {
  if (voice < 0 || voice >= kVoices || !voices_[voice].sound.on) return;
  voices_[voice].sound.gain = Gain(gain);
}

bool Mixer::Playing(int voice) const {
  return voice >= 0 && voice < kVoices && voices_[voice].sound.on;
}

int Mixer::fading() const {
  return static_cast<int>(
      std::count_if(fades_.begin(), fades_.end(), [](const Sound& s) { return s.on; }));
}

void Mixer::FadeOut(Sound& sound) {
  // A free place, or else the fade nearest its end (cut where it is quietest).
  Sound* place = &fades_[0];
  for (Sound& f : fades_) {
    if (!f.on) {
      place = &f;
      break;
    }
    if (f.fadeLeft < place->fadeLeft) place = &f;
  }
  *place = sound;
  place->fadeLeft = fadeSamples_;
  sound = Sound{};
}

void Mixer::Add(Sound& s, std::int32_t* acc, std::size_t n) const {
  for (std::size_t i = 0; i < n; ++i) {
    if (s.pos >= s.clip.size) {
      if (!s.loop || s.clip.size == 0) {
        s = Sound{};
        return;
      }
      s.pos = 0;  // the loop runs on from its start
    }
    std::int32_t gain = s.gain;
    // A fade is a straight ramp from the sound's gain down to nothing.
    if (s.fadeLeft > 0)
      gain = static_cast<std::int32_t>(std::int64_t{s.gain} * s.fadeLeft / fadeSamples_);
    acc[i] += (s.clip.samples[s.pos++] * gain) >> 15;
    if (s.fadeLeft > 0 && --s.fadeLeft == 0) {
      s = Sound{};
      return;
    }
  }
}

void Mixer::Mix(std::int16_t* out, std::size_t n) {
  // Summed in 32 bits a block at a time: 32 voices at full scale stay far from overflowing it.
  constexpr std::size_t kBlock = 256;
  std::int32_t acc[kBlock];
  for (std::size_t done = 0; done < n;) {
    const std::size_t m = std::min(kBlock, n - done);
    std::fill(acc, acc + m, 0);
    for (Voice& v : voices_)
      if (v.sound.on) Add(v.sound, acc, m);
    for (Sound& f : fades_)
      if (f.on) Add(f, acc, m);
    for (std::size_t i = 0; i < m; ++i)
      out[done + i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(acc[i], -32768, 32767));
    done += m;
  }
}

}  // namespace spud
