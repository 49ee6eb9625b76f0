// The synthesised clips (length, loudness, seamless loops, the same every run) and their
// playback through SDL's audio on the dummy driver, and on the file-writing one to hear what
// the device gets.
#include "engine/synth.hpp"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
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

// A world whose sounds go to SDL's audio on the dummy driver (no sound card needed).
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
  // The loop first: a clip is synthesised when first played, and a one-shot could end while
  // the next clip is made.
  GameObject& engine = Source("engine", "truck", true);
  GameObject& dig = Source("dig", "dig", false);
  t.world.PlaySound(engine);
  t.world.PlaySound(dig);
  ASSERT_GE(dig.sound->channel, 0);
  EXPECT_NE(engine.sound->channel, dig.sound->channel);
  EXPECT_EQ(ActivityOf(*audio).playing, 2);
  EXPECT_TRUE(Until([&] { return !dig.sound->playing; }, 3.0));
  EXPECT_EQ(dig.sound->channel, -1);
  EXPECT_TRUE(engine.sound->playing);  // the loop plays on
  EXPECT_EQ(ActivityOf(*audio).playing, 1);
  t.world.StopSound(engine);
  EXPECT_EQ(engine.sound->channel, -1);
  EXPECT_EQ(ActivityOf(*audio).playing, 0);
  EXPECT_TRUE(Until([&] { return ActivityOf(*audio).fading == 0; }, 1.0));  // its fade ends
  EXPECT_TRUE(t.Lines().empty());
}

TEST_F(Playback, PlayingAgainRestartsAndDestroyingSilences) {
  GameObject& water = Source("water", "water", true);
  t.world.PlaySound(water);
  t.world.PlaySound(water);
  EXPECT_TRUE(water.sound->playing);
  EXPECT_NE(water.sound->channel, -1);
  EXPECT_EQ(ActivityOf(*audio).playing, 1);  // the first one fades out beneath the second
  t.Frames(1);
  EXPECT_TRUE(water.sound->playing);
  t.world.Destroy(water);
  t.Frames(1);
  EXPECT_EQ(ActivityOf(*audio).playing, 0);
  EXPECT_TRUE(Until([&] { return ActivityOf(*audio).fading == 0; }, 1.0));
}

TEST_F(Playback, EachClipIsKeptOnceAsItWasMade) {
  // Every clip is mono at the mix's rate: the mixer plays its samples where they are, so the
  // sound keeps one copy of each clip, as many samples as were made, however often it plays.
  std::size_t made = 0;
  for (const char* name : {"click", "tune"}) {
    AudioClip clip;
    ASSERT_TRUE(SynthesizeClip(name, clip));
    made += clip.samples.size();
    GameObject& o = Source(name, name, false);
    for (int i = 0; i < 3; ++i) t.world.PlaySound(o);
    ASSERT_GE(o.sound->channel, 0) << name;
  }
  const AudioActivity a = ActivityOf(*audio);
  EXPECT_EQ(a.clips, 2);
  EXPECT_EQ(a.clipSamples, made);
  EXPECT_TRUE(t.Lines().empty());
}

TEST_F(Playback, AnUnknownClipIsNamedInOneErrorLine) {
  GameObject& o = Source("bell", "no-such-clip", false);
  t.world.PlaySound(o);
  EXPECT_FALSE(o.sound->playing);
  EXPECT_EQ(t.Lines(),
            std::vector<std::string>{"Object \"bell\" has no sound clip \"no-such-clip\""});
}

TEST(SoundOutput, TheDeviceGetsTheClipsOwnSamplesAtTheSourcesVolume) {
  // SDL's file-writing driver takes the mix as it is (mono, 16 bit, 44100 Hz) and writes it
  // to a file at the pace of a real device.
  const std::string file =
      ::testing::TempDir() + "spud-audio-out-" + std::to_string(::getpid()) + ".raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  TestWorld t;
  std::string error;
  std::unique_ptr<AudioOut> audio = CreateAudio(t.log, error);
  unsetenv("SDL_DISKAUDIOFILE");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_NE(audio, nullptr) << error;
  AudioPresenter presenter(*audio);
  t.world.SetPresenter(&presenter);
  GameObject& o = t.world.CreateObject("pop");
  o.sound = std::make_unique<SoundSource>();
  o.sound->clip = "pop";
  o.sound->volume = 0.5f;
  t.world.PlaySound(o);
  const Uint64 end = SDL_GetTicks64() + 3000;
  while (o.sound->playing && SDL_GetTicks64() < end) {
    SDL_Delay(5);
    t.Frames(1);
  }
  ASSERT_FALSE(o.sound->playing);
  t.world.SetPresenter(nullptr);
  audio.reset();  // closes the device: everything mixed is in the file

  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::int16_t> out(bytes.size() / 2);
  std::memcpy(out.data(), bytes.data(), out.size() * 2);
  std::remove(file.c_str());
  AudioClip clip;
  ASSERT_TRUE(SynthesizeClip("pop", clip));
  // The clip starts in silence: it is lined up where it matches best near the first sound.
  const auto first = [](const std::vector<std::int16_t>& s) {
    return std::find_if(s.begin(), s.end(), [](std::int16_t x) { return x != 0; }) - s.begin();
  };
  const std::ptrdiff_t near = first(out) - first(clip.samples);
  const auto mismatch = [&](std::ptrdiff_t at) {
    double worst = 0;
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
      const double expected = clip.samples[i] * 0.5 * 0.7;  // the volume under the headroom
      worst = std::max(worst, std::fabs(out[at + i] - expected));
    }
    return worst;
  };
  std::ptrdiff_t lead = -1;
  for (std::ptrdiff_t at = std::max<std::ptrdiff_t>(near - 64, 0);
       at <= near + 64 && at + clip.samples.size() <= out.size(); ++at)
    if (lead < 0 || mismatch(at) < mismatch(lead)) lead = at;
  ASSERT_GE(lead, 0) << "the file holds " << out.size() << " samples";
  EXPECT_LT(mismatch(lead), 1.5);
  EXPECT_TRUE(std::all_of(out.begin() + lead + clip.samples.size(), out.end(),
                          [](std::int16_t x) { return x == 0; }));
  EXPECT_TRUE(t.Lines().empty());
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
  EXPECT_EQ(ActivityOf(*audio).playing, 1);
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
