#pragma once
// Booster kinds of the inventory and of the level: the first three are chosen before a level,
// the next three used in it. Stored and compared as 32-bit integers (the saved counts are keyed
// by member name, see VocabularyNames.h).

#include <cstdint>

namespace bw {

enum class BoosterType : std::int32_t {
  Fireball = 0,
  Paddle = 1,
  Moves = 2,
  Bomb = 3,
  Aim = 4,
  Rocket = 5,
  IronShield = 6,
  MultiBalls = 7,
  GhostBall = 8,
};

}  // namespace bw
