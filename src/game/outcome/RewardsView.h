#pragma once
// A row that shows one reward (gold or a booster) without crediting it: the daily bonus shows
// the day's reward with it.

#include <map>

#include "engine/Component.h"
#include "game/level/GameEnums.h"

namespace bw {

class Engine;
class GameObject;
class ItemReward;

class RewardsView final : public Component {
 public:
  // Builds "RewardsView" filling `parent` (a UI rect) with the seven reward views.
  static RewardsView& Create(Engine& engine, GameObject& parent, float amountSize);

  // Hides every view and shows the kind's with the amount in "N0".
  void ShowReward(RewardType rewardType, int amount);
  ItemReward* Shown() const;  // the view on show, null before ShowReward

  std::map<RewardType, ItemReward*> _itemRewards;
};

}  // namespace bw
