// The synthesised clips (length, loudness, seamless loops, the same every run) and their
// playback through SDL2_mixer on the dummy audio driver.
#include "engine/synth.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "engine/scene.hpp"
#include "engine/sdl/audio_sdl.hpp"
#include "test_support.hpp"

namespace spud {
namespace {

struct Loudness {
  double peak = 0;  // full scale 1
  double rms = 0;
};

Loudness Measure(const AudioClip& c) {
  Loudness l;
  double sum = 0;
  for (std::int16_t s : c.samples) {
    const double x = s / 32768.0;
    l.peak = std::max(l.peak, std::fabs(x));
    sum += x * x;
  }
  l.rms = c.samples.empty() ? 0 : std::sqrt(sum / c.samples.size());
  return l;
}

double Db(double x) {
  return 20 * std::log10(std::max(x, 1e-9));
}

// Every clip, made once for all tests of this file.
const std::map<std::string, AudioClip>& Clips() {
  static const std::map<std::string, AudioClip> clips = [] {
    std::map<std::string, AudioClip> m;
    for (const std::string& name : SynthClipNames()) SynthesizeClip(name, m[name]);
    return m;
  }();
  return clips;
}

TEST(Synth, EveryClipTheScenesNameIsMadeQuietAndClickFree) {
  const char* wanted[] = {"click",   "chime",   "sparkle", "whoosh", "clap", "cheer", "praise1",
                          "praise2", "praise3", "praise4", "dig",    "pop",  "grow",  "water",
                          "truck",   "machine", "sizzle",  "splash", "ding", "tune"};
  for (const char* name : wanted) EXPECT_TRUE(IsSynthClip(name)) << name;
  for (const auto& [name, clip] : Clips()) {
    SCOPED_TRACE(name);
    ASSERT_GT(clip.frames(), 0u);
    EXPECT_EQ(clip.sampleRate, 44100);
    EXPECT_EQ(clip.channels, 1);
    const Loudness l = Measure(clip);
    EXPECT_LT(Db(l.peak), -1.0);   // headroom: never at full scale
    EXPECT_GT(Db(l.peak), -12.0);  // but clearly audible
    if (!clip.loop) {
      // One-shots start and end in silence, so they never click.
      EXPECT_EQ(clip.samples.front(), 0);
      EXPECT_EQ(clip.samples.back(), 0);
    }
  }
  AudioClip none;
  EXPECT_FALSE(SynthesizeClip("no such clip", none));
  EXPECT_TRUE(none.samples.empty());
}

TEST(Synth, ClipsHaveTheirLengthAndLoudness) {
  struct Case {
    const char* name;
    bool loop;
    double minSeconds, maxSeconds;
    double minRmsDb, maxRmsDb;
  };
  const Case cases[] = {
      {"click", false, 0.03, 0.2, -36, -16},  // short and soft
      {"clap", false, 1.3, 1.8, -30, -14},    {"cheer", false, 1.3, 1.8, -26, -12},
      {"praise3", false, 0.6, 2.0, -26, -12}, {"truck", true, 1.0, 4.0, -26, -12},
      {"sizzle", true, 1.0, 5.0, -36, -18},  // a background noise stays in the background
      {"tune", true, 16.0, 30.0, -26, -14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AudioClip& clip = Clips().at(c.name);
    EXPECT_EQ(clip.loop, c.loop);
    EXPECT_GE(clip.seconds(), c.minSeconds);
    EXPECT_LE(clip.seconds(), c.maxSeconds);
    const double rms = Db(Measure(clip).rms);
    EXPECT_GE(rms, c.minRmsDb);
    EXPECT_LE(rms, c.maxRmsDb);
  }
}

TEST(Synth, LoopsRunOnAcrossTheirSeam) {
  int loops = 0;
  for (const auto& [name, clip] : Clips()) {
    if (!clip.loop) continue;
    SCOPED_TRACE(name);
    ++loops;
    const auto& s = clip.samples;
    const std::size_t n = s.size();
    ASSERT_GT(n, 200u);
    // The step from the last sample to the first is no bigger than the steps right around it.
    int local = 0;
    for (std::size_t i = 1; i < 64; ++i) {
      local = std::max(local, std::abs(s[i] - s[i - 1]));
      local = std::max(local, std::abs(s[n - i] - s[n - i - 1]));
    }
    EXPECT_LE(std::abs(s.front() - s.back()), local * 3 / 2 + 8);
  }
  EXPECT_EQ(loops, 5);  // water, truck, machine, sizzle, tune
}

TEST(Synth, EveryRunMakesTheSameSamples) {
  for (const auto& [name, clip] : Clips()) {
    SCOPED_TRACE(name);
    AudioClip again;
    ASSERT_TRUE(SynthesizeClip(name, again));
    EXPECT_TRUE(again.samples == clip.samples);
  }
}

TEST(Synth, SourcesThatPlayOnStartPlayWhenTheirSceneStarts) {
  TestWorld t;
  SceneData scene;
  std::vector<std::string> errors;
  ASSERT_TRUE(ParseSceneText(R"({"objects": [
      {"name": "music", "sound": {"clip": "tune", "loop": true, "playOnStart": true}},
      {"name": "fx", "sound": {"clip": "click"}}]})",
                             "sounds.json", t.registry, scene, errors));
  t.world.ReplaceScene(scene, 0);
  EXPECT_TRUE(t.world.FindQuiet("music")->sound->playing);
  EXPECT_FALSE(t.world.FindQuiet("fx")->sound->playing);

  // A clip name the synthesiser does not know is a broken scene, named in the error.
  errors.clear();
  EXPECT_FALSE(ParseSceneText(R"({"objects": [{"name": "fx", "sound": {"clip": "clik"}}]})",
                              "typo.json", t.registry, scene, errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("object \"fx\": sound: field \"clip\": no sound clip \"clik\""),
            std::string::npos)
      << errors[0];
}

// Passes the world's sound cues to an audio out, as the SDL display does.
class AudioPresenter : public Presenter {
 public:
  explicit AudioPresenter(AudioOut& audio) : audio_(&audio) {}
  void OnObjectDestroyed(GameObject& o) override { audio_->OnObjectDestroyed(o); }
  void OnSoundPlay(GameObject& o) override { audio_->Play(o); }
  void OnSoundStop(GameObject& o) override { audio_->Stop(o); }
  void Advance(World& w, float) override { audio_->Update(w); }

 private:
  AudioOut* audio_;
};

// A world whose sounds go to SDL2_mixer on the dummy driver (no sound card needed).
class Playback : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    audio = CreateAudio(t.log, error);
    ASSERT_NE(audio, nullptr) << error;
    presenter = std::make_unique<AudioPresenter>(*audio);
    t.world.SetPresenter(presenter.get());
  }
  void TearDown() override { t.world.SetPresenter(nullptr); }

  GameObject& Source(const std::string& name, const std::string& clip, bool loop) {
    GameObject& o = t.world.CreateObject(name);
    o.sound = std::make_unique<SoundSource>();
    o.sound->clip = clip;
    o.sound->loop = loop;
    return o;
  }
  // Runs frames in real time until `done` or `seconds` have passed; whether it got done.
  template <class Done>
  bool Until(Done done, double seconds) {
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(seconds * 1000);
    while (!done()) {
      if (SDL_GetTicks64() > end) return false;
      SDL_Delay(5);
      t.Frames(1);
    }
    return true;
  }

  TestWorld t;
  std::unique_ptr<AudioOut> audio;
  std::unique_ptr<AudioPresenter> presenter;
};

TEST_F(Playback, AOneShotEndsByItselfAndALoopUntilStopped) {
  GameObject& click = Source("click", "click", false);
  GameObject& engine = Source("engine", "truck", true);
  t.world.PlaySound(click);
  t.world.PlaySound(engine);
  ASSERT_GE(click.sound->channel, 0);
  EXPECT_TRUE(Mix_Playing(click.sound->channel));
  EXPECT_NE(engine.sound->channel, click.sound->channel);
  EXPECT_TRUE(Until([&] { return !click.sound->playing; }, 3.0));
  EXPECT_EQ(click.sound->channel, -1);
  EXPECT_TRUE(engine.sound->playing);  // the loop plays on
  const int ch = engine.sound->channel;
  ASSERT_GE(ch, 0);
  t.world.StopSound(engine);
  EXPECT_EQ(engine.sound->channel, -1);
  EXPECT_TRUE(Until([&] { return !Mix_Playing(ch); }, 1.0));  // faded out, not cut
  EXPECT_TRUE(t.Lines().empty());
}

TEST_F(Playback, PlayingAgainRestartsAndDestroyingSilences) {
  GameObject& water = Source("water", "water", true);
  t.world.PlaySound(water);
  const int first = water.sound->channel;
  t.world.PlaySound(water);
  EXPECT_TRUE(water.sound->playing);
  EXPECT_NE(water.sound->channel, -1);
  EXPECT_TRUE(Until([&] { return Mix_Playing(-1) == 1; }, 1.0));  // the first one faded out
  EXPECT_FALSE(Mix_Playing(first) && first != water.sound->channel);
  t.world.Destroy(water);
  t.Frames(1);
  EXPECT_TRUE(Until([] { return Mix_Playing(-1) == 0; }, 1.0));
}

TEST_F(Playback, TheMixerPlaysEachClipFromItsOwnMonoSamples) {
  // All clips are mono at one rate: mixed in mono, a clip's chunk is its samples as they were
  // made, not a converted (stereo) copy of twice the size.
  int rate = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
  EXPECT_EQ(channels, 1);
  for (const char* name : {"click", "tune"}) {
    AudioClip clip;
    ASSERT_TRUE(SynthesizeClip(name, clip));
    ASSERT_EQ(clip.channels, 1);
    EXPECT_EQ(clip.sampleRate, rate);
    GameObject& o = Source(name, name, false);
    t.world.PlaySound(o);
    ASSERT_GE(o.sound->channel, 0) << name;
    const Mix_Chunk* chunk = Mix_GetChunk(o.sound->channel);
    ASSERT_NE(chunk, nullptr) << name;
    EXPECT_EQ(chunk->alen, clip.samples.size() * sizeof(std::int16_t)) << name;
    EXPECT_EQ(chunk->allocated, 0) << name;  // played in place, no copy
    t.world.StopSound(o);
  }
  EXPECT_TRUE(t.Lines().empty());
}

TEST_F(Playback, AnUnknownClipIsNamedInOneErrorLine) {
  GameObject& o = Source("bell", "no-such-clip", false);
  t.world.PlaySound(o);
  EXPECT_FALSE(o.sound->playing);
  EXPECT_EQ(t.Lines(),
            std::vector<std::string>{"Object \"bell\" has no sound clip \"no-such-clip\""});
}

TEST(SoundOpening, WhatPlayedBeforeTheSoundOpenedStartsWithIt) {
  // The driver opens the sound after the first frame: the tune the first scene started then.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  TestWorld t;
  GameObject& tune = t.world.CreateObject("tune");
  tune.sound = std::make_unique<SoundSource>();
  tune.sound->clip = "tune";
  tune.sound->loop = true;
  t.world.PlaySound(tune);
  EXPECT_TRUE(tune.sound->playing);
  EXPECT_EQ(tune.sound->channel, -1);
  std::string error;
  std::unique_ptr<AudioOut> audio = CreateAudio(t.log, error);
  ASSERT_NE(audio, nullptr) << error;
  audio->OnSceneLoaded(t.world);
  ASSERT_GE(tune.sound->channel, 0);
  EXPECT_TRUE(Mix_Playing(tune.sound->channel));
  EXPECT_TRUE(t.Lines().empty());
}

TEST(SoundFallback, WithoutADeviceTheGameRunsSilentWithOneLine) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  TestWorld t;
  std::string error;
  std::unique_ptr<AudioOut> audio = CreateAudio(t.log, error);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_EQ(audio, nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(t.Lines(), std::vector<std::string>{"Sound is off: " + error});
}

}  // namespace
}  // namespace spud
