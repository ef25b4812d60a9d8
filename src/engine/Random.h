#pragma once
// The game's one seedable random source. The same seed gives the same numbers on every
// platform (no standard-library distributions, whose results differ between libraries).

#include <cstdint>

namespace bw {

class Random final {
 public:
  explicit Random(std::uint64_t seed = 1) { Seed(seed); }
  void Seed(std::uint64_t seed);

  std::uint32_t NextU32();
  int Range(int minInclusive, int maxExclusive);        // [min, max); min when the range is empty
  float Range(float minInclusive, float maxInclusive);  // [min, max], both ends reachable
  float Value();                                        // [0, 1]
  bool Chance(float probability01) { return Value() < probability01; }

 private:
  std::uint32_t _s[4];
};

}  // namespace bw
