#pragma once
// Credits one reward: gold to the wallet (capped at the largest amount a count can hold), a
// booster kind to the inventory (by name: RewardType::Paddle is BoosterType::Paddle). Callers
// that save the reward together with what it was for open a KeyValueBatch around it.

#include "game/level/GameEnums.h"

namespace bw {

class IBoosterSystem;
class IGoldSystem;

void CreditReward(RewardType rewardType, int amount, IGoldSystem& gold, IBoosterSystem& boosters);

}  // namespace bw
