// The sound mixer on its own, with no device: what it writes for clips made here.
#include "engine/mixer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace spud {
namespace {

constexpr int kRate = 44100;
constexpr int kFade = kRate * 30 / 1000;  // 30 ms
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<std::int16_t>;

MixClip Of(const Samples& s) {
  return {s.data(), s.size()};
}

Samples Steady(int level, std::size_t n) {
  return Samples(n, static_cast<std::int16_t>(level));
}

// A sine of a whole number of periods, so that it loops without a seam.
Samples Sine(double hz, int amplitude, int periods) {
  const int n = static_cast<int>(std::lround(periods * kRate / hz));
  Samples s(n);
  for (int i = 0; i < n; ++i)
    s[i] = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * kPi * periods * i / n)));
  return s;
}

// The next n samples.
Samples Next(Mixer& m, std::size_t n) {
  Samples out(n, 12345);  // not silence: Mix must write every sample
  m.Mix(out.data(), n);
  return out;
}

int MaxStep(const Samples& s) {
  int step = 0;
  for (std::size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
  return step;
}

TEST(Mixer, SoundsAddUpAndHoldAtFullScaleInsteadOfWrapping) {
  struct Case {
    const char* what;
    std::vector<int> levels;  // one steady clip per voice
    int expected;
  };
  const Case cases[] = {
      {"two quiet clips add", {1000, 2000}, 3000},
      {"opposite clips cancel", {30000, -10000}, 20000},
      {"two loud clips hold at the top", {30000, 30000}, 32767},
      {"two loud negative clips hold at the bottom", {-30000, -30000}, -32768},
      {"every voice at full scale", std::vector<int>(Mixer::kVoices, 32767), 32767},
      {"every voice at the bottom", std::vector<int>(Mixer::kVoices, -32768), -32768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Samples> clips;
    for (int level : c.levels) clips.push_back(Steady(level, 1000));
    Mixer m(kFade);
    for (const Samples& clip : clips) ASSERT_GE(m.Play(Of(clip), true, 1.0f), 0);
    const Samples out = Next(m, 700);  // more than one block of the mix
    EXPECT_EQ(std::count(out.begin(), out.end(), c.expected), 700);
  }
}

TEST(Mixer, ALoopRunsOnAcrossItsEndAndAOneShotEndsAndFreesItsVoice) {
  Samples ramp(100);
  for (int i = 0; i < 100; ++i) ramp[i] = static_cast<std::int16_t>(i * 300 - 15000);
  for (const bool loop : {true, false}) {
    SCOPED_TRACE(loop ? "loop" : "one-shot");
    Mixer m(kFade);
    const int v = m.Play(Of(ramp), loop, 1.0f);
    ASSERT_GE(v, 0);
    // Asked for in pieces that do not line up with the clip's end.
    Samples out;
    for (std::size_t n : {7u, 93u, 1u, 249u}) {
      const Samples part = Next(m, n);
      out.insert(out.end(), part.begin(), part.end());
    }
    ASSERT_EQ(out.size(), 350u);
    for (std::size_t i = 0; i < out.size(); ++i) {
      const int expected = loop || i < ramp.size() ? ramp[i % ramp.size()] : 0;
      ASSERT_EQ(out[i], expected) << "sample " << i;
    }
    EXPECT_EQ(m.Playing(v), loop);
    EXPECT_EQ(m.fading(), 0);
  }
}

TEST(Mixer, AStoppedSoundFadesOutOver30msWithoutAJumpAndFreesItsVoice) {
  struct Case {
    const char* what;
    Samples clip;
    float gain;
  };
  const Case cases[] = {
      {"steady", Steady(20000, 4410), 1.0f},
      {"steady, quieter", Steady(-20000, 4410), 0.5f},
      {"a 440 Hz tone", Sine(440, 20000, 44), 0.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mixer m(kFade);
    const int v = m.Play(Of(c.clip), true, c.gain);
    const Samples before = Next(m, 500);
    m.Stop(v);
    EXPECT_FALSE(m.Playing(v));
    EXPECT_EQ(m.fading(), 1);
    Samples out = Next(m, 2 * kFade);
    EXPECT_EQ(m.fading(), 0);
    // No step at the stop or in the fade is bigger than the sound's own steps and the ramp's.
    const int ramp = static_cast<int>(32768 * c.gain / kFade) + 2;
    Samples across(before.end() - 10, before.end());
    across.insert(across.end(), out.begin(), out.end());
    EXPECT_LE(MaxStep(across), MaxStep(before) + ramp);
    // Still heard just before 30 ms, silent from 30 ms on.
    const auto late = out.begin() + kRate * 28 / 1000;
    EXPECT_GT(std::abs(*std::max_element(late, late + kRate / 1000,
                                         [](int a, int b) { return std::abs(a) < std::abs(b); })),
              0);
    EXPECT_TRUE(std::all_of(out.begin() + kFade, out.end(), [](int s) { return s == 0; }));
  }
}

TEST(Mixer, AStoppedVoiceTakesANewSoundWhileTheOldOneFades) {
  const Samples loud = Steady(10000, 4410), quiet = Steady(1000, 4410);
  Mixer m(kFade);
  ASSERT_EQ(m.Play(Of(loud), true, 1.0f), 0);
  Next(m, 10);
  m.Stop(0);
  EXPECT_EQ(m.Play(Of(quiet), true, 1.0f), 0);
  EXPECT_EQ(m.fading(), 1);
  const Samples out = Next(m, 2 * kFade);
  EXPECT_NEAR(out.front(), 11000, 10);
  EXPECT_NEAR(out[kFade / 2], 6000, 10);
  EXPECT_EQ(out.back(), 1000);
  EXPECT_TRUE(m.Playing(0));
  EXPECT_EQ(m.fading(), 0);
}

TEST(Mixer, WithEveryVoiceBusyTheOldestOneShotGivesWayAndALoopNever) {
  struct Case {
    const char* what;
    std::string order;        // what the voices got, in the order played: L a loop, o a one-shot
    std::vector<bool> next;   // then these sounds (true: a loop) are played
    std::vector<int> voices;  // and get these voices (-1: dropped)
  };
  // n of one kind, then the other kind on the voices left.
  const auto order = [](int n, char first, char then) {
    std::string s(n, first);
    s.append(Mixer::kVoices - n, then);
    return s;
  };
  const Case cases[] = {
      {"the loops are older", order(2, 'L', 'o'), {false, false}, {2, 3}},
      {"one one-shot among loops", order(1, 'o', 'L'), {false, false}, {0, 0}},
      {"a loop takes a one-shot's voice", order(31, 'L', 'o'), {true, false}, {31, -1}},
      {"every voice a loop", order(32, 'L', 'o'), {false, true}, {-1, -1}},
      {"one-shots only, in turn", order(32, 'o', 'L'), {false, true, false}, {0, 1, 2}},
  };
  const Samples sound = Steady(100, kRate);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mixer m(kFade);
    std::vector<bool> loops;
    for (char kind : c.order) {
      loops.push_back(kind == 'L');
      ASSERT_GE(m.Play(Of(sound), loops.back(), 1.0f), 0);
    }
    int stolen = 0;
    for (std::size_t i = 0; i < c.next.size(); ++i) {
      const int v = m.Play(Of(sound), c.next[i], 1.0f);
      EXPECT_EQ(v, c.voices[i]) << "sound " << i;
      if (v < 0) continue;
      EXPECT_FALSE(loops[v]) << "a loop was taken";
      loops[v] = c.next[i];
      ++stolen;
    }
    EXPECT_EQ(m.fading(), stolen);  // what gave way fades out
    for (int v = 0; v < Mixer::kVoices; ++v) EXPECT_TRUE(m.Playing(v));
  }
}

TEST(Mixer, AStolenSoundFadesOutInsteadOfBeingCut) {
  const Samples level = Steady(500, kRate), silence = Steady(0, kRate);
  Mixer m(kFade);
  for (int i = 0; i < Mixer::kVoices; ++i) m.Play(Of(level), false, 1.0f);
  EXPECT_EQ(Next(m, 10).back(), 32 * 500);
  ASSERT_EQ(m.Play(Of(silence), false, 1.0f), 0);
  const Samples out = Next(m, 2 * kFade);
  EXPECT_LE(MaxStep(out), 500 / kFade + 2);
  EXPECT_GT(out[kFade / 2], 31 * 500);
  EXPECT_EQ(out.back(), 31 * 500);
}

TEST(Mixer, AVolumeChangeAppliesFromTheNextSample) {
  struct Case {
    float gain;
    int expected;
  };
  const Case cases[] = {{1.0f, 16000}, {0.5f, 8000},  {0.7f, 11200},
                        {0.0f, 0},     {1.5f, 16000}, {-1.0f, 0}};  // held within 0 to 1
  const Samples clip = Steady(16000, 1000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gain);
    Mixer m(kFade);
    const int v = m.Play(Of(clip), true, 0.25f);
    EXPECT_EQ(Next(m, 10).back(), 4000);
    m.SetGain(v, c.gain);
    for (int s : Next(m, 10)) EXPECT_NEAR(s, c.expected, 1);
  }
  // A free voice or one that is no voice takes no change.
  Mixer m(kFade);
  m.SetGain(3, 1.0f);
  m.Stop(-1);
  m.Stop(Mixer::kVoices);
  EXPECT_EQ(m.fading(), 0);
  EXPECT_FALSE(m.Playing(3));
}

}  // namespace
}  // namespace spud
