#pragma once
// One entry of the random booster offered before a level for a rewarded video: the kind it
// gives and its weight in the draw.

#include "game/level/GameEnums.h"

namespace bw {

struct RandomBoosterChance {
  bw::BoosterType BoosterType = bw::BoosterType::Fireball;
  float Chance = 0.0f;  // weight, >= 0
};

}  // namespace bw
