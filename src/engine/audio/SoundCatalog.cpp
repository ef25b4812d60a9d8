#include "engine/audio/SoundCatalog.h"

#include <array>
#include <initializer_list>
#include <utility>

#include "engine/audio/Synth.h"

namespace bw {
namespace {

using Tone = Synth::Tone;
using Wave = Synth::Wave;

constexpr int EffectRate = 44100;
// At the sound device's rate: music at another rate is resampled as it plays, which costs more
// processor time than everything else on a still screen.
constexpr int MusicRate = 44100;
constexpr double FadeIn = 0.001;
constexpr double FadeOut = 0.008;

double Note(double midi) { return Synth::NoteHz(midi); }

// One partial of a struck, ringing body: frequency ratio to the fundamental, level, decay (s).
struct Partial {
  double Ratio;
  double Gain;
  double Decay;
};

// A struck bell, bar or coin: sine partials that each ring down at their own rate.
void Strike(SoundBuffer& b, double at, double hz, double gain, std::initializer_list<Partial> partials) {
  for (const Partial& p : partials) {
    Tone t;
    t.Hz = hz * p.Ratio;
    t.Seconds = 0.0;
    t.Env = {.Attack = 0.0015, .Decay = p.Decay, .Sustain = 0.0, .Release = p.Decay * 3.0};
    t.Gain = gain * p.Gain;
    if (t.Hz < 0.45 * b.SampleRate) Synth::AddTone(b, at, t);
  }
}

// A short filtered noise tick: the contact at the start of a hit.
void Tick(SoundBuffer& b, double at, double cutoffHz, double gain, double decay, std::uint32_t seed) {
  Tone t;
  t.Shape = Wave::Noise;
  t.Seconds = 0.0;
  t.Env = {.Attack = 0.0008, .Decay = decay, .Sustain = 0.0, .Release = decay * 2.0};
  t.LowPassHz = cutoffHz;
  t.Gain = gain;
  t.Seed = seed;
  Synth::AddTone(b, at, t);
}

// A soft round bop that drops a little in pitch: the ball on the paddle's rubber.
SoundBuffer Paddle() {
  SoundBuffer b = Synth::Silence(EffectRate, 0.22);
  Tone body;
  body.Hz = Note(72);  // C5
  body.EndHz = Note(67);
  body.GlideSeconds = 0.07;
  body.Seconds = 0.02;
  body.Env = {.Attack = 0.002, .Decay = 0.05, .Sustain = 0.0, .Release = 0.15};
  Synth::AddTone(b, 0.0, body);
  Tone ring = body;
  ring.Shape = Wave::Triangle;
  ring.Hz = Note(84);
  ring.EndHz = Note(79);
  ring.Brightness = 5000.0;
  ring.Env = {.Attack = 0.0015, .Decay = 0.025, .Sustain = 0.0, .Release = 0.06};
  ring.Gain = 0.3;
  Synth::AddTone(b, 0.0, ring);
  Tick(b, 0.0, 2500.0, 0.12, 0.005, 3);
  return b;
}

// A crisp wooden tock, higher and shorter than the paddle.
SoundBuffer BrickHit() {
  SoundBuffer b = Synth::Silence(EffectRate, 0.14);
  Tone body;
  body.Shape = Wave::Triangle;
  body.Hz = Note(86);  // D6
  body.EndHz = Note(83);
  body.GlideSeconds = 0.03;
  body.Seconds = 0.0;
  body.Env = {.Attack = 0.0012, .Decay = 0.03, .Sustain = 0.0, .Release = 0.09};
  body.Brightness = 7000.0;
  body.Gain = 0.8;
  Synth::AddTone(b, 0.0, body);
  Strike(b, 0.0, Note(98), 0.2, {{1.0, 1.0, 0.015}});
  Tick(b, 0.0, 4500.0, 0.25, 0.006, 5);
  return b;
}

// A metal bar struck: inharmonic partials ringing out, clearly not a brick.
SoundBuffer MetalHit() {
  SoundBuffer b = Synth::Silence(EffectRate, 0.6);
  Strike(b, 0.0, 1150.0, 1.0, {{1.0, 1.0, 0.16}, {2.756, 0.5, 0.09}, {5.404, 0.22, 0.05}, {8.933, 0.1, 0.03}});
  Strike(b, 0.0, 575.0, 0.35, {{1.0, 1.0, 0.05}});
  Tick(b, 0.0, 6000.0, 0.25, 0.004, 7);
  return b;
}

// A brick bursting: a falling pop over a soft crumble of noise grains.
SoundBuffer Break() {
  SoundBuffer b = Synth::Silence(EffectRate, 0.4);
  Tone pop;
  pop.Shape = Wave::Triangle;
  pop.Hz = Note(79);  // G5
  pop.EndHz = Note(67);
  pop.GlideSeconds = 0.12;
  pop.Seconds = 0.02;
  pop.Env = {.Attack = 0.0015, .Decay = 0.06, .Sustain = 0.0, .Release = 0.12};
  pop.Brightness = 6000.0;
  pop.Gain = 0.6;
  Synth::AddTone(b, 0.0, pop);
  Tone crunch;
  crunch.Shape = Wave::Noise;
  crunch.Seconds = 0.0;
  crunch.Env = {.Attack = 0.0015, .Decay = 0.05, .Sustain = 0.0, .Release = 0.2};
  crunch.LowPassHz = 6000.0;
  crunch.LowPassEndHz = 800.0;
  crunch.Gain = 0.7;
  crunch.Seed = 11;
  Synth::AddTone(b, 0.0, crunch);
  const double grains[][2] = {{0.025, 0.5}, {0.055, 0.4}, {0.08, 0.32}, {0.115, 0.24}, {0.15, 0.16}, {0.19, 0.1}};
  std::uint32_t seed = 21;
  for (const auto& g : grains) Tick(b, g[0], 3200.0, g[1], 0.006, seed++);
  return b;
}

// A round, deep boom that rolls off: a falling sine under darkening noise.
SoundBuffer Bomb() {
  SoundBuffer b = Synth::Silence(EffectRate, 1.0);
  Tone thump;
  thump.Hz = 120.0;
  thump.EndHz = 38.0;
  thump.GlideSeconds = 0.45;
  thump.Seconds = 0.05;
  thump.Env = {.Attack = 0.003, .Decay = 0.22, .Sustain = 0.0, .Release = 0.6};
  Synth::AddTone(b, 0.0, thump);
  Tone grit = thump;
  grit.Shape = Wave::Triangle;
  grit.Hz = 240.0;
  grit.EndHz = 60.0;
  grit.GlideSeconds = 0.3;
  grit.Brightness = 2500.0;
  grit.Env.Decay = 0.12;
  grit.Gain = 0.3;
  Synth::AddTone(b, 0.0, grit);
  Tone rumble;
  rumble.Shape = Wave::Noise;
  rumble.Seconds = 0.03;
  rumble.Env = {.Attack = 0.002, .Decay = 0.14, .Sustain = 0.0, .Release = 0.75};
  rumble.LowPassHz = 3200.0;
  rumble.LowPassEndHz = 140.0;
  rumble.Gain = 1.1;
  rumble.Seed = 31;
  Synth::AddTone(b, 0.0, rumble);
  return b;
}

// A bright "pew": a soft square diving in pitch with a slight wobble.
SoundBuffer Laser() {
  SoundBuffer b = Synth::Silence(EffectRate, 0.3);
  Tone zap;
  zap.Shape = Wave::Square;
  zap.Hz = 1760.0;
  zap.EndHz = 330.0;
  zap.GlideSeconds = 0.17;
  zap.Seconds = 0.12;
  zap.Env = {.Attack = 0.002, .Decay = 0.07, .Sustain = 0.3, .Release = 0.1};
  zap.Brightness = 6000.0;
  zap.LowPassHz = 5000.0;
  zap.VibratoHz = 28.0;
  zap.VibratoSemitones = 0.3;
  zap.Gain = 0.6;
  Synth::AddTone(b, 0.0, zap);
  Tone shine = zap;
  shine.Shape = Wave::Sine;
  shine.Hz = 3520.0;
  shine.EndHz = 660.0;
  shine.LowPassHz = 0.0;
  shine.Gain = 0.15;
  Synth::AddTone(b, 0.0, shine);
  return b;
}

// A rising whoop that lands on a two-note sparkle: something good was caught.
SoundBuffer Bonus() {
  SoundBuffer b = Synth::Silence(EffectRate, 0.6);
  Tone rise;
  rise.Shape = Wave::Triangle;
  rise.Hz = Note(72);  // C5 up to G6
  rise.EndHz = Note(91);
  rise.Seconds = 0.18;
  rise.Env = {.Attack = 0.01, .Decay = 0.2, .Sustain = 0.6, .Release = 0.12};
  rise.Brightness = 6000.0;
  rise.VibratoHz = 12.0;
  rise.VibratoSemitones = 0.2;
  rise.Gain = 0.6;
  Synth::AddTone(b, 0.0, rise);
  const std::initializer_list<Partial> bell = {{1.0, 1.0, 0.1}, {2.0, 0.3, 0.05}, {3.0, 0.1, 0.03}};
  Strike(b, 0.16, Note(96), 0.35, bell);   // C7
  Strike(b, 0.22, Note(100), 0.28, bell);  // E7
  return b;
}

// A bell chime for a star landing; the three stars rise C6, E6, G6, the last one brightest.
SoundBuffer Star(double midi, double sparkle) {
  SoundBuffer b = Synth::Silence(EffectRate, 1.0);
  Strike(b, 0.0, Note(midi), 1.0, {{1.0, 1.0, 0.28}, {2.0, 0.35, 0.16}, {3.0, 0.15, 0.09}, {4.2, 0.08, 0.05}});
  Strike(b, 0.0, Note(midi - 12), 0.25, {{1.0, 1.0, 0.22}});
  if (sparkle > 0.0) Strike(b, 0.06, Note(midi + 12), sparkle, {{1.0, 1.0, 0.14}, {2.0, 0.2, 0.06}});
  return b;
}
SoundBuffer Star1() { return Star(84, 0.0); }
SoundBuffer Star2() { return Star(88, 0.15); }
SoundBuffer Star3() { return Star(91, 0.3); }

// Small coins chinking into the purse: three quick bright pings.
SoundBuffer Coins() {
  SoundBuffer b = Synth::Silence(EffectRate, 0.55);
  const std::initializer_list<Partial> coin = {{1.0, 1.0, 0.07}, {2.4, 0.35, 0.035}, {3.9, 0.15, 0.02}};
  Strike(b, 0.0, Note(95), 0.8, coin);                                                          // B6
  Strike(b, 0.065, Note(100), 1.0, {{1.0, 1.0, 0.14}, {2.4, 0.35, 0.05}, {3.9, 0.15, 0.025}});  // E7
  Strike(b, 0.13, Note(103), 0.4, coin);                                                        // G7
  Tick(b, 0.0, 7000.0, 0.12, 0.003, 41);
  Tick(b, 0.065, 7000.0, 0.12, 0.003, 42);
  return b;
}

// A light tap for buttons: short, quiet, never tiring.
SoundBuffer Click() {
  SoundBuffer b = Synth::Silence(EffectRate, 0.06);
  Tone tap;
  tap.Hz = 1800.0;
  tap.EndHz = 1200.0;
  tap.GlideSeconds = 0.012;
  tap.Seconds = 0.0;
  tap.Env = {.Attack = 0.0008, .Decay = 0.008, .Sustain = 0.0, .Release = 0.03};
  Synth::AddTone(b, 0.0, tap);
  Tick(b, 0.0, 4000.0, 0.2, 0.002, 51);
  return b;
}

// A plucked, slightly hollow note for melodies.
Tone Pluck(double midi, double seconds, double release, double gain) {
  Tone t;
  t.Shape = Wave::Triangle;
  t.Hz = Note(midi);
  t.Seconds = seconds;
  t.Env = {.Attack = 0.004, .Decay = 0.18, .Sustain = 0.35, .Release = release};
  t.Brightness = 6000.0;
  t.Gain = gain;
  return t;
}

// A rising arpeggio C5 E5 G5 C6 that opens into a ringing C major chord.
SoundBuffer Win() {
  SoundBuffer b = Synth::Silence(EffectRate, 1.9);
  const double notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) Synth::AddTone(b, 0.1 * i, Pluck(notes[i], 0.1, 0.2, 0.55));
  const double chordAt = 0.42;
  for (double midi : {72.0, 84.0, 88.0, 91.0}) {
    Tone t = Pluck(midi, 0.5, 0.7, 0.32);
    t.Env.Sustain = 0.5;
    t.VibratoHz = 5.0;
    t.VibratoSemitones = 0.06;
    Synth::AddTone(b, chordAt, t);
  }
  Strike(b, chordAt, Note(96), 0.25, {{1.0, 1.0, 0.3}, {2.0, 0.2, 0.12}});
  Synth::Echo(b, 0.12, 0.22, 2);
  return b;
}

// A gentle falling phrase G4, E-flat 4, C4 that sighs down at the end: no buzzers.
SoundBuffer Lose() {
  SoundBuffer b = Synth::Silence(EffectRate, 1.8);
  const double notes[] = {67, 63};
  for (int i = 0; i < 2; ++i) {
    Tone t = Pluck(notes[i], 0.2, 0.25, 0.6);
    t.LowPassHz = 2500.0;
    Synth::AddTone(b, 0.3 * i, t);
  }
  Tone last = Pluck(60, 0.55, 0.55, 0.6);
  last.EndHz = Note(59.6);
  last.GlideSeconds = 0.5;
  last.LowPassHz = 2500.0;
  last.VibratoHz = 5.0;
  last.VibratoSemitones = 0.08;
  Synth::AddTone(b, 0.6, last);
  for (int i = 0; i < 3; ++i) {  // a soft sine an octave below for warmth
    Tone warm;
    warm.Hz = Note((i < 2 ? notes[i] : 60) - 12);
    warm.Seconds = i < 2 ? 0.2 : 0.55;
    warm.Env = {.Attack = 0.01, .Decay = 0.3, .Sustain = 0.4, .Release = i < 2 ? 0.25 : 0.55};
    warm.Gain = 0.25;
    Synth::AddTone(b, 0.3 * i, warm);
  }
  return b;
}

// A purchase in the store: the till's drawer clacks, then a bright two-tone "ka-ching", G6 up
// to C7, the second bell ringing longer.
SoundBuffer Buy() {
  SoundBuffer b = Synth::Silence(EffectRate, 0.75);
  Tick(b, 0.0, 2400.0, 0.4, 0.007, 61);  // the drawer
  Tick(b, 0.014, 5000.0, 0.25, 0.004, 62);
  Strike(b, 0.03, Note(91), 0.55, {{1.0, 1.0, 0.09}, {2.0, 0.3, 0.05}, {2.76, 0.2, 0.03}, {4.07, 0.1, 0.02}});
  Strike(b, 0.1, Note(96), 0.8, {{1.0, 1.0, 0.2}, {2.0, 0.3, 0.09}, {2.76, 0.18, 0.05}, {4.07, 0.08, 0.03}});
  return b;
}

// A booster pack bought: a soft whoosh under three quick rising notes D6 F#6 A6, each with a
// glint an octave up, and a last twinkle high above.
SoundBuffer BuyBoost() {
  SoundBuffer b = Synth::Silence(EffectRate, 0.75);
  Tone whoosh;
  whoosh.Shape = Wave::Noise;
  whoosh.Seconds = 0.14;
  whoosh.Env = {.Attack = 0.12, .Decay = 0.0, .Sustain = 1.0, .Release = 0.3};
  whoosh.LowPassHz = 700.0;
  whoosh.LowPassEndHz = 6000.0;
  whoosh.Gain = 0.35;
  whoosh.Seed = 71;
  Synth::AddTone(b, 0.0, whoosh);
  const double notes[] = {86, 90, 93};
  for (int i = 0; i < 3; ++i) {
    const double at = 0.04 + 0.07 * i;
    Tone t = Pluck(notes[i], 0.05, i < 2 ? 0.12 : 0.3, 0.4);
    t.Env.Decay = 0.08;
    Synth::AddTone(b, at, t);
    Strike(b, at, Note(notes[i] + 12), 0.22, {{1.0, 1.0, 0.06}, {2.0, 0.25, 0.03}});
  }
  Strike(b, 0.27, Note(110), 0.16, {{1.0, 1.0, 0.07}});  // D8
  Strike(b, 0.32, Note(105), 0.12, {{1.0, 1.0, 0.06}});  // A7
  return b;
}

// A small notice sliding in: a soft, round "blip-blip", A5 then D6, each flicking up into its note.
SoundBuffer Toast() {
  SoundBuffer b = Synth::Silence(EffectRate, 0.3);
  const double notes[] = {81, 86};
  for (int i = 0; i < 2; ++i) {
    Tone blip;
    blip.Hz = Note(notes[i] - 2);
    blip.EndHz = Note(notes[i]);
    blip.GlideSeconds = 0.015;
    blip.Seconds = 0.03;
    blip.Env = {.Attack = 0.004, .Decay = 0.04, .Sustain = 0.5, .Release = 0.07};
    blip.Gain = 0.7;
    Synth::AddTone(b, 0.1 * i, blip);
    Tone body = blip;
    body.Shape = Wave::Triangle;
    body.Hz = Note(notes[i] - 14);
    body.EndHz = Note(notes[i] - 12);
    body.Brightness = 3000.0;
    body.Gain = 0.25;
    Synth::AddTone(b, 0.1 * i, body);
  }
  return b;
}

// A reward chest opening: a warm, shimmering glide up F4 to F5 that bursts into a bright F
// major chord with a bell sparkle on top.
SoundBuffer Reward() {
  SoundBuffer b = Synth::Silence(EffectRate, 0.95);
  // Two voices a little apart shimmer against each other; unequal, so they never cancel out.
  for (const auto& [detune, gain] : {std::pair{-0.08, 0.45}, std::pair{0.08, 0.16}}) {
    Tone rise;
    rise.Shape = Wave::Triangle;
    rise.Hz = Note(65 + detune);
    rise.EndHz = Note(77 + detune);
    rise.GlideSeconds = 0.3;
    rise.Seconds = 0.27;
    rise.Env = {.Attack = 0.12, .Decay = 0.0, .Sustain = 1.0, .Release = 0.06};
    rise.Brightness = 4000.0;
    rise.VibratoHz = 9.0;
    rise.VibratoSemitones = 0.12;
    rise.Gain = gain;
    Synth::AddTone(b, 0.0, rise);
  }
  Tone air;
  air.Shape = Wave::Noise;
  air.Seconds = 0.26;
  air.Env = {.Attack = 0.2, .Decay = 0.0, .Sustain = 1.0, .Release = 0.12};
  air.LowPassHz = 1500.0;
  air.LowPassEndHz = 7000.0;
  air.Gain = 0.12;
  air.Seed = 81;
  Synth::AddTone(b, 0.0, air);
  const double chordAt = 0.3;
  for (double midi : {77.0, 81.0, 84.0, 89.0}) {  // F5 A5 C6 F6
    Tone t = Pluck(midi, 0.14, 0.4, 0.32);
    t.Env.Decay = 0.14;
    t.VibratoHz = 6.0;
    t.VibratoSemitones = 0.05;
    Synth::AddTone(b, chordAt, t);
  }
  Strike(b, chordAt, Note(96), 0.3, {{1.0, 1.0, 0.14}, {2.0, 0.25, 0.06}});          // C7
  Strike(b, chordAt + 0.06, Note(101), 0.22, {{1.0, 1.0, 0.11}, {2.0, 0.2, 0.05}});  // F7
  return b;
}

// A rocket taking off: a low rumble under a hiss of noise that brightens as it climbs away,
// with a faint rising whistle.
SoundBuffer Rocket() {
  SoundBuffer b = Synth::Silence(EffectRate, 0.8);
  Tone hiss;
  hiss.Shape = Wave::Noise;
  hiss.Seconds = 0.38;
  hiss.Env = {.Attack = 0.1, .Decay = 0.0, .Sustain = 1.0, .Release = 0.32};
  hiss.LowPassHz = 350.0;
  hiss.LowPassEndHz = 7000.0;
  hiss.Gain = 0.9;
  hiss.Seed = 91;
  Synth::AddTone(b, 0.0, hiss);
  Tone rumble;
  rumble.Shape = Wave::Noise;
  rumble.Seconds = 0.25;
  rumble.Env = {.Attack = 0.01, .Decay = 0.15, .Sustain = 0.3, .Release = 0.3};
  rumble.LowPassHz = 220.0;
  rumble.LowPassEndHz = 120.0;
  rumble.Gain = 2.0;
  rumble.Seed = 92;
  Synth::AddTone(b, 0.0, rumble);
  Tone thrust;
  thrust.Hz = 55.0;
  thrust.EndHz = 90.0;
  thrust.Seconds = 0.25;
  thrust.Env = {.Attack = 0.01, .Decay = 0.15, .Sustain = 0.3, .Release = 0.3};
  thrust.Gain = 0.3;
  Synth::AddTone(b, 0.0, thrust);
  Tone whistle;
  whistle.Shape = Wave::Triangle;
  whistle.Hz = 330.0;
  whistle.EndHz = 1320.0;
  whistle.Seconds = 0.4;
  whistle.Env = {.Attack = 0.12, .Decay = 0.0, .Sustain = 1.0, .Release = 0.25};
  whistle.Brightness = 3000.0;
  whistle.Gain = 0.08;
  Synth::AddTone(b, 0.0, whistle);
  return b;
}

// A magic spark sent out: a quick glassy glide up an octave, D6 to D7, and a twinkle above it.
SoundBuffer Spawn() {
  SoundBuffer b = Synth::Silence(EffectRate, 0.5);
  Tone glide;
  glide.Hz = Note(86);
  glide.EndHz = Note(98);
  glide.GlideSeconds = 0.11;
  glide.Seconds = 0.11;
  glide.Env = {.Attack = 0.008, .Decay = 0.07, .Sustain = 0.45, .Release = 0.12};
  glide.VibratoHz = 18.0;
  glide.VibratoSemitones = 0.08;
  glide.Gain = 0.5;
  Synth::AddTone(b, 0.0, glide);
  for (const auto& [ratio, gain] : {std::pair{2.0, 0.14}, std::pair{3.0, 0.07}}) {  // the glassy overtones
    Tone over = glide;
    over.Hz *= ratio;
    over.EndHz *= ratio;
    over.Gain = gain;
    Synth::AddTone(b, 0.0, over);
  }
  Strike(b, 0.13, Note(105), 0.4, {{1.0, 1.0, 0.06}, {2.0, 0.2, 0.025}});  // A7
  Strike(b, 0.19, Note(110), 0.3, {{1.0, 1.0, 0.05}});                     // D8
  Strike(b, 0.24, Note(105), 0.15, {{1.0, 1.0, 0.05}});                    // A7 again, fainter
  return b;
}

// The calm loop: eight bars at 80 beats a minute (24 s), C Am F G Em Am Dm Gsus, soft pads, a
// sine bass and a light echoing arpeggio. Everything ringing past the end folds onto the start.
SoundBuffer Music() {
  constexpr double Beat = 0.75;
  constexpr double Bar = 4 * Beat;
  constexpr int Bars = 8;
  struct Chord {
    double Bass;
    double Pad[4];
  };
  const Chord chords[Bars] = {
      {36, {55, 59, 60, 64}},  // Cmaj7
      {45, {55, 57, 60, 64}},  // Am7
      {41, {53, 57, 60, 64}},  // Fmaj7
      {43, {55, 59, 62, 64}},  // G6
      {40, {55, 59, 62, 64}},  // Em7
      {45, {55, 57, 60, 64}},  // Am7
      {38, {53, 57, 60, 62}},  // Dm7
      {43, {55, 60, 62, 67}},  // Gsus4
  };
  const double loopSeconds = Bars * Bar;
  SoundBuffer b = Synth::Silence(MusicRate, loopSeconds + 4.0);
  SoundBuffer arp = Synth::Silence(MusicRate, loopSeconds + 4.0);

  for (int bar = 0; bar < Bars; ++bar) {
    const Chord& c = chords[bar];
    const double at = bar * Bar;
    for (double midi : c.Pad) {
      for (double detune : {-0.06, 0.06}) {  // two voices a few cents apart shimmer gently
        Tone pad;
        pad.Shape = Wave::Triangle;
        pad.Hz = Note(midi + detune);
        pad.Seconds = Bar;
        pad.Env = {.Attack = 0.9, .Decay = 1.4, .Sustain = 0.7, .Release = 1.3};
        pad.Brightness = 1800.0;
        pad.LowPassHz = 1400.0;
        pad.Gain = 0.09;
        Synth::AddTone(b, at, pad);
      }
    }
    for (int half = 0; half < 2; ++half) {
      Tone bass;
      bass.Hz = Note(c.Bass);
      bass.Seconds = half == 0 ? 1.3 : 1.1;
      bass.Env = {.Attack = 0.04, .Decay = 0.9, .Sustain = 0.5, .Release = 0.5};
      bass.Gain = half == 0 ? 0.3 : 0.18;
      Synth::AddTone(b, at + half * 2 * Beat, bass);
    }
    // Eighth notes over the chord an octave up; the second half of the loop varies the order.
    const int firstHalf[8] = {0, 1, 2, 3, 4, 3, 2, 1};
    const int secondHalf[8] = {0, 2, 1, 3, 2, 4, 3, 1};
    const int* pattern = bar < Bars / 2 ? firstHalf : secondHalf;
    for (int step = 0; step < 8; ++step) {
      const int i = pattern[step];
      const double midi = (i < 4 ? c.Pad[i] : c.Pad[0] + 12) + 12;
      Tone note;
      note.Shape = Wave::Triangle;
      note.Hz = Note(midi);
      note.Seconds = 0.08;
      note.Env = {.Attack = 0.006, .Decay = 0.2, .Sustain = 0.0, .Release = 0.35};
      note.Brightness = 3500.0;
      note.Gain = step % 2 == 0 ? 0.14 : 0.1;
      Synth::AddTone(arp, at + step * Beat / 2, note);
    }
  }
  Synth::Echo(arp, 0.75 * Beat, 0.32, 3);  // a dotted-eighth echo
  Synth::Mix(b, arp, 0.0);
  Synth::FoldLoop(b, loopSeconds);
  return b;
}

constexpr std::array Entries = {
    SoundCatalog::Entry{"paddle", "soft round bop, dropping a little in pitch", -5.0, false, Paddle},
    SoundCatalog::Entry{"brick_hit", "crisp short tock, higher than the paddle", -6.0, false, BrickHit},
    SoundCatalog::Entry{"metal_hit", "struck metal bar, inharmonic ring", -6.0, false, MetalHit},
    SoundCatalog::Entry{"break", "falling pop over a crumble of noise grains", -5.0, false, Break},
    SoundCatalog::Entry{"bomb", "deep falling boom under darkening noise", -3.0, false, Bomb},
    SoundCatalog::Entry{"laser", "soft square diving in pitch with a wobble", -7.0, false, Laser},
    SoundCatalog::Entry{"bonus", "rising whoop landing on a two-note sparkle", -5.0, false, Bonus},
    SoundCatalog::Entry{"star1", "bell chime on C6", -5.0, false, Star1},
    SoundCatalog::Entry{"star2", "bell chime on E6", -5.0, false, Star2},
    SoundCatalog::Entry{"star3", "bell chime on G6 with an octave sparkle", -5.0, false, Star3},
    SoundCatalog::Entry{"coins", "three quick coin pings", -6.0, false, Coins},
    SoundCatalog::Entry{"click", "light short tap", -10.0, false, Click},
    SoundCatalog::Entry{"win", "rising arpeggio opening into a ringing major chord", -4.0, false, Win},
    SoundCatalog::Entry{"lose", "gentle falling minor phrase", -5.0, false, Lose},
    SoundCatalog::Entry{"buy", "till clack and a bright two-tone chime", -6.0, false, Buy},
    SoundCatalog::Entry{"buy_boost", "soft whoosh under three rising sparkling notes", -5.0, false, BuyBoost},
    SoundCatalog::Entry{"toast", "soft round blip-blip", -8.0, false, Toast},
    SoundCatalog::Entry{"reward", "shimmering rise into a bright major chord", -4.0, false, Reward},
    SoundCatalog::Entry{"rocket", "low rumble under a brightening, climbing hiss", -5.0, false, Rocket},
    SoundCatalog::Entry{"spawn", "quick glassy upward glide and a twinkle", -6.0, false, Spawn},
    SoundCatalog::Entry{SoundCatalog::MusicName, "calm 24 s loop: pads, sine bass, echoing arpeggio", -6.0, true,
                        Music},
};

}  // namespace

std::span<const SoundCatalog::Entry> SoundCatalog::All() { return Entries; }

const SoundCatalog::Entry* SoundCatalog::Find(std::string_view name) {
  for (const Entry& e : Entries)
    if (e.Name == name) return &e;
  return nullptr;
}

bool SoundCatalog::IsEffect(std::string_view name) {
  const Entry* e = Find(name);
  return e && !e->Loops;
}

SoundBuffer SoundCatalog::Render(const Entry& entry) {
  SoundBuffer b = entry.Recipe();
  if (!entry.Loops) {
    Synth::TrimTail(b, 60.0, 0.005);
    Synth::FadeEdges(b, FadeIn, FadeOut);
  }
  Synth::NormalisePeak(b, entry.PeakDb);
  return b;
}

std::string SoundCatalog::FileName(std::string_view name) { return std::string(name) + ".wav"; }

std::string SoundCatalog::RelativePath(std::string_view name) { return std::string(Folder) + "/" + FileName(name); }

}  // namespace bw
