#pragma once
// Bonuses that fall from broken bricks, and the drop tables of the economy that weigh them.

#include <cstdint>

namespace bw {

enum class BonusType : std::int32_t {
  Paddle = 0,
  Ball = 1,
  FireBall = 2,
  Bomb = 3,
  SilverScore = 4,
  GoldScore = 5,
  None = 6,
  Moves = 7,
};

}  // namespace bw
