#pragma once
// The older three-value booster kind of the booster-reward view.

#include <cstdint>

namespace bw {

enum class Booster : std::int32_t { Fireball = 0, Paddle = 1, Moves = 2 };

}  // namespace bw
