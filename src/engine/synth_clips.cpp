// The recipes of the game's clips. Every clip is built from notes, noise bursts and filters
// (synth_dsp.hpp) with fixed seeds, so it sounds the same on every run. Loops are rendered
// around their seam: events that run past the end come back in at the start and filters run
// over the loop twice, so the last sample leads smoothly into the first.
#include <cmath>

#include "engine/synth_dsp.hpp"

namespace spud::synth {

namespace {

// ---- Instruments ----

// A bright, soft bell: nearly harmonic partials, the upper ones fading first.
Instrument Bell(float length = 1.0f) {
  return {{{1, 1, 1.1f * length},
           {2, 0.35f, 0.45f * length},
           {3, 0.12f, 0.25f * length},
           {4.16f, 0.05f, 0.12f * length}},
          0.002f,
          0.15f};
}

// A small glass bell for twinkles.
Instrument Glass() {
  return {{{1, 1, 0.25f}, {2, 0.3f, 0.12f}, {3.01f, 0.1f, 0.06f}}, 0.0015f, 0.08f};
}

// A wooden mallet: round fundamental and a short, high overtone.
Instrument Mallet(float length = 1.0f) {
  return {{{1, 1, 0.5f * length}, {2, 0.1f, 0.2f * length}, {3.99f, 0.16f, 0.07f * length}},
          0.003f,
          0.1f};
}

// A plucked thumb-piano tone.
Instrument Pluck() {
  return {{{1, 1, 0.45f}, {2, 0.25f, 0.15f}, {3, 0.08f, 0.08f}}, 0.002f, 0.08f};
}

// A soft piano-like tone.
Instrument Keys() {
  return {{{1, 1, 0.8f}, {2, 0.4f, 0.4f}, {3, 0.18f, 0.25f}, {4, 0.08f, 0.15f}}, 0.003f, 0.15f};
}

// A warm pad: steady harmonics with a slightly detuned twin for a chorus.
Instrument Pad() {
  return {{{1, 1, 0}, {1.004f, 0.6f, 0}, {2, 0.25f, 0}, {3, 0.1f, 0}, {4, 0.04f, 0}}, 0.25f, 0.5f};
}

// A soft brass voice for fanfares.
Instrument Brass() {
  return {{{1, 1, 0},
           {1.003f, 0.4f, 0},
           {2, 0.6f, 0},
           {3, 0.42f, 0},
           {4, 0.28f, 0},
           {5, 0.17f, 0},
           {6, 0.1f, 0},
           {7, 0.05f, 0}},
          0.03f,
          0.15f,
          5.5f,
          0.005f,
          0.25f};
}

// A round bass.
Instrument Bass() {
  return {{{1, 1, 0.9f}, {2, 0.35f, 0.4f}, {3, 0.1f, 0.2f}}, 0.01f, 0.12f};
}

// A whistle: nearly a pure tone with a lively vibrato.
Instrument Whistle() {
  return {{{1, 1, 0}, {2, 0.08f, 0}}, 0.02f, 0.08f, 6.0f, 0.01f, 0.0f};
}

// A pitched tone that dies within `decay` seconds (thumps, pops, bubbles, engine pulses).
Instrument Blip(float decay, float second = 0.25f) {
  return {{{1, 1, decay}, {2, second, decay * 0.5f}}, 0.001f, 0.01f};
}

// ---- Helpers ----

void Play(Signal& s, double start, double hold, double midi, const Instrument& ins, float gain,
          bool wrap = false) {
  Note n;
  n.start = start;
  n.hold = hold;
  n.freq = Midi(midi);
  n.gain = gain;
  AddNote(s, n, ins, wrap);
}

void Glide(Signal& s, double start, double hold, double from, double to, double glideTime,
           const Instrument& ins, float gain, bool wrap = false) {
  Note n;
  n.start = start;
  n.hold = hold;
  n.freq = from;
  n.freqEnd = to;
  n.glideTime = glideTime;
  n.gain = gain;
  AddNote(s, n, ins, wrap);
}

// A steady tone over a whole loop; `cycles` whole periods fit the loop, so it is seamless.
void AddHum(Signal& s, int cycles, float gain) {
  const double n = static_cast<double>(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) s[i] += gain * SinCycles(cycles * (i / n));
}

// Multiplies a loop by 1 + depth * sin, with `cycles` whole periods over the loop.
void Wobble(Signal& s, int cycles, float depth, double phase = 0) {
  const double n = static_cast<double>(s.size());
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] *= 1 + depth * SinCycles(cycles * (i / n) + phase);
}

// White noise through a filter run around the loop's seam.
Signal LoopNoise(double seconds, Rng& rng, float hz, float q, bool lowpass) {
  Signal s = Silence(seconds);
  for (float& x : s) x = rng.White();
  Svf f;
  f.Set(hz, q);
  ProcessLoop(s, [&f, lowpass](float x) {
    f.Process(x);
    return lowpass ? f.low : f.band;
  });
  return s;
}

// A small bubble: a quick upward chirp.
void Bubble(Signal& s, double start, float freq, float rise, float decay, float gain, bool wrap) {
  Glide(s, start, decay * 5, freq, freq * rise, decay * 3, Blip(decay, 0.1f), gain, wrap);
}

void Soften(Signal& s, float hz, bool loop) {
  OnePole lp(hz);
  auto step = [&lp](float x) { return lp.Lowpass(x); };
  if (loop)
    ProcessLoop(s, step);
  else
    Process(s, step);
}

// ---- User interface ----

void Click(AudioClip& out) {
  Signal s = Silence(0.09);
  Glide(s, 0, 0.06, 1500, 1250, 0.02, Blip(0.012, 0.3f), 0.8f);
  Glide(s, 0, 0.06, 560, 500, 0.02, Blip(0.02, 0.1f), 0.6f);
  Rng rng(11);
  NoiseBurst tick;
  tick.length = 0.015;
  tick.attack = 0.0005f;
  tick.decay = 0.003f;
  tick.centerHz = 3000;
  tick.q = 0.7f;
  tick.gain = 0.25f;
  AddNoise(s, tick, rng);
  Finish(s, {0.4f, 0.12f}, false, out);
}

void Chime(AudioClip& out) {
  Signal s = Silence(1.7);
  Play(s, 0.0, 1.3, 84, Bell(), 0.8f);   // C6
  Play(s, 0.13, 1.3, 91, Bell(), 1.0f);  // G6
  Finish(s, {0.5f, 0.14f}, false, out);
}

void Sparkle(AudioClip& out) {
  Signal s = Silence(1.3);
  const double notes[] = {84, 88, 91, 96, 100, 103};  // C6 E6 G6 C7 E7 G7
  for (int i = 0; i < 6; ++i) Play(s, 0.06 * i, 0.5, notes[i], Glass(), 0.9f - 0.05f * i);
  Rng rng(23);
  for (int i = 0; i < 5; ++i) {
    const int k = static_cast<int>(rng.Uniform(2, 6));
    Play(s, rng.Uniform(0.38f, 0.8f), 0.4, notes[k], Glass(), 0.3f);
  }
  Finish(s, {0.45f, 0.12f}, false, out);
}

void Whoosh(AudioClip& out) {
  Signal s = Silence(0.85);
  Rng rng(31);
  NoiseBurst air;
  air.length = 0.8;
  air.attack = 0.3f;
  air.decay = 0.16f;
  air.centerHz = 350;
  air.centerEndHz = 2200;
  air.q = 1.3f;
  AddNoise(s, air, rng);
  NoiseBurst body = air;
  body.lowpass = true;
  body.centerHz = 500;
  body.centerEndHz = 900;
  body.q = 0.7f;
  body.gain = 0.4f;
  AddNoise(s, body, rng);
  Finish(s, {0.5f, 0.14f}, false, out);
}

// ---- Celebrations ----

void Clap(AudioClip& out) {
  const double length = 1.6;
  Signal s = Silence(length);
  Rng rng(47);
  // A dozen pairs of hands, each at its own pace and pitch, that start together and tail off.
  for (int hands = 0; hands < 12; ++hands) {
    const float rate = rng.Uniform(3.6f, 5.2f);
    const float center = rng.Uniform(900, 2000);
    const float loud = rng.Uniform(0.55f, 1.0f);
    const double stop = rng.Uniform(1.05f, 1.35f);
    for (double t = rng.Uniform(0, 0.12f); t < stop; t += (1.0 / rate) * rng.Uniform(0.9f, 1.1f)) {
      const float fade = t < 0.9 ? 1.0f : static_cast<float>(1 - (t - 0.9) / (stop - 0.9 + 0.1));
      NoiseBurst clap;
      clap.start = t;
      clap.length = 0.07;
      clap.attack = 0.0008f;
      clap.decay = rng.Uniform(0.009f, 0.014f);
      clap.centerHz = center * rng.Uniform(0.92f, 1.08f);
      clap.q = 1.1f;
      clap.gain = loud * fade;
      AddNoise(s, clap, rng);
    }
  }
  Soften(s, 6000, false);
  Finish(s, {0.55f, 0.15f}, false, out);
}

void Cheer(AudioClip& out) {
  Signal s = Silence(1.65);
  // G4 C5 E5 and a held G5 over a C major chord, with twinkles on top.
  Play(s, 0.0, 0.1, 67, Brass(), 0.7f);
  Play(s, 0.12, 0.1, 72, Brass(), 0.75f);
  Play(s, 0.24, 0.1, 76, Brass(), 0.8f);
  Play(s, 0.36, 1.0, 79, Brass(), 0.9f);
  Play(s, 0.36, 1.0, 76, Brass(), 0.45f);
  Play(s, 0.36, 1.0, 72, Brass(), 0.4f);
  Play(s, 0.36, 0.9, 48, Bass(), 0.6f);
  const double twinkle[] = {91, 96, 100, 103};
  for (int i = 0; i < 4; ++i) Play(s, 0.45 + 0.07 * i, 0.4, twinkle[i], Glass(), 0.22f);
  Soften(s, 7000, false);
  Finish(s, {0.55f, 0.16f}, false, out);
}

void Praise1(AudioClip& out) {
  // "Ta-da": a short G chord that resolves to a ringing C chord.
  Signal s = Silence(1.4);
  for (double m : {67.0, 71.0, 74.0}) Play(s, 0.0, 0.12, m, Keys(), 0.45f);
  for (double m : {72.0, 76.0, 79.0}) Play(s, 0.2, 0.8, m, Keys(), 0.5f);
  Play(s, 0.2, 0.9, 84, Bell(), 0.45f);
  Play(s, 0.2, 0.8, 48, Bass(), 0.5f);
  Finish(s, {0.5f, 0.15f}, false, out);
}

void Praise2(AudioClip& out) {
  // A bouncy "da-da-da-daa" on a thumb piano.
  Signal s = Silence(1.3);
  const double tune[] = {79, 76, 79, 84};
  for (int i = 0; i < 4; ++i)
    Play(s, 0.11 * i, i < 3 ? 0.1 : 0.7, tune[i], Pluck(), i < 3 ? 0.8f : 1.0f);
  Play(s, 0.33, 0.7, 72, Pluck(), 0.5f);
  Play(s, 0.33, 0.7, 88, Glass(), 0.3f);
  Play(s, 0.33, 0.6, 60, Bass(), 0.4f);
  Finish(s, {0.5f, 0.15f}, false, out);
}

void Praise3(AudioClip& out) {
  // A slide whistle up, then two bells.
  Signal s = Silence(1.5);
  Glide(s, 0, 0.36, 520, 1300, 0.34, Whistle(), 0.7f);
  Play(s, 0.42, 0.8, 91, Bell(0.8f), 0.8f);  // G6
  Play(s, 0.56, 0.8, 96, Bell(0.8f), 0.8f);  // C7
  Finish(s, {0.5f, 0.15f}, false, out);
}

void Praise4(AudioClip& out) {
  // A quick xylophone run up the pentatonic scale into a bell chord.
  Signal s = Silence(1.4);
  const double run[] = {72, 74, 76, 79, 81, 84, 86, 88};
  for (int i = 0; i < 8; ++i) Play(s, 0.045 * i, 0.15, run[i], Mallet(0.5f), 0.6f + 0.04f * i);
  for (double m : {84.0, 88.0, 91.0}) Play(s, 0.4, 0.8, m, Bell(0.8f), 0.45f);
  Finish(s, {0.5f, 0.15f}, false, out);
}

// ---- Field work ----

void Dig(AudioClip& out) {
  Signal s = Silence(0.45);
  Glide(s, 0, 0.35, 170, 85, 0.1, Blip(0.08f, 0.35f), 1.0f);
  Rng rng(53);
  NoiseBurst soil;
  soil.length = 0.3;
  soil.attack = 0.002f;
  soil.decay = 0.06f;
  soil.centerHz = 700;
  soil.q = 0.8f;
  soil.gain = 0.9f;
  AddNoise(s, soil, rng);
  // Crumbs of earth falling back.
  for (int i = 0; i < 7; ++i) {
    NoiseBurst crumb;
    crumb.start = rng.Uniform(0.03f, 0.22f);
    crumb.length = 0.03;
    crumb.decay = 0.006f;
    crumb.centerHz = rng.Uniform(1200, 2200);
    crumb.q = 1.5f;
    crumb.gain = 0.25f;
    AddNoise(s, crumb, rng);
  }
  Finish(s, {0.6f, 0.18f}, false, out);
}

void Pop(AudioClip& out) {
  Signal s = Silence(0.25);
  Glide(s, 0, 0.15, 320, 900, 0.04, Blip(0.045f, 0.15f), 1.0f);
  Rng rng(59);
  NoiseBurst tick;
  tick.length = 0.01;
  tick.decay = 0.003f;
  tick.centerHz = 2000;
  tick.gain = 0.12f;
  AddNoise(s, tick, rng);
  Finish(s, {0.5f, 0.15f}, false, out);
}

void Grow(AudioClip& out) {
  Signal s = Silence(1.9);
  // A shimmering rise up two octaves of the pentatonic scale over a gliding sine.
  const double steps[] = {72, 74, 76, 79, 81, 84, 86, 88, 91, 93, 96};
  for (int i = 0; i < 11; ++i) Play(s, 0.1 * i, 0.35, steps[i], Glass(), 0.35f + 0.045f * i);
  Instrument sweep = Whistle();
  sweep.attack = 0.3f;
  sweep.release = 0.4f;
  sweep.vibratoHz = 7;
  Glide(s, 0, 1.3, 262, 1046, 1.2, sweep, 0.3f);
  Finish(s, {0.5f, 0.14f}, false, out);
}

void Water(AudioClip& out) {
  const double length = 4.0;
  Rng rng(61);
  // The rush of the stream, gently swelling.
  Signal s = LoopNoise(length, rng, 800, 0.6f, false);
  Wobble(s, 3, 0.3f);
  Wobble(s, 7, 0.15f, 0.3);
  for (float& x : s) x *= 0.5f;
  // Bubbles and trickles on top, placed around the loop.
  for (int i = 0; i < 220; ++i) {
    const float decay = rng.Uniform(0.012f, 0.03f);
    Bubble(s, rng.Uniform(0, static_cast<float>(length)), rng.Uniform(450, 1700),
           rng.Uniform(1.3f, 1.8f), decay, rng.Uniform(0.12f, 0.45f), true);
  }
  Soften(s, 5000, true);
  Finish(s, {0.5f, 0.12f}, true, out);
}

// ---- Machines ----

void Truck(AudioClip& out) {
  const double length = 2.0;
  Signal s = Silence(length);
  Rng rng(67);
  // 70 engine pulses in two seconds (35 a second), strong and weak in turn.
  const int pulses = 70;
  for (int i = 0; i < pulses; ++i) {
    const float gain = (i % 2 ? 0.75f : 1.0f) * rng.Uniform(0.9f, 1.1f);
    Note putt;
    putt.start = length * i / pulses;
    putt.hold = 0.05;
    putt.freq = 230;
    putt.freqEnd = 190;
    putt.glideTime = 0.02;
    putt.gain = gain;
    AddNote(s, putt, {{{1, 1, 0.012f}, {2, 0.5f, 0.006f}, {3, 0.2f, 0.004f}}, 0.0015f, 0.01f},
            true);
  }
  AddHum(s, 140, 0.08f);  // 70 Hz
  AddHum(s, 280, 0.2f);   // 140 Hz
  AddHum(s, 560, 0.08f);  // 280 Hz
  Wobble(s, 4, 0.18f);    // the friendly "brum-brum"
  Signal rattle = LoopNoise(length, rng, 600, 0.7f, true);
  Mix(s, rattle, 0, 0.3f, true);
  Signal whine = Silence(length);
  AddHum(whine, 880, 0.05f);  // a toy's gear whine at 440 Hz
  Wobble(whine, 2, 0.5f);
  Mix(s, whine, 0, 1.0f, true);
  Soften(s, 1800, true);
  Finish(s, {0.5f, 0.16f}, true, out);
}

void Machine(AudioClip& out) {
  const double length = 2.0;
  Signal s = Silence(length);
  Rng rng(71);
  AddHum(s, 220, 0.2f);   // 110 Hz
  AddHum(s, 440, 0.2f);   // 220 Hz
  AddHum(s, 660, 0.1f);   // 330 Hz
  AddHum(s, 880, 0.05f);  // 440 Hz
  Wobble(s, 8, 0.2f);
  for (int beat = 0; beat < 4; ++beat) {
    const double t = 0.5 * beat;
    // "Chunk" on the beat.
    Glide(s, t, 0.2, 150, 90, 0.05, Blip(0.06f, 0.4f), 1.0f, true);
    NoiseBurst thud;
    thud.start = t;
    thud.length = 0.15;
    thud.decay = 0.04f;
    thud.centerHz = 600;
    thud.lowpass = true;
    thud.gain = 0.5f;
    AddNoise(s, thud, rng, true);
    // "Ka" between the beats.
    Note ka;
    ka.start = t + 0.25;
    ka.hold = 0.12;
    ka.freq = 620;
    ka.gain = 0.5f;
    AddNote(s, ka, {{{1, 1, 0.05f}, {2.7f, 0.5f, 0.03f}, {4.1f, 0.3f, 0.02f}}, 0.001f, 0.02f},
            true);
    NoiseBurst tap;
    tap.start = t + 0.25;
    tap.length = 0.05;
    tap.decay = 0.015f;
    tap.centerHz = 2500;
    tap.q = 2;
    tap.gain = 0.2f;
    AddNoise(s, tap, rng, true);
  }
  // A puff of steam every second.
  for (double t : {0.875, 1.875}) {
    NoiseBurst steam;
    steam.start = t;
    steam.length = 0.2;
    steam.attack = 0.02f;
    steam.decay = 0.08f;
    steam.centerHz = 4000;
    steam.gain = 0.1f;
    AddNoise(s, steam, rng, true);
  }
  Soften(s, 5000, true);
  Finish(s, {0.55f, 0.16f}, true, out);
}

void Sizzle(AudioClip& out) {
  const double length = 3.0;
  Rng rng(73);
  // A soft hiss, gently breathing.
  Signal s = LoopNoise(length, rng, 4500, 0.5f, false);
  Wobble(s, 4, 0.25f);
  Wobble(s, 9, 0.1f, 0.5);
  for (float& x : s) x *= 0.35f;
  // Crackles of the oil and a few bigger pops, around the loop.
  for (int i = 0; i < 105; ++i) {
    NoiseBurst crackle;
    crackle.start = rng.Uniform(0, static_cast<float>(length));
    crackle.length = 0.012;
    crackle.attack = 0.0003f;
    crackle.decay = rng.Uniform(0.001f, 0.004f);
    crackle.centerHz = rng.Uniform(2500, 6000);
    crackle.q = 1.5f;
    crackle.gain = rng.Uniform(0.2f, 1.0f);
    AddNoise(s, crackle, rng, true);
  }
  for (int i = 0; i < 12; ++i) {
    NoiseBurst pop;
    pop.start = rng.Uniform(0, static_cast<float>(length));
    pop.length = 0.03;
    pop.attack = 0.0005f;
    pop.decay = 0.006f;
    pop.centerHz = rng.Uniform(1200, 2000);
    pop.q = 1.2f;
    pop.gain = 0.8f;
    AddNoise(s, pop, rng, true);
  }
  Soften(s, 7000, true);
  Finish(s, {0.45f, 0.09f}, true, out);
}

void Splash(AudioClip& out) {
  Signal s = Silence(1.0);
  Rng rng(79);
  NoiseBurst wave;
  wave.length = 0.9;
  wave.attack = 0.004f;
  wave.decay = 0.18f;
  wave.centerHz = 2500;
  wave.centerEndHz = 500;
  wave.q = 0.8f;
  AddNoise(s, wave, rng);
  NoiseBurst body;
  body.length = 0.4;
  body.attack = 0.003f;
  body.decay = 0.08f;
  body.centerHz = 400;
  body.lowpass = true;
  body.gain = 0.6f;
  AddNoise(s, body, rng);
  for (int i = 0; i < 12; ++i) {
    const double t = rng.Uniform(0.08f, 0.6f);
    Bubble(s, t, rng.Uniform(800, 2400), 1.5f, 0.02f, 0.3f * (1 - static_cast<float>(t)), false);
  }
  Soften(s, 7000, false);
  Finish(s, {0.55f, 0.15f}, false, out);
}

void Ding(AudioClip& out) {
  Signal s = Silence(1.6);
  Play(s, 0, 1.3, 88, Bell(1.2f), 1.0f);  // E6
  Play(s, 0, 1.3, 100, Bell(0.6f), 0.12f);
  Finish(s, {0.5f, 0.14f}, false, out);
}

// ---- Music ----

// The background tune: eight bars in C major at 100 beats a minute (19.2 s), a mallet melody
// over a soft pad, a thumb-piano arpeggio and a round bass. It is rendered around the loop,
// so the last bar's tails ring on into the first.
void Tune(AudioClip& out) {
  const double beat = 0.6;
  const int bars = 8;
  Signal s = Silence(beat * 4 * bars);
  struct Tone {
    double at, beats, midi;
  };
  const Tone melody[] = {
      {0, 1, 76},    {1, 1, 79},     {2, .5, 81},    {2.5, .5, 79}, {3, 1, 76},      // C
      {4, 1.5, 84},  {5.5, .5, 83},  {6, 1, 81},     {7, 1, 76},                     // Am
      {8, 1, 77},    {9, 1, 81},     {10, 1, 84},    {11, 1, 81},                    // F
      {12, 1.5, 79}, {13.5, .5, 77}, {14, 1, 76},    {15, 1, 74},                    // G
      {16, 1, 76},   {17, 1, 79},    {18, 1, 84},    {19, .5, 83},  {19.5, .5, 81},  // C
      {20, 1.5, 81}, {21.5, .5, 79}, {22, 1, 77},    {23, 1, 81},                    // F
      {24, 1, 77},   {25, .5, 76},   {25.5, .5, 77}, {26, 1, 81},   {27, 1, 86},     // Dm
      {28, 1.5, 83}, {29.5, .5, 81}, {30, 1, 79},    {31, 1, 74},                    // G
  };
  // Each bar's chord (three pad notes) and bass root.
  const double chords[bars][4] = {
      {60, 64, 67, 48}, {57, 60, 64, 45}, {57, 60, 65, 41}, {55, 59, 62, 43},
      {60, 64, 67, 48}, {57, 60, 65, 41}, {57, 62, 65, 50}, {55, 59, 62, 43},
  };
  const bool wrap = true;
  for (const Tone& t : melody) {
    Play(s, t.at * beat, t.beats * beat * 0.9, t.midi, Mallet(), 0.55f, wrap);
    Play(s, t.at * beat, t.beats * beat * 0.9, t.midi + 12, Glass(), 0.08f, wrap);
  }
  for (int bar = 0; bar < bars; ++bar) {
    const double t0 = bar * 4 * beat;
    const double* c = chords[bar];
    for (int k = 0; k < 3; ++k) Play(s, t0, 4 * beat - 0.1, c[k], Pad(), 0.09f, wrap);
    // Bass: root on beat one, fifth on beat three, root again on the last half beat.
    Play(s, t0, 1.6 * beat, c[3], Bass(), 0.4f, wrap);
    Play(s, t0 + 2 * beat, 0.9 * beat, c[3] + 7, Bass(), 0.32f, wrap);
    Play(s, t0 + 3.5 * beat, 0.45 * beat, c[3], Bass(), 0.28f, wrap);
    // Arpeggio in eighths through the chord.
    const int order[8] = {0, 1, 2, 1, 0, 1, 2, 1};
    for (int e = 0; e < 8; ++e)
      Play(s, t0 + e * beat / 2, beat / 2, c[order[e]] + 12, Pluck(), e % 2 ? 0.1f : 0.14f, wrap);
    // A soft heartbeat on beats one and three.
    for (int b : {0, 2}) Glide(s, t0 + b * beat, 0.2, 80, 50, 0.08, Blip(0.08f, 0.1f), 0.18f, wrap);
  }
  Soften(s, 8000, true);
  Finish(s, {0.5f, 0.13f}, true, out);
}

}  // namespace

const std::vector<ClipRecipe>& Recipes() {
  static const std::vector<ClipRecipe> recipes = {
      {"click", Click},     {"chime", Chime},     {"sparkle", Sparkle}, {"whoosh", Whoosh},
      {"clap", Clap},       {"cheer", Cheer},     {"praise1", Praise1}, {"praise2", Praise2},
      {"praise3", Praise3}, {"praise4", Praise4}, {"dig", Dig},         {"pop", Pop},
      {"grow", Grow},       {"water", Water},     {"truck", Truck},     {"machine", Machine},
      {"sizzle", Sizzle},   {"splash", Splash},   {"ding", Ding},       {"tune", Tune},
  };
  return recipes;
}

}  // namespace spud::synth
