#pragma once
// The generator's own random numbers: SplitMix64 with its own range helpers, so the boards come
// out the same with every compiler and standard library (std:: distributions are not portable).

#include <cstdint>

namespace bw::campaign {

class CampaignRandom final {
 public:
  explicit CampaignRandom(std::uint64_t seed) : _state(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // [0, n); n <= 0 gives 0.
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  // [lo, hi] inclusive.
  int Between(int lo, int hi) { return hi <= lo ? lo : lo + Below(hi - lo + 1); }
  // [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  bool Chance(double p) { return Unit() < p; }

  // A seed for one level of a campaign seed: the same pair always gives the same stream.
  static std::uint64_t Mix(std::uint64_t seed, std::uint64_t level) {
    CampaignRandom r(seed * 0x100000001B3ull + level * 0x9E3779B97F4A7C15ull + 17);
    r.Next();
    return r.Next();
  }

 private:
  std::uint64_t _state;
};

}  // namespace bw::campaign
