#pragma once
// Command-line checks shared by the game's options and the level tools.

#include <cmath>
#include <string>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

namespace bw {

// A number in [low, high]. Unlike CLI::Range it refuses NaN (which compares false with
// everything, so it passes a plain range check) and infinities.
inline CLI::Validator FiniteRange(double low, double high) {
  return CLI::Validator(
      [low, high](std::string& text) -> std::string {
        double value = 0.0;
        if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value) || value < low || value > high)
          return fmt::format("Value {} not in range [{} - {}]", text, low, high);
        return {};
      },
      fmt::format("NUMBER in [{} - {}]", low, high));
}

}  // namespace bw
