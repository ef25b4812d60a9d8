#pragma once
// What every fuzz target shares: the entry point libFuzzer calls with each input, a quiet log
// (a line per input would cost more than the input), and the input as text.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace bw::fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Silences the game's log for the whole run (from the first input on).
inline void Quiet() {
  static const bool once = [] {
    Log::SetMinLevel(LogLevel::Off);
    return true;
  }();
  (void)once;
}

// Splits an input into parts at the byte sequence "\n--\n" (a corpus file stays readable).
template <std::size_t N>
void Split(std::string_view input, std::string_view (&parts)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    const std::size_t cut = i + 1 < N ? input.find("\n--\n") : std::string_view::npos;
    parts[i] = input.substr(0, cut);
    input = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 4);
  }
}

}  // namespace bw::fuzz
