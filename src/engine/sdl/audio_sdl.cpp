#include "engine/sdl/audio_sdl.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/mixer.hpp"
#include "engine/object.hpp"
#include "engine/services.hpp"
#include "engine/synth.hpp"
#include "engine/world.hpp"

namespace spud {

namespace {

constexpr int kVoices = Mixer::kVoices;
constexpr int kRate = 44100;     // the clips' sample rate
constexpr int kStopFadeMs = 30;  // a stopped sound fades this fast, so it never clicks
// Every voice plays at most this loud, so that music, an engine loop and a cheer at the same
// time still stay clear of full scale.
constexpr float kHeadroom = 0.7f;

// The device's audio lock for a scope: SDL's audio thread does not mix meanwhile. Only short
// changes to the voices happen under it; nothing is allocated or synthesised.
class AudioLock {
 public:
  explicit AudioLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
  ~AudioLock() { SDL_UnlockAudioDevice(device_); }
  AudioLock(const AudioLock&) = delete;
  AudioLock& operator=(const AudioLock&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

// A clip as synthesised, kept for the whole run; `ok` is false where making it failed.
struct Clip {
  std::vector<std::int16_t> samples;
  bool ok = false;
};

class SdlAudio final : public AudioOut {
 public:
  explicit SdlAudio(Log& log) : log_(&log), mixer_(kRate * kStopFadeMs / 1000) {}
  ~SdlAudio() override { Close(); }
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = SDL_GetError();
      return false;
    }
    sdlAudio_ = true;
    // Every clip is mono 16-bit at kRate, and so is the mix: SDL converts it to whatever the
    // device really takes (allowed changes: none) and spreads it over the device's channels.
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &SdlAudio::Fill;
    want.userdata = &mixer_;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ == 0) {
      // The audio subsystem stays up, as it would with a working device until the end of the
      // run: shutting it down waits for SDL's device-watching thread (up to 100 ms on ALSA),
      // which would stall the game's second frame.
      error = SDL_GetError();
      sdlAudio_ = false;
      return false;
    }
    // Clips are made as they are first wanted, and the rest one a frame (Update), so that
    // opening the sound never holds up a frame for long.
    for (const std::string& name : SynthClipNames()) unmade_.push_back(name);
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void Play(GameObject& object) override {
    if (!object.sound) return;
    SoundSource& s = *object.sound;
    Release(object);
    const Clip* clip = Made(s.clip);  // synthesised here, outside the audio lock
    if (!clip) {
      log_->Error("Object \"" + object.name() + "\" has no sound clip \"" + s.clip + "\"");
      s.playing = false;
      return;
    }
    int voice = -1;
    {
      AudioLock lock(device_);
      voice = mixer_.Play({clip->samples.data(), clip->samples.size()}, s.loop, Gain(s.volume));
    }
    if (voice < 0) {
      s.playing = false;  // every voice holds a loop; this one-shot is dropped
      return;
    }
    owners_[voice] = object.id();
    s.channel = voice;
    s.playing = true;
  }

  void Stop(GameObject& object) override {
    if (!object.sound) return;
    Release(object);
    object.sound->playing = false;
  }

  void OnObjectDestroyed(GameObject& object) override {
    if (object.sound) Release(object);
  }

  // Sources told to play before the sound was open (or while it was opening) start now.
  void OnSceneLoaded(World& world) override {
    for (const auto& o : world.objects())
      if (!o->destroyed() && o->sound && o->sound->playing && o->sound->channel < 0) Play(*o);
  }

  void Update(World& world) override {
    if (!unmade_.empty()) {
      Made(unmade_.front());
      unmade_.erase(unmade_.begin());
    }
    std::array<bool, kVoices> playing{};
    {
      AudioLock lock(device_);
      for (int v = 0; v < kVoices; ++v) playing[v] = mixer_.Playing(v);
    }
    // Sources whose clip ended, or whose voice went to another sound, stop playing; the volume
    // follows the source.
    std::array<bool, kVoices> seen{};
    std::array<float, kVoices> gain{};
    for (const auto& o : world.objects()) {
      if (o->destroyed() || !o->sound || o->sound->channel < 0) continue;
      SoundSource& s = *o->sound;
      const int v = s.channel;
      const bool mine = v < kVoices && owners_[v] == o->id();
      if (mine && playing[v]) {
        seen[v] = true;
        gain[v] = Gain(s.volume);
        continue;
      }
      if (mine) owners_[v] = 0;
      s.channel = -1;
      s.playing = false;
    }
    AudioLock lock(device_);
    for (int v = 0; v < kVoices; ++v) {
      if (seen[v]) {
        mixer_.SetGain(v, gain[v]);
      } else if (owners_[v] != 0) {
        mixer_.Stop(v);  // the voice's object is gone
        owners_[v] = 0;
      }
    }
  }

  AudioActivity Activity() const {
    AudioActivity a;
    for (const auto& [name, clip] : clips_) {
      if (!clip.ok) continue;
      ++a.clips;
      a.clipSamples += clip.samples.size();
    }
    AudioLock lock(device_);
    for (int v = 0; v < kVoices; ++v) a.playing += mixer_.Playing(v) ? 1 : 0;
    a.fading = mixer_.fading();
    return a;
  }

 private:
  // SDL's audio thread asks for the next samples, holding the device's audio lock.
  static void Fill(void* mixer, Uint8* stream, int bytes) {
    static_cast<Mixer*>(mixer)->Mix(static_cast<std::int16_t*>(static_cast<void*>(stream)),
                                    static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
  }

  // The clip, synthesised the first time it is asked for and kept; null for a name that is no
  // clip, or one that could not be made.
  const Clip* Made(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end())
      return it->second.ok ? &it->second : nullptr;
    AudioClip made;
    const bool known = SynthesizeClip(name, made);
    Clip& clip = clips_[name];  // a failure is not tried again
    if (!known) return nullptr;
    if (made.channels != 1 || made.sampleRate != kRate || made.samples.empty()) {
      log_->Error("Sound clip \"" + name + "\" could not be loaded: not mono at " +
                  std::to_string(kRate) + " Hz");
      return nullptr;
    }
    // The mixer plays these samples where they are: one copy of each clip, as it was made.
    clip.samples = std::move(made.samples);
    clip.ok = true;
    return &clip;
  }

  // Ends the object's sound on its voice (faded) and forgets the voice.
  void Release(GameObject& object) {
    SoundSource& s = *object.sound;
    const int v = s.channel;
    s.channel = -1;
    if (v < 0 || v >= kVoices || owners_[v] != object.id()) return;
    {
      AudioLock lock(device_);
      mixer_.Stop(v);
    }
    owners_[v] = 0;
  }

  static float Gain(float volume) { return std::clamp(volume, 0.0f, 1.0f) * kHeadroom; }

  void Close() {
    if (device_ != 0) {
      SDL_CloseAudioDevice(device_);  // SDL's audio thread has ended: no sound reads a clip
      device_ = 0;
    }
    clips_.clear();
    if (sdlAudio_) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      sdlAudio_ = false;
    }
  }

  Log* log_;
  bool sdlAudio_ = false;
  SDL_AudioDeviceID device_ = 0;
  Mixer mixer_;  // read by SDL's audio thread; changed only under the audio lock
  // Made so far. The map's entries never move, so the mixer may play their samples in place
  // while more clips are added.
  std::map<std::string, Clip> clips_;
  std::vector<std::string> unmade_;              // clips still to make, one a frame
  std::array<std::uint64_t, kVoices> owners_{};  // the id of the object on each voice; 0: none
};

}  // namespace

std::unique_ptr<AudioOut> CreateAudio(Log& log, std::string& error) {
  auto audio = std::make_unique<SdlAudio>(log);
  if (!audio->Open(error)) {
    log.Info("Sound is off: " + error);
    return nullptr;
  }
  return audio;
}

AudioActivity ActivityOf(const AudioOut& audio) {
  const auto* sdl = dynamic_cast<const SdlAudio*>(&audio);
  return sdl ? sdl->Activity() : AudioActivity{};
}

}  // namespace spud
