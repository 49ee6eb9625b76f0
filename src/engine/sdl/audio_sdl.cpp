#include "engine/sdl/audio_sdl.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/object.hpp"
#include "engine/services.hpp"
#include "engine/synth.hpp"
#include "engine/world.hpp"

namespace spud {

namespace {

constexpr int kChannels = 32;
constexpr int kRate = 44100;     // the clips' sample rate
constexpr int kStopFadeMs = 30;  // a stopped sound fades this fast, so it never clicks
// Every channel plays at most this loud, so that music, an engine loop and a cheer at the same
// time still stay clear of full scale.
constexpr float kHeadroom = 0.7f;

// Who plays on a mixer channel.
struct Voice {
  std::uint64_t object = 0;  // the object's id; 0 when the channel is free
  bool loop = false;
  std::uint64_t started = 0;  // order of the Play that took the channel
};

class SdlAudio final : public AudioOut {
 public:
  explicit SdlAudio(Log& log) : log_(&log) {}
  ~SdlAudio() override { Close(); }
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = SDL_GetError();
      return false;
    }
    sdlAudio_ = true;
    // Every clip is mono: the mixer mixes mono at the clips' own rate and format, and SDL
    // spreads the result over the device's channels. A stereo mix would double every clip's
    // copy (8 MB against 4 MB for all of them).
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 1, 1024, nullptr, 0) != 0) {
      // The audio subsystem stays up, as it would with a working device until the end of the
      // run: shutting it down waits for SDL's device-watching thread (up to 100 ms on ALSA),
      // which would stall the game's second frame.
      error = Mix_GetError();
      sdlAudio_ = false;
      return false;
    }
    mixer_ = true;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    mono_ = Mix_QuerySpec(&rate, &format, &channels) != 0 && rate == kRate &&
            format == AUDIO_S16SYS && channels == 1;
    Mix_AllocateChannels(kChannels);
    voices_.assign(kChannels, Voice{});
    // Clips are made as they are first wanted, and the rest one a frame (Update), so that
    // opening the sound never holds up a frame for long.
    for (const std::string& name : SynthClipNames()) unmade_.push_back(name);
    return true;
  }

  void Play(GameObject& object) override {
    if (!object.sound) return;
    SoundSource& s = *object.sound;
    Release(object);
    Mix_Chunk* chunk = Chunk(s.clip);
    if (!chunk) {
      log_->Error("Object \"" + object.name() + "\" has no sound clip \"" + s.clip + "\"");
      s.playing = false;
      return;
    }
    int ch = Mix_PlayChannel(-1, chunk, s.loop ? -1 : 0);
    if (ch < 0) ch = Steal(chunk, s.loop);
    if (ch < 0 || ch >= kChannels) {
      s.playing = false;  // every channel holds a loop; this one-shot is dropped
      return;
    }
    Mix_Volume(ch, Volume(s.volume));
    voices_[ch] = {object.id(), s.loop, ++plays_};
    s.channel = ch;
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
      Chunk(unmade_.front());
      unmade_.erase(unmade_.begin());
    }
    // Sources whose clip ended, or whose channel went to another sound, stop playing; the
    // volume follows the source.
    std::vector<bool> seen(voices_.size(), false);
    for (const auto& o : world.objects()) {
      if (o->destroyed() || !o->sound || o->sound->channel < 0) continue;
      SoundSource& s = *o->sound;
      const int ch = s.channel;
      const bool mine = ch < kChannels && voices_[ch].object == o->id();
      if (mine && Mix_Playing(ch)) {
        seen[ch] = true;
        Mix_Volume(ch, Volume(s.volume));
        continue;
      }
      if (mine) voices_[ch] = Voice{};
      s.channel = -1;
      s.playing = false;
    }
    // Channels whose object is gone end too.
    for (int ch = 0; ch < kChannels; ++ch) {
      if (voices_[ch].object == 0 || seen[ch]) continue;
      if (Mix_Playing(ch)) Mix_FadeOutChannel(ch, kStopFadeMs);
      voices_[ch] = Voice{};
    }
  }

 private:
  // The mixer's copy of a clip, synthesised the first time it is asked for; null for a name
  // that is no clip.
  Mix_Chunk* Chunk(const std::string& name) {
    if (auto it = chunks_.find(name); it != chunks_.end()) return it->second;
    AudioClip clip;
    Mix_Chunk* chunk = nullptr;
    if (SynthesizeClip(name, clip) && mono_ && clip.channels == 1 && clip.sampleRate == kRate) {
      // Already in the mixer's format: it plays the samples where they are, with no copy.
      std::vector<std::int16_t>& pcm = pcm_[name];
      pcm = std::move(clip.samples);
      chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(pcm.data()),
                                static_cast<Uint32>(pcm.size() * sizeof(std::int16_t)));
      if (!chunk) {
        log_->Error("Sound clip \"" + name + "\" could not be loaded: " + Mix_GetError());
        pcm_.erase(name);
      }
    } else if (!clip.samples.empty()) {
      const std::vector<std::uint8_t> wav = EncodeWav(clip);
      // The mixer converts the clip to the device's format and keeps its own copy.
      SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
      chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
      if (!chunk) log_->Error("Sound clip \"" + name + "\" could not be loaded: " + Mix_GetError());
    }
    chunks_[name] = chunk;  // a failure is not tried again
    return chunk;
  }

  // Ends the object's sound on its channel (faded) and forgets the channel.
  void Release(GameObject& object) {
    SoundSource& s = *object.sound;
    const int ch = s.channel;
    s.channel = -1;
    if (ch < 0 || ch >= kChannels || voices_[ch].object != object.id()) return;
    Mix_FadeOutChannel(ch, kStopFadeMs);
    voices_[ch] = Voice{};
  }

  // With every channel busy, a new sound takes the channel of the oldest one-shot.
  int Steal(Mix_Chunk* chunk, bool loop) {
    int oldest = -1;
    for (int ch = 0; ch < kChannels; ++ch) {
      if (voices_[ch].loop) continue;
      if (oldest < 0 || voices_[ch].started < voices_[oldest].started) oldest = ch;
    }
    if (oldest < 0) return -1;
    Mix_HaltChannel(oldest);
    voices_[oldest] = Voice{};
    return Mix_PlayChannel(oldest, chunk, loop ? -1 : 0);
  }

  static int Volume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * kHeadroom * MIX_MAX_VOLUME + 0.5f);
  }

  void Close() {
    if (mixer_) {
      Mix_HaltChannel(-1);
      for (auto& [name, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
      chunks_.clear();
      Mix_CloseAudio();
      pcm_.clear();
      mixer_ = false;
    }
    if (sdlAudio_) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      sdlAudio_ = false;
    }
  }

  Log* log_;
  bool sdlAudio_ = false;
  bool mixer_ = false;
  bool mono_ = false;                         // the mixer mixes mono 16-bit samples at kRate
  std::map<std::string, Mix_Chunk*> chunks_;  // made so far; null where making failed
  // The samples of the chunks that play them in place (the mixer does not own them).
  std::map<std::string, std::vector<std::int16_t>> pcm_;
  std::vector<std::string> unmade_;  // clips still to make, one a frame
  std::vector<Voice> voices_;
  std::uint64_t plays_ = 0;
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

}  // namespace spud
