#pragma once
// The words of level play. Every enumeration is stored and compared as a 32-bit integer; the
// numbers are those of the level files and of the saved data, so they never change. JSON
// texts name members by their name (see EnumNames.h). The kinds level play shares with the
// economy (boosters, bonuses, rewards) sit below both, in game/vocabulary.

#include <cstdint>

#include "game/vocabulary/BonusType.h"
#include "game/vocabulary/Booster.h"
#include "game/vocabulary/BoosterType.h"
#include "game/vocabulary/RewardType.h"

namespace bw {

// The kind of a board cell and of a brick; the numbers are the level files' cell codes.
enum class BrickType : std::int32_t {
  BlueTiny = 1,
  GreenTiny = 2,
  YellowTiny = 3,
  RedTiny = 4,
  GreyTiny = 5,
  PurpleTiny = 6,
  Blue = 10,
  Green = 11,
  Grey = 12,
  Purple = 13,
  Red = 14,
  Yellow = 15,
  Other = 19,
  Block = 20,
  Broken = 21,
  Silver = 22,
  Gold = 23,
  Bomb = 24,
  BlueBlock = 41,
  GreenBlock = 42,
  YellowBlock = 43,
  RedBlock = 44,
  GreyBlock = 45,
  PurpleBlock = 46,
  SilverBlock = 47,
  BrokenBlock = 48,
  GoldBlock = 49,
  HorizontalLaser = 61,
  VerticalLaser = 62,
  TargetBlock = 63,
  Empty = 99,
};

// The state of the level being played.
enum class GameState : std::int32_t {
  Start = 0,     // the ball rests on the paddle, waiting for the launching tap
  Playing = 1,   // the ball is in play
  Won = 2,       // the win sequence has ended
  Lose = 3,      // out of balls or moves; the continue offer opens
  Pause = 4,     // the pause screen is shown
  Again = 5,     // ball and paddle reset after a continue
  PreStart = 6,  // before the ball has appeared on the paddle
  PreWin = 7,    // the win sequence is running
};

// Why a level was lost.
enum class FailType : std::int32_t { OutOfMoves = 0, OutOfBalls = 1 };

}  // namespace bw
