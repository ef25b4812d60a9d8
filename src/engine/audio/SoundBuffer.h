#pragma once
// A mono sound being made: samples in [-1, 1] (full scale) at SampleRate samples per second.

#include <cstddef>
#include <vector>

namespace bw {

struct SoundBuffer {
  int SampleRate = 44100;
  std::vector<float> Samples;

  double Seconds() const { return SampleRate > 0 ? static_cast<double>(Samples.size()) / SampleRate : 0.0; }
  // The sample index at a time (seconds), rounded down.
  std::size_t IndexAt(double seconds) const {
    return seconds <= 0.0 ? 0 : static_cast<std::size_t>(seconds * SampleRate);
  }
};

}  // namespace bw
