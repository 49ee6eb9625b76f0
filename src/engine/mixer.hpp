// The game's sound mixer: plays clips of mono 16-bit samples on a fixed set of voices and mixes
// them into one stream of the same format. Pure C++ with no device: the platform layer feeds
// the device from Mix and changes voices between two calls (under the device's lock). Nothing
// here allocates, so every call is safe on an audio thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace spud {

// A clip's samples as the mixer plays them: mono, 16 bit, at the stream's rate. The mixer does
// not own them; they must outlive every sound that plays them.
struct MixClip {
  const std::int16_t* samples = nullptr;
  std::size_t size = 0;
};

class Mixer {
 public:
  static constexpr int kVoices = 32;

  // `fadeSamples`: how many samples a stopped or stolen sound takes to fade out (at least 1).
  explicit Mixer(int fadeSamples);

  // Starts the clip at `gain` (0 to 1) on a free voice and returns the voice. With every voice
  // busy it takes the voice of the oldest one-shot, whose sound fades out; loops are never
  // taken. -1 when every voice holds a loop: the sound is dropped.
  int Play(MixClip clip, bool loop, float gain);
  // The voice's sound fades out and the voice is free at once for another sound. Nothing
  // happens for a voice that is free already.
  void Stop(int voice);
  // The voice's sound plays at `gain` (0 to 1) from the next sample mixed.
  void SetGain(int voice, float gain);
  // Whether the voice holds a sound: a one-shot that has not reached its end, or a loop.
  bool Playing(int voice) const;
  // Stopped or stolen sounds that are still fading out.
  int fading() const;

  // Writes the next `n` samples of all sounds added together, held at full scale where the sum
  // would overflow. A one-shot that reaches its end frees its voice.
  void Mix(std::int16_t* out, std::size_t n);

 private:
  struct Sound {
    MixClip clip;
    std::size_t pos = 0;
    std::int32_t gain = 0;  // 1 << 15 is unity
    bool loop = false;
    bool on = false;
    int fadeLeft = 0;  // samples left of the fade-out; 0 while not fading
  };
  struct Voice {
    Sound sound;
    std::uint64_t started = 0;  // order of the Play that took the voice
  };

  // Moves a sound into a fade-out of its own, so that its voice is free at once.
  void FadeOut(Sound& sound);
  void Add(Sound& sound, std::int32_t* acc, std::size_t n) const;
  static std::int32_t Gain(float gain);

  int fadeSamples_;
  std::uint64_t plays_ = 0;
  std::array<Voice, kVoices> voices_{};
  // Sounds on their way out. As many as there are voices: more fades at once than that only
  // come from stopping every voice twice within one fade; the one nearest its end is then cut.
  std::array<Sound, kVoices> fades_{};
};

}  // namespace spud
