#pragma once
// What a task counts; the numbers are stored, so they never change.

#include <cstdint>

namespace bw {

enum class TaskType : std::int32_t {
  BlueBrick = 0,
  RedBrick = 1,
  YellowBrick = 2,
  PurpleBrick = 3,
  GreenBrick = 4,
  BrokenBrick = 5,
  SilverBrick = 6,
  GoldBrick = 7,
  ReachScore = 8,
  CollectStars = 9,
  ReachLevel = 10,
  WatchFreeGold = 11,
  UseFireball = 12,
  UseExtraPaddle = 13,
  UseExtraMoves = 14,
  UseBoosters = 15,
  LootPaddle = 16,
  LootFireball = 17,
  LootBombs = 18,
  LootExtraGoldScore = 19,
  LootExtraSilverScore = 20,
  CollectDailyBonus = 21,
};

}  // namespace bw
