#pragma once
// Rewards of chests, the daily bonus, tasks and offers. Not the BoosterType order (Moves and
// Paddle are swapped): code that turns a reward into a booster maps by name.

#include <cstdint>

namespace bw {

enum class RewardType : std::int32_t {
  Gold = 0,
  Fireball = 1,
  Moves = 2,
  Paddle = 3,
  Bomb = 4,
  Aim = 5,
  Rocket = 6,
};

}  // namespace bw
