// The synthesiser: its own math, oscillators, envelopes, glides, filtering, loop folding and
// the WAV files it writes.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/audio/Synth.h"
#include "platform/StoreTestFolder.h"

using namespace bw;

namespace {

using Tone = Synth::Tone;
using Wave = Synth::Wave;
// At this rate the sample counts used below are round times: 4410 samples are 0.1 s and 35280 are
// 0.8 s.
constexpr int Rate = 44100;

// Amplitude of the frequency component at hz (Goertzel), over samples [first, first + count).
double AmplitudeAt(const SoundBuffer& b, double hz, std::size_t first, std::size_t count) {
  // The phase the wanted frequency advances per sample, in radians. The recurrence below is a
  // resonator tuned to it: input at that frequency builds up in s1 and s2, other input largely
  // cancels out.
  const double w = 2.0 * M_PI * hz / b.SampleRate;
  double s1 = 0.0, s2 = 0.0;
  // There is no bounds check, so first + count must not exceed the buffer's length.
  for (std::size_t i = first; i < first + count; ++i) {
    const double s0 = b.Samples[i] + 2.0 * std::cos(w) * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double re = s1 - s2 * std::cos(w), im = s2 * std::sin(w);
  // A sine of amplitude 1 builds up a magnitude of count / 2, so this scaling returns 1 for it.
  // That is exact when the window holds whole cycles; otherwise neighbouring frequencies leak in.
  return 2.0 * std::sqrt(re * re + im * im) / static_cast<double>(count);
}

// Upward zero crossings per second over [fromSeconds, toSeconds): the pitch of a plain wave.
double PitchHz(const SoundBuffer& b, double fromSeconds, double toSeconds) {
  // Each crossing is counted once, also when a sample lands exactly on zero, because only the
  // earlier sample must be strictly negative. The result moves in steps of one crossing per
  // window: 1.25 Hz over 0.8 s, but 20 Hz over 0.05 s, which is why short windows are checked with
  // wide tolerances.
  int crossings = 0;
  for (std::size_t i = b.IndexAt(fromSeconds) + 1; i < b.IndexAt(toSeconds); ++i)
    if (b.Samples[i - 1] < 0.0f && b.Samples[i] >= 0.0f) ++crossings;
  return crossings / (toSeconds - fromSeconds);
}

// The window is cut off at the end of the buffer, and a window with no samples in it gives 0.
double PeakBetween(const SoundBuffer& b, double fromSeconds, double toSeconds) {
  double peak = 0.0;
  for (std::size_t i = b.IndexAt(fromSeconds); i < b.IndexAt(toSeconds) && i < b.Samples.size(); ++i)
    peak = std::max(peak, static_cast<double>(std::fabs(b.Samples[i])));
  return peak;
}

// A steady one-second note, for looking at the oscillator alone.
SoundBuffer Steady(Wave shape, double hz, double brightness = 8000.0) {
  SoundBuffer b = Synth::Silence(Rate, 1.0);
  Tone t;
  t.Shape = shape;
  t.Hz = hz;
  t.Seconds = 1.0;
  // The level is full after 1 ms and stays there, so measurements that start at 0.1 s see only the
  // oscillator.
  t.Env = {.Attack = 0.001, .Decay = 0.0, .Sustain = 1.0, .Release = 0.0};
  t.Brightness = brightness;
  Synth::AddTone(b, 0.0, t);
  return b;
}

// Reads four little-endian bytes, highest first: 22 56 00 00 in hex gives 0x5622, which is 22050.
// The cast to unsigned char matters where char is signed, since a byte of 0x80 or more would
// otherwise be sign-extended over the higher bytes.
std::uint32_t U32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}
std::uint16_t U16(const std::string& s, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}
// Samples follow the 44-byte header, two bytes each. The cast back to a signed type restores
// negative values: 0x8001 becomes -32767.
std::int16_t SampleAt(const std::string& wav, std::size_t index) {
  return static_cast<std::int16_t>(U16(wav, 44 + 2 * index));
}

}  // namespace

TEST(SynthMath, MatchesTheLibraryFunctionsItReplaces) {
  for (double x = -3.0; x <= 3.0; x += 0.0137) {
    SCOPED_TRACE(x);
    // Synth::Sin takes its argument in whole turns, not radians, so Sin(0.25) is about 1. Negative
    // arguments and several turns are covered too.
    ASSERT_NEAR(Synth::Sin(x), std::sin(2.0 * M_PI * x), 1e-9);
    // The results run from 2^-12 to 2^12, so the tolerance is scaled by the expected value; a
    // fixed one would be far too loose at one end or too strict at the other.
    ASSERT_NEAR(Synth::Exp2(4.0 * x), std::exp2(4.0 * x), 1e-12 * std::exp2(4.0 * x));
    // A power of two is positive for every x, which Log2 needs, and its logarithm is known to be
    // 6x.
    const double positive = std::exp2(6.0 * x);
    ASSERT_NEAR(Synth::Log2(positive), 6.0 * x, 1e-12);
  }
  EXPECT_DOUBLE_EQ(Synth::NoteHz(69), 440.0);
  // Note 60 lies nine semitones below note 69: 440 * 2^(-9/12) is 261.6256 Hz.
  EXPECT_NEAR(Synth::NoteHz(60), 261.6256, 1e-4);
  // The decibels are for amplitude, not power: 10^(-6/20) is 0.501187.
  EXPECT_NEAR(Synth::DbToGain(-6.0), 0.501187, 1e-6);
  EXPECT_NEAR(Synth::GainToDb(Synth::DbToGain(-3.0)), -3.0, 1e-12);
}

TEST(SynthOscillator, EveryWaveHasItsPitchAndFullLevel) {
  struct Case {
    Wave Shape;
    double MinPeak, MaxPeak;
  };
  // A band-limited square overshoots a little at its edges (its harmonics stop short).
  const Case cases[] = {{Wave::Sine, 0.999, 1.0001}, {Wave::Triangle, 0.9, 1.0}, {Wave::Square, 0.9, 1.2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Shape));
    const SoundBuffer b = Steady(c.Shape, 440.0);
    EXPECT_NEAR(PitchHz(b, 0.1, 0.9), 440.0, 2.0);
    EXPECT_GE(Synth::Peak(b), c.MinPeak);
    EXPECT_LE(Synth::Peak(b), c.MaxPeak);
    // 880 Hz is the second harmonic. It makes 704 whole cycles in the 0.8 s window and the 440 Hz
    // fundamental makes 352, so leakage from the fundamental does not hide the result.
    EXPECT_NEAR(AmplitudeAt(b, 880.0, 4410, 35280), 0.0, 1e-3) << "only odd harmonics";
  }
}

TEST(SynthOscillator, HarmonicsFollowTheWaveAndStopAtItsBrightness) {
  // Starting at 0.1 s leaves the attack out, and 4410 + 35280 = 39690 stays within the 44100
  // samples of a Steady note.
  const std::size_t from = 4410, count = 35280;  // 0.8 s: whole cycles of every frequency below
  {
    // Far below the band limit the series is the textbook one: 1/k for a square, 1/k² for a triangle.
    const SoundBuffer square = Steady(Wave::Square, 200.0, 8000.0);
    const SoundBuffer triangle = Steady(Wave::Triangle, 200.0, 8000.0);
    // Taking the ratio to the fundamental checks the shape of the series apart from its overall
    // level, which the line for 4/π below checks.
    EXPECT_NEAR(AmplitudeAt(square, 600.0, from, count) / AmplitudeAt(square, 200.0, from, count), 1.0 / 3.0, 0.01);
    EXPECT_NEAR(AmplitudeAt(triangle, 600.0, from, count) / AmplitudeAt(triangle, 200.0, from, count), 1.0 / 9.0,
                0.005);
    // The fundamental of a square wave of level 1 is larger than the wave itself: 4/π is about
    // 1.27.
    EXPECT_NEAR(AmplitudeAt(square, 200.0, from, count), 4.0 / M_PI, 0.02);
  }
  // 1 Hz with harmonics allowed up to 6 Hz: the 5th still sounds, the 7th and above do not.
  const SoundBuffer square = Steady(Wave::Square, 1000.0, 6000.0);
  const SoundBuffer triangle = Steady(Wave::Triangle, 1000.0, 6000.0);
  // In an ideal square the 5th harmonic would be 4/(5π), about 0.25. The bound is far lower, so a
  // harmonic may be weakened near the limit as long as it is still there.
  EXPECT_GT(AmplitudeAt(square, 5000.0, from, count), 0.005);
  for (double hz : {7000.0, 9000.0, 11000.0}) {
    EXPECT_LT(AmplitudeAt(square, hz, from, count), 1e-4) << hz;
    EXPECT_LT(AmplitudeAt(triangle, hz, from, count), 1e-4) << hz;
  }
}

TEST(SynthOscillator, NoiseIsCentredRepeatableAndSoftenedByTheLowPass) {
  auto noise = [](std::uint32_t seed, double lowPassHz) {
    SoundBuffer b = Synth::Silence(Rate, 0.5);
    Tone t;
    t.Shape = Wave::Noise;
    t.Seconds = 0.5;
    t.Env = {.Attack = 0.001, .Decay = 0.0, .Sustain = 1.0, .Release = 0.0};
    t.LowPassHz = lowPassHz;
    t.Seed = seed;
    Synth::AddTone(b, 0.0, t);
    return b;
  };
  const SoundBuffer white = noise(7, 0.0);
  double sum = 0.0;
  for (float s : white.Samples) sum += s;
  EXPECT_NEAR(sum / white.Samples.size(), 0.0, 0.02);
  EXPECT_NEAR(Synth::Rms(white), 1.0 / std::sqrt(3.0), 0.02);  // uniform in [-1, 1]
  // Equality is exact, sample for sample. The committed sound files are compared byte for byte
  // with a fresh render, which only works if a seed always gives the same noise.
  EXPECT_EQ(noise(7, 0.0).Samples, white.Samples);
  EXPECT_NE(noise(8, 0.0).Samples, white.Samples);

  const SoundBuffer dark = noise(7, 500.0);
  // The first 1000 samples, about 23 ms, are skipped so the attack and the filter's start do not
  // count; the window then ends exactly at the end of the buffer.
  const std::size_t n = dark.Samples.size() - 1000;
  // Both buffers come from the same seed, so each comparison is between the same noise with and
  // without the filter: 8000 Hz, well above the 500 Hz setting, must nearly vanish, while 100 Hz
  // must largely survive.
  EXPECT_LT(AmplitudeAt(dark, 8000.0, 1000, n), AmplitudeAt(white, 8000.0, 1000, n) * 0.02);
  EXPECT_GT(AmplitudeAt(dark, 100.0, 1000, n), AmplitudeAt(white, 100.0, 1000, n) * 0.5);
}

TEST(SynthEnvelope, AttackDecaySustainReleaseShapeTheNote) {
  SoundBuffer b = Synth::Silence(Rate, 0.5);
  Tone t;
  t.Hz = 1000.0;
  t.Seconds = 0.25;
  t.Env = {.Attack = 0.02, .Decay = 0.02, .Sustain = 0.5, .Release = 0.1};
  // Seconds covers attack, decay and hold together. The attack ends at 0.12 s, the decay at 0.14
  // s, the hold at 0.35 s, and the release at 0.45 s.
  Synth::AddTone(b, 0.1, t);  // starts 0.1 s in, so it ends at 0.45 s

  EXPECT_EQ(PeakBetween(b, 0.0, 0.1), 0.0);
  EXPECT_LT(std::fabs(b.Samples[b.IndexAt(0.1) + 1]), 0.01) << "starts from silence";
  EXPECT_NEAR(PeakBetween(b, 0.115, 0.125), 1.0, 0.02) << "the attack reaches full level";
  EXPECT_NEAR(PeakBetween(b, 0.30, 0.35), 0.5, 0.01) << "then holds at the sustain level";
  // Half way through the release the level must be below 0.1. A straight line from 0.5 would still
  // be at 0.25, so the fall has to be steeper at first.
  EXPECT_LT(PeakBetween(b, 0.4, 0.45), 0.5 * 0.2) << "the release falls away";
  EXPECT_LT(PeakBetween(b, 0.449, 0.45), 1e-3) << "and lands on silence";
  EXPECT_EQ(PeakBetween(b, 0.4501, 0.5), 0.0);
}

TEST(SynthEnvelope, StruckNotesRingDownOverTheirRelease) {
  SoundBuffer b = Synth::Silence(Rate, 1.0);
  Tone t;
  t.Hz = 800.0;
  // The attack still runs in full, and the release then starts from full level; the decay and the
  // sustain of 0 do not silence the note.
  t.Seconds = 0.0;  // no held part: attack, then ring down
  t.Env = {.Attack = 0.002, .Decay = 0.1, .Sustain = 0.0, .Release = 0.3};
  Synth::AddTone(b, 0.0, t);
  EXPECT_GT(PeakBetween(b, 0.0, 0.01), 0.95);
  const double third = PeakBetween(b, 0.1, 0.11);  // a third of the release: about e^-1, a little less
  EXPECT_GT(third, 0.25);
  EXPECT_LT(third, std::exp(-1.0));
  // A plain exponential that passes e^-1 after a third would still be near 0.08 here, so the curve
  // must bend down further to reach zero when the release ends.
  EXPECT_LT(PeakBetween(b, 0.25, 0.26), 0.02);
  EXPECT_EQ(PeakBetween(b, 0.303, 1.0), 0.0) << "attack + release long";
}

TEST(SynthTone, PitchGlidesInEvenStepsAndThenHolds) {
  SoundBuffer b = Synth::Silence(Rate, 1.0);
  Tone t;
  t.Hz = 400.0;
  t.EndHz = 1600.0;  // two octaves
  t.GlideSeconds = 0.5;
  t.Seconds = 0.9;
  t.Env = {.Attack = 0.001, .Decay = 0.0, .Sustain = 1.0, .Release = 0.05};
  Synth::AddTone(b, 0.0, t);
  // Two octaves in 0.5 s are four octaves per second. The window's middle, 0.025 s, is therefore
  // 0.1 octave up, about 429 Hz.
  EXPECT_NEAR(PitchHz(b, 0.0, 0.05), 400.0 * std::exp2(0.1), 25.0);
  // Even steps means equal ratios in equal times: a glide linear in Hz would be at 1000 here, not
  // 800.
  EXPECT_NEAR(PitchHz(b, 0.225, 0.275), 800.0, 25.0) << "half way in time is one octave";
  EXPECT_NEAR(PitchHz(b, 0.6, 0.9), 1600.0, 5.0);
}

TEST(SynthBuffer, FoldLoopWrapsTheTailOntoTheStart) {
  SoundBuffer b = Synth::Silence(Rate, 1.5);
  Tone t;
  t.Hz = 300.0;
  t.Seconds = 0.4;
  t.Env = {.Attack = 0.01, .Decay = 0.0, .Sustain = 1.0, .Release = 0.2};
  Synth::AddTone(b, 0.8, t);  // rings from 0.8 s to 1.4 s, past a 1 s loop
  // FoldLoop changes the buffer in place, so the copy keeps the tail to compare with.
  SoundBuffer unfolded = b;
  Synth::FoldLoop(b, 1.0);
  ASSERT_EQ(b.Samples.size(), 44100u);
  for (std::size_t i = 0; i < 44100; ++i)
    ASSERT_FLOAT_EQ(b.Samples[i],
                    unfolded.Samples[i] + (i + 44100 < unfolded.Samples.size() ? unfolded.Samples[i + 44100] : 0.0f));
  // Across the seam the wave continues as it would have: the step is one sample's worth.
  EXPECT_NEAR(b.Samples.front(), unfolded.Samples[44100], 1e-6);
  // The buffer's start was silent, so the first sample is now the one that used to follow the
  // last. A 300 Hz sine of level 1 moves at most 2π * 300 / 44100, about 0.043, per sample; the
  // 1.01 is slack.
  EXPECT_LT(std::fabs(b.Samples.front() - b.Samples.back()), 2.0 * M_PI * 300.0 / Rate * 1.01);
}

TEST(SynthBuffer, FadeTrimAndNormaliseLeaveCleanEnds) {
  SoundBuffer b = Steady(Wave::Square, 220.0);
  Synth::FadeEdges(b, 0.002, 0.01);
  EXPECT_EQ(b.Samples.front(), 0.0f);
  EXPECT_EQ(b.Samples.back(), 0.0f);
  EXPECT_LT(PeakBetween(b, 0.0, 0.0005), 0.3);
  // Scaling keeps the zero samples at both ends zero, so it can follow the fade without spoiling
  // it.
  Synth::NormalisePeak(b, -3.0);
  EXPECT_NEAR(Synth::GainToDb(Synth::Peak(b)), -3.0, 1e-4);

  SoundBuffer ring = Synth::Silence(Rate, 2.0);
  Tone t;
  t.Seconds = 0.0;
  t.Env = {.Attack = 0.002, .Decay = 0.05, .Sustain = 0.0, .Release = 0.15};
  Synth::AddTone(ring, 0.0, t);
  Synth::TrimTail(ring, 60.0, 0.005);
  // The note lasts 0.152 s, its attack plus its release, so the trimmed length must come out close
  // to that and not near two seconds.
  EXPECT_GT(ring.Seconds(), 0.1);
  EXPECT_LT(ring.Seconds(), 0.16) << "the silent rest of the two seconds is gone";
}

TEST(SynthWav, HeaderDescribesSixteenBitMonoPcm) {
  SoundBuffer b;
  b.SampleRate = 22050;
  // Covers zero, both halves, both ends of the range, values beyond it on either side, and one
  // smaller than half a step of the 16-bit scale.
  b.Samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.7f, -3.0f, 0.25f / 32767.0f};
  const std::string wav = Synth::EncodeWav(b);
  ASSERT_EQ(wav.size(), 44u + 2 * b.Samples.size());
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  // The RIFF size leaves out the first 8 bytes, the tag and the size field itself: 60 bytes in all
  // give 52.
  EXPECT_EQ(U32(wav, 4), wav.size() - 8);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(U32(wav, 16), 16u);
  EXPECT_EQ(U16(wav, 20), 1) << "PCM";
  EXPECT_EQ(U16(wav, 22), 1) << "mono";
  EXPECT_EQ(U32(wav, 24), 22050u);
  EXPECT_EQ(U32(wav, 28), 44100u) << "bytes per second";
  EXPECT_EQ(U16(wav, 32), 2) << "bytes per frame";
  EXPECT_EQ(U16(wav, 34), 16);
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(U32(wav, 40), 2 * b.Samples.size());

  // The scale is 32767 on both sides, so -1 gives -32767 and not -32768. 0.5 gives 16383.5,
  // rounded away from zero to 16384; 1.7 and -3 are clamped rather than wrapping round to the
  // other sign.
  const std::int16_t expected[] = {0, 16384, -16384, 32767, -32767, 32767, -32767, 0};  // clamped, rounded
  for (std::size_t i = 0; i < b.Samples.size(); ++i) EXPECT_EQ(SampleAt(wav, i), expected[i]) << i;
}

TEST(SynthWav, WrittenFileLoadsInSdlAsTheSameSamples) {
  const SoundBuffer b = Steady(Wave::Triangle, 330.0);
  const storetest::StoreTestFolder folder;
  const std::filesystem::path file = folder.Path() / "synth.wav";
  std::string error;
  ASSERT_TRUE(Synth::WriteWav(file, b, &error)) << error;

  SDL_AudioSpec loaded{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  ASSERT_NE(SDL_LoadWAV(file.c_str(), &loaded, &data, &length), nullptr) << SDL_GetError();
  EXPECT_EQ(loaded.freq, Rate);
  EXPECT_EQ(loaded.channels, 1);
  EXPECT_EQ(loaded.format, AUDIO_S16LSB);
  // Must hold before the loop, which reads raw bytes from data up to this length.
  ASSERT_EQ(length, b.Samples.size() * 2);
  for (std::size_t i = 0; i < b.Samples.size(); i += 97) {
    std::int16_t s;
    std::memcpy(&s, data + 2 * i, 2);
    // Rounding to 16 bits can be off by half a step; 0.6 leaves a little room for floating-point
    // error.
    ASSERT_NEAR(s / 32767.0, b.Samples[i], 0.6 / 32767.0) << i;
  }
  // SDL allocated this buffer, so it has to go back through SDL's own function.
  SDL_FreeWAV(data);
}

TEST(SynthWav, UnwritableFileIsAReportedFailure) {
  std::string error;
  const std::filesystem::path file = "/nonexistent-folder/x.wav";
  // The failure comes back as false plus a message that names the file, not as an exception.
  EXPECT_FALSE(Synth::WriteWav(file, Steady(Wave::Sine, 440.0), &error));
  EXPECT_NE(error.find("x.wav: could not be written"), std::string::npos) << error;
}
