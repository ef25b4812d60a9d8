#pragma once
// The 64-bit sum the renderer keeps of what it draws (a frame's calls, a call's pixels on the
// target, a rasterised image's cache key): eight bytes at a time. Each step is a bijection of
// the sum so far for a given word, so a single changed value always changes the sum.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace bw::wordhash {

constexpr std::uint64_t Seed = 14695981039346656037ull;

constexpr std::uint64_t Mix(std::uint64_t hash, std::uint64_t word) {
  hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
  return hash ^ (hash >> 29);
}

// Whole words as they are, a last partial word zero-filled and tagged with its length.
inline std::uint64_t MixBytes(std::uint64_t hash, const void* bytes, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (; size >= 8; p += 8, size -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    hash = Mix(hash, word);
  }
  if (size > 0) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, size);
    hash = Mix(hash, word ^ (static_cast<std::uint64_t>(size) << 56));
  }
  return hash;
}

}  // namespace bw::wordhash
