#pragma once
// The synthesiser every game sound is made with: band-limited oscillators, envelopes, pitch
// glides, a gentle low-pass filter, mixing, loop folding and a 16-bit WAV writer.
//
// Only basic arithmetic, rounding and our own sine, power-of-two and logarithm are used (not the C
// library's), so a recipe gives the same bytes on every machine and the committed sounds can
// be checked against a fresh run. Times are seconds, pitches Hz, levels linear full scale
// (1.0 = 0 dBFS) unless a name says dB.

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/audio/SoundBuffer.h"

namespace bw {

class Synth final {
 public:
  enum class Wave {
    Sine,
    Triangle,  // odd harmonics falling fast: soft and round
    Square,    // odd harmonics, tapered towards Tone::Brightness so it never buzzes
    Noise,     // white noise; shape it with Tone::LowPassHz
  };

  // Attack rises smoothly to 1, decay falls towards Sustain (Decay is the time constant:
  // about a third of the way left after Decay seconds), the level holds until the note's held
  // time ends, then Release fades it to exactly zero, falling about as fast as a Decay of
  // Release / 3 would.
  struct Envelope {
    double Attack = 0.004;
    double Decay = 0.1;
    double Sustain = 0.0;  // 0..1
    double Release = 0.03;
  };

  // One note. It lasts max(Seconds, Env.Attack) + Env.Release; Seconds = 0 makes a struck note
  // that only attacks, decays and releases.
  struct Tone {
    Wave Shape = Wave::Sine;
    double Hz = 440.0;
    double EndHz = 0.0;         // pitch glides to this (even steps in pitch); 0 = no glide
    double GlideSeconds = 0.0;  // length of the glide; 0 = the whole note
    double Seconds = 0.2;       // held time before the release
    Envelope Env;
    double Gain = 1.0;
    double Brightness = 8000.0;  // Hz where the square and triangle harmonics have faded out
    double LowPassHz = 0.0;      // 0 = unfiltered
    double LowPassEndHz = 0.0;   // the cutoff glides to this over the note; 0 = fixed
    double VibratoHz = 0.0;
    double VibratoSemitones = 0.0;
    std::uint32_t Seed = 1;  // noise only; the same seed gives the same noise
  };

  static SoundBuffer Silence(int sampleRate, double seconds);

  // Adds the tone into `into` starting at atSeconds; whatever falls past the end is dropped.
  static void AddTone(SoundBuffer& into, double atSeconds, const Tone& tone);
  // Adds `from` (same sample rate, asserted) times gain starting at atSeconds.
  static void Mix(SoundBuffer& into, const SoundBuffer& from, double atSeconds, double gain = 1.0);
  // Two-pole low-pass over the whole buffer (12 dB per octave above cutoffHz).
  static void LowPass(SoundBuffer& buffer, double cutoffHz);
  // Repeats the buffer into itself delaySeconds later, `repeats` times, each feedback quieter.
  static void Echo(SoundBuffer& buffer, double delaySeconds, double feedback, int repeats);
  // Makes a seamless loop of loopSeconds: what rings on past the loop's end is added to its
  // start, then the buffer is cut to the loop.
  static void FoldLoop(SoundBuffer& buffer, double loopSeconds);
  // Cuts the tail once the sound stays quieter than belowPeakDb under its peak, keeping
  // keepSeconds more so the fade-out has something to work on.
  static void TrimTail(SoundBuffer& buffer, double belowPeakDb, double keepSeconds);
  // Smooth fade in over the first inSeconds and out over the last outSeconds.
  static void FadeEdges(SoundBuffer& buffer, double inSeconds, double outSeconds);
  // Scales the buffer so its highest absolute sample is at peakDb (dBFS, <= 0).
  static void NormalisePeak(SoundBuffer& buffer, double peakDb);

  static double Peak(const SoundBuffer& buffer);  // highest absolute sample, full scale
  static double Rms(const SoundBuffer& buffer);

  // 16-bit PCM mono RIFF WAV: the 44-byte header, then the samples, rounded and clamped.
  static std::string EncodeWav(const SoundBuffer& buffer);
  // Writes EncodeWav's bytes; false with a one-line reason in *error when the file can't be written.
  static bool WriteWav(const std::filesystem::path& file, const SoundBuffer& buffer, std::string* error);

  // Equal temperament: 69 = A4 = 440 Hz, 60 = middle C.
  static double NoteHz(double midiNote);
  static double DbToGain(double db);
  static double GainToDb(double gain);  // -inf dB for 0

  // The deterministic math the synthesiser is built on.
  static double Sin(double turns);  // sin(2π·turns)
  static double Exp2(double x);
  static double Log2(double x);  // x > 0
};

}  // namespace bw
