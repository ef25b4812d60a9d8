/*
 * Builds sounds as mono float samples and encodes them as 16-bit WAV bytes. A buffer gets its
 * length up front, because tones, mixes and echoes add into samples that exist and drop the rest.
 * For each sample, AddTone works out the pitch, reads the wave at a running phase, filters it,
 * applies the envelope and adds the result. The other steps rework a whole buffer in place, so
 * peak scaling belongs after any step that changes levels. The sine, power and logarithm at the
 * end carry the pitch, envelope, filter and decibel calculations.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <fstream>
#include <limits>
#include <vector>

namespace bw {
namespace {

constexpr double TwoPi = 6.283185307179586476925;
constexpr double Ln2 = 0.693147180559945309417;
constexpr double Log2E = 1.442695040888963407360;
constexpr double Log2Of10 = 3.321928094887362347870;
// Scales the 1/k harmonic sum to a square wave of height 1; the next constant does the same for
// the triangle, whose 1/k² terms add up to π²/8.
constexpr double FourOverPi = 1.273239544735162686151;
constexpr double EightOverPiSquared = 0.810569469138702025;

double Exp(double x) { return Synth::Exp2(x * Log2E); }
double Cos(double turns) { return Synth::Sin(turns + 0.25); }

// Smooth steps over x in [0, 1]: sin² and cos² of a quarter turn, exactly 0 and 1 at the ends.
double RisingEdge(double x) {
  const double s = Synth::Sin(0.25 * x);
  return s * s;
}
double FallingEdge(double x) {
  const double s = Synth::Sin(0.25 - 0.25 * x);
  return s * s;
}

// Harmonic weight near the band limit: full well below it, fading smoothly to zero at it,
// so a gliding note never gains or loses a harmonic with a step (which would click).
double Taper(double harmonicHz, double limitHz) {
  // The fade is gradual: at half the limit the weight is sin² of an eighth turn, 0.5, and it
  // reaches 0 at the limit.
  const double x = harmonicHz / limitHz;
  return x >= 1.0 ? 0.0 : FallingEdge(x);
}

// The weight of each odd harmonic k = 1, 3, 5... of a wave at hz, band limit included.
// Recomputed only when the pitch changes, which for most notes is never.
class HarmonicWeights final {
 public:
  template <class Weight>
  const std::vector<double>& For(double hz, double limitHz, Weight weight) {
    // Only hz is compared, so one instance must keep the same limitHz and weight throughout.
    // AddTone makes a new one for each tone.
    if (hz != _hz) {
      _hz = hz;
      _weights.clear();
      // Needs hz above zero, since the loop ends when k * hz reaches limitHz. At 440 Hz with a
      // limit of 8000 it stores nine weights, k = 1 to 17, because 19 * 440 = 8360 is past the
      // limit.
      for (int k = 1; k * hz < limitHz; k += 2) _weights.push_back(weight(k) * Taper(k * hz, limitHz));
    }
    return _weights;
  }

 private:
  // No real pitch is negative, so the first call always fills the weights.
  double _hz = -1.0;
  std::vector<double> _weights;
};

// The odd harmonics at phase (turns) summed with their weights, by the recurrence
// sin((k+2)φ) = 2·cos(2φ)·sin(kφ) − sin((k−2)φ).
double OddHarmonics(double phase, const std::vector<double>& weights) {
  // One sine and one cosine serve every harmonic. Starting from sin(−φ) and sin(φ), the first step
  // gives 2·cos(2φ)·sin(φ) + sin(φ) = sin(3φ).
  const double s1 = Synth::Sin(phase);
  const double c2 = Cos(2.0 * phase);
  double prev = -s1;  // sin(−φ)
  double cur = s1;
  double sum = 0.0;
  for (double w : weights) {
    sum += w * cur;
    const double next = 2.0 * c2 * cur - prev;
    prev = cur;
    cur = next;
  }
  return sum;
}

// Level of an envelope at t seconds into a note held for `held` seconds.
double EnvelopeAt(const Synth::Envelope& env, double held, double t) {
  // Level while the note is held. With Attack at 0 the first test fails for every time from 0 on,
  // so nothing is divided by zero.
  auto holding = [&](double at) {
    if (at < env.Attack) return RisingEdge(at / env.Attack);
    if (env.Decay <= 0.0) return env.Sustain;
    return env.Sustain + (1.0 - env.Sustain) * Exp(-(at - env.Attack) / env.Decay);
  };
  held = std::max(held, env.Attack);  // the attack always completes
  if (t < held) return holding(t);
  if (env.Release <= 0.0) return 0.0;
  // The release starts from the level reached at the end of the hold, so there is no jump. With
  // the default envelope and 0.2 s held, that level is exp(-1.96), about 0.14; halfway through the
  // release it is multiplied by exp(-1.5) * 0.5, about 0.11.
  const double x = (t - held) / env.Release;
  if (x >= 1.0) return 0.0;
  // Falls like a struck string but lands on zero with zero slope.
  return holding(held) * Exp(-3.0 * x) * FallingEdge(x);
}

// Two cascaded one-pole low-pass stages.
struct LowPassState {
  double A = 1.0;
  double S1 = 0.0;
  double S2 = 0.0;
  // A is the share of the remaining distance each stage covers per sample: 1000 Hz at 44100 gives
  // about 0.133. S1 and S2 are left alone, so the cutoff can move mid-note without a jump in the
  // output.
  void SetCutoff(double hz, int sampleRate) { A = 1.0 - Exp(-TwoPi * hz / sampleRate); }
  double Step(double in) {
    S1 += A * (in - S1);
    S2 += A * (S1 - S2);
    return S2;
  }
};

// WAV numbers are stored low byte first. Shifting gives that order on any machine: 44100 is 0xAC44
// and PutU32 writes it as 44 AC 00 00.
void PutU16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void PutU32(std::string& out, std::uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

}  // namespace

SoundBuffer Synth::Silence(int sampleRate, double seconds) {
  assert(sampleRate > 0 && "Synth::Silence: give a positive sample rate such as 44100");
  SoundBuffer b;
  b.SampleRate = sampleRate;
  b.Samples.assign(b.IndexAt(seconds), 0.0f);
  return b;
}

void Synth::AddTone(SoundBuffer& into, double atSeconds, const Tone& tone) {
  const int rate = into.SampleRate;
  // Matches EnvelopeAt, which also stretches the hold to cover the attack, so the loop runs until
  // the release has ended.
  const double total = std::max(tone.Seconds, tone.Env.Attack) + std::max(0.0, tone.Env.Release);
  const std::size_t first = into.IndexAt(atSeconds);
  const std::size_t count = static_cast<std::size_t>(total * rate);
  // Stays below half the sample rate, above which harmonics would fold back as false pitches. At
  // 44100 the cap is 19845 Hz.
  const double limitHz = std::min(tone.Brightness, 0.45 * rate);
  const double glideSeconds = tone.GlideSeconds > 0.0 ? tone.GlideSeconds : tone.Seconds;
  // Glides run in octaves so equal times give equal musical steps: 440 to 880 Hz passes 622 Hz at
  // the midpoint, not 660.
  const double glideOctaves = tone.EndHz > 0.0 ? Log2(tone.EndHz / tone.Hz) : 0.0;
  const bool filtered = tone.LowPassHz > 0.0;
  const double cutoffOctaves = filtered && tone.LowPassEndHz > 0.0 ? Log2(tone.LowPassEndHz / tone.LowPassHz) : 0.0;

  LowPassState filter;
  if (filtered) filter.SetCutoff(tone.LowPassHz, rate);
  HarmonicWeights harmonics;
  // The generator below only shifts and XORs, so a state of 0 would stay 0 and give silence.
  std::uint32_t noise = tone.Seed != 0 ? tone.Seed : 1;
  double phase = 0.0;  // turns; starting at zero makes every wave start at zero
  for (std::size_t i = 0; i < count && first + i < into.Samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // After the glide the pitch stays at EndHz, release included. When Seconds and GlideSeconds
    // are both 0, the note is at EndHz from its first sample.
    const double u = glideSeconds > 0.0 ? std::min(t / glideSeconds, 1.0) : 1.0;
    double octaves = glideOctaves * u;
    if (tone.VibratoSemitones != 0.0) octaves += tone.VibratoSemitones / 12.0 * Sin(tone.VibratoHz * t);
    const double hz = octaves == 0.0 ? tone.Hz : tone.Hz * Exp2(octaves);

    double s = 0.0;
    switch (tone.Shape) {
      case Wave::Sine:
        s = Sin(phase);
        break;
      case Wave::Triangle:
        s = EightOverPiSquared * OddHarmonics(phase, harmonics.For(hz, limitHz, [](int k) {
              // The sign alternates with each odd harmonic: 1, -1/9, 1/25 and so on. Without it
              // the peaks would not line up into a triangle.
              return ((k / 2) % 2 == 0 ? 1.0 : -1.0) / (k * k);
            }));
        break;
      case Wave::Square:
        s = FourOverPi * OddHarmonics(phase, harmonics.For(hz, limitHz, [](int k) { return 1.0 / k; }));
        break;
      case Wave::Noise:
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        // Reading the 32 bits as signed and dividing by 2^31 gives values from -1 up to just below
        // 1.
        s = static_cast<double>(static_cast<std::int32_t>(noise)) / 2147483648.0;
        break;
    }
    // Filtering comes before the envelope, so the filter's own ringing is faded as well and the
    // note still ends at zero.
    if (filtered) {
      if (cutoffOctaves != 0.0) filter.SetCutoff(tone.LowPassHz * Exp2(cutoffOctaves * t / total), rate);
      s = filter.Step(s);
    }
    into.Samples[first + i] += static_cast<float>(tone.Gain * EnvelopeAt(tone.Env, tone.Seconds, t) * s);

    // Phase is accumulated rather than computed from t, so a change of pitch bends the wave
    // without breaking it. Dropping whole turns keeps the value small and precise.
    phase += hz / rate;
    phase -= std::floor(phase);
  }
}

void Synth::Mix(SoundBuffer& into, const SoundBuffer& from, double atSeconds, double gain) {
  assert(into.SampleRate == from.SampleRate && "Synth::Mix: render both buffers at the same sample rate");
  const std::size_t first = into.IndexAt(atSeconds);
  for (std::size_t i = 0; i < from.Samples.size() && first + i < into.Samples.size(); ++i)
    into.Samples[first + i] += static_cast<float>(gain * from.Samples[i]);
}

void Synth::LowPass(SoundBuffer& buffer, double cutoffHz) {
  LowPassState filter;
  filter.SetCutoff(cutoffHz, buffer.SampleRate);
  for (float& s : buffer.Samples) s = static_cast<float>(filter.Step(s));
}

void Synth::Echo(SoundBuffer& buffer, double delaySeconds, double feedback, int repeats) {
  // Repeats are taken from this untouched copy; mixing the buffer into itself would echo the
  // echoes too. With feedback 0.5, three repeats come in at 0.5, 0.25 and 0.125. The buffer does
  // not grow, so it needs room at its end for them.
  const SoundBuffer dry = buffer;
  double gain = 1.0;
  for (int r = 1; r <= repeats; ++r) {
    gain *= feedback;
    Mix(buffer, dry, delaySeconds * r, gain);
  }
}

void Synth::FoldLoop(SoundBuffer& buffer, double loopSeconds) {
  const std::size_t n = buffer.IndexAt(loopSeconds);
  assert(n > 0 && "Synth::FoldLoop: the loop must be at least one sample long");
  if (buffer.Samples.size() <= n) {
    buffer.Samples.resize(n, 0.0f);
    return;
  }
  // The modulo lets a tail longer than the loop wrap several times: with n = 4 and 10 samples,
  // samples 4 to 9 are added to 0, 1, 2, 3, 0, 1.
  for (std::size_t i = n; i < buffer.Samples.size(); ++i) buffer.Samples[(i - n) % n] += buffer.Samples[i];
  buffer.Samples.resize(n);
}

void Synth::TrimTail(SoundBuffer& buffer, double belowPeakDb, double keepSeconds) {
  // The sign of belowPeakDb doesn't matter: 60 and -60 both mean a thousandth of the peak. In a
  // silent buffer every sample counts as tail, leaving at most keepSeconds.
  const double threshold = Peak(buffer) * DbToGain(-std::fabs(belowPeakDb));
  std::size_t end = buffer.Samples.size();
  while (end > 0 && std::fabs(buffer.Samples[end - 1]) <= threshold) --end;
  buffer.Samples.resize(std::min(buffer.Samples.size(), end + buffer.IndexAt(keepSeconds)));
}

void Synth::FadeEdges(SoundBuffer& buffer, double inSeconds, double outSeconds) {
  const std::size_t size = buffer.Samples.size();
  const std::size_t nIn = std::min(size, buffer.IndexAt(inSeconds));
  const std::size_t nOut = std::min(size, buffer.IndexAt(outSeconds));
  for (std::size_t i = 0; i < nIn; ++i)
    buffer.Samples[i] *= static_cast<float>(RisingEdge(static_cast<double>(i) / nIn));
  for (std::size_t i = 0; i < nOut; ++i)  // i counts back from the last sample, which becomes 0
    buffer.Samples[size - 1 - i] *= static_cast<float>(RisingEdge(static_cast<double>(i) / nOut));
}

void Synth::NormalisePeak(SoundBuffer& buffer, double peakDb) {
  const double peak = Peak(buffer);
  // Silence has no peak to scale and would divide by zero.
  if (peak <= 0.0) return;
  const double scale = DbToGain(peakDb) / peak;
  for (float& s : buffer.Samples) s = static_cast<float>(s * scale);
}

double Synth::Peak(const SoundBuffer& buffer) {
  double peak = 0.0;
  for (float s : buffer.Samples) peak = std::max(peak, static_cast<double>(std::fabs(s)));
  return peak;
}

double Synth::Rms(const SoundBuffer& buffer) {
  if (buffer.Samples.empty()) return 0.0;
  double sum = 0.0;
  for (float s : buffer.Samples) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / static_cast<double>(buffer.Samples.size()));
}

std::string Synth::EncodeWav(const SoundBuffer& buffer) {
  const auto dataBytes = static_cast<std::uint32_t>(buffer.Samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36.
  PutU32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  PutU32(out, 16);  // size of the format block
  PutU16(out, 1);   // PCM
  PutU16(out, 1);   // mono
  PutU32(out, static_cast<std::uint32_t>(buffer.SampleRate));
  PutU32(out, static_cast<std::uint32_t>(buffer.SampleRate) * 2);  // bytes per second
  PutU16(out, 2);                                                  // bytes per frame
  PutU16(out, 16);                                                 // bits per sample
  out += "data";
  PutU32(out, dataBytes);
  for (float s : buffer.Samples) {
    const double clamped = std::clamp(static_cast<double>(s), -1.0, 1.0);
    // Using 32767 for both signs keeps the wave symmetric: 0.5 becomes 16384 and -0.5 becomes
    // -16384.
    const auto v = static_cast<std::int32_t>(std::lround(clamped * 32767.0));  // halves away from zero
    PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  }
  return out;
}

bool Synth::WriteWav(const std::filesystem::path& file, const SoundBuffer& buffer, std::string* error) {
  const std::string bytes = EncodeWav(buffer);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes buffered bytes, so a write that fails only then, as on a full disk, is still
  // caught by the check below.
  if (out) out.close();
  if (!out) {
    if (error) *error = file.string() + ": could not be written";
    return false;
  }
  return true;
}

double Synth::NoteHz(double midiNote) { return 440.0 * Exp2((midiNote - 69.0) / 12.0); }

double Synth::DbToGain(double db) { return Exp2(db / 20.0 * Log2Of10); }

double Synth::GainToDb(double gain) {
  if (gain <= 0.0) return -std::numeric_limits<double>::infinity();
  return 20.0 * Log2(gain) / Log2Of10;
}

double Synth::Sin(double turns) {
  // Folds any angle into a quarter wave. For 0.9 turns, x becomes 0.4 with the sign flipped, then
  // mirrors to 0.1, giving about -0.588.
  double x = turns - std::floor(turns);  // [0, 1)
  double sign = 1.0;
  if (x >= 0.5) {
    x -= 0.5;
    sign = -1.0;
  }
  if (x > 0.25) x = 0.5 - x;  // [0, 1/4]: a quarter wave, where the series converges fast
  const double t = TwoPi * x;
  const double t2 = t * t;
  const double p =
      1.0 +
      t2 * (-1.0 / 6.0 +
            t2 * (1.0 / 120.0 +
                  t2 * (-1.0 / 5040.0 + t2 * (1.0 / 362880.0 + t2 * (-1.0 / 39916800.0 + t2 * (1.0 / 6227020800.0))))));
  return sign * t * p;
}

double Synth::Exp2(double x) {
  if (x < -1020.0) return 0.0;
  assert(x < 1020.0 && "Synth::Exp2: the result would overflow");
  // Splits off the whole power of two, which ldexp applies exactly. Flooring keeps the rest
  // non-negative: -1.5 becomes n = -2 and 0.5, so 1.414 / 4 = 0.354.
  const double n = std::floor(x);
  const double y = (x - n) * Ln2;  // 2^(x-n) = e^y, y in [0, ln 2)
  double p = 1.0;
  for (int k = 14; k >= 1; --k) p = 1.0 + p * y / k;  // Horner form of the Taylor series
  return std::ldexp(p, static_cast<int>(n));
}

double Synth::Log2(double x) {
  assert(x > 0.0 && "Synth::Log2: only positive numbers have a logarithm");
  int e = 0;
  double m = std::frexp(x, &e);  // x = m·2^e, m in [1/2, 1)
  // Centres m around 1 to keep z small, so few terms are enough. For x = 8, frexp gives 0.5 and 4;
  // this makes them 1 and 3, z is 0 and the result is exactly 3.
  if (m < 0.70710678118654752) {
    m *= 2.0;
    --e;
  }
  const double z = (m - 1.0) / (m + 1.0);  // ln m = 2·atanh z, |z| < 0.172
  const double z2 = z * z;
  double series = 0.0;
  for (int k = 17; k >= 1; k -= 2) series = 1.0 / k + z2 * series;
  return e + 2.0 * z * series * Log2E;
}

}  // namespace bw
