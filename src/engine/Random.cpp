/*
 * Expands a 64-bit seed into four 32-bit words of state, then steps them with integer arithmetic.
 * The bounded integer and the float draws both go through NextU32 and share that state, so an
 * added or reordered draw shifts the later results of the same generator.
 */
#include "engine/Random.h"

namespace bw {
namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::Seed(std::uint64_t seed) {
  std::uint64_t x = seed;
  std::uint64_t a = SplitMix(x), b = SplitMix(x);
  _s[0] = static_cast<std::uint32_t>(a);
  _s[1] = static_cast<std::uint32_t>(a >> 32);
  _s[2] = static_cast<std::uint32_t>(b);
  _s[3] = static_cast<std::uint32_t>(b >> 32);
  // With four zero words the xors, shifts and rotation in NextU32 would yield zero forever.
  if ((_s[0] | _s[1] | _s[2] | _s[3]) == 0) _s[0] = 1;
}

// xoshiro128**
std::uint32_t Random::NextU32() {
  const std::uint32_t result = Rotl(_s[1] * 5, 7) * 9;
  const std::uint32_t t = _s[1] << 9;
  _s[2] ^= _s[0];
  _s[3] ^= _s[1];
  _s[1] ^= _s[2];
  _s[0] ^= _s[3];
  _s[2] ^= t;
  _s[3] = Rotl(_s[3], 11);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  // Returns without a draw, so an empty range leaves the sequence where it was.
  if (maxExclusive <= minInclusive) return minInclusive;
  const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Lemire's unbiased bounded draw.
  std::uint64_t m = static_cast<std::uint64_t>(NextU32()) * span;
  std::uint32_t low = static_cast<std::uint32_t>(m);
  if (low < span) {
    // The negation wraps, giving 2^32 mod span: 6 for span 10. Redrawing while low is under 6
    // leaves every result equally likely.
    const std::uint32_t threshold = static_cast<std::uint32_t>(-span) % span;
    while (low < threshold) {
      m = static_cast<std::uint64_t>(NextU32()) * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(m >> 32));
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 steps, so both 0 and 1 are reachable.
  return static_cast<float>(NextU32() >> 8) / static_cast<float>(0xFFFFFF);
}

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace bw
