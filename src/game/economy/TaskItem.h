#pragma once
// One task of a task chain.

#include <string>

#include "game/economy/RewardData.h"
#include "game/economy/TaskNumberType.h"
#include "game/economy/TaskType.h"

namespace bw {

struct TaskItem final {
  bw::TaskNumberType TaskNumberType = bw::TaskNumberType::Task1;  // the chain it belongs to
  bw::TaskType TaskType = bw::TaskType::BlueBrick;
  int Target = 0;           // count, score or level number, by kind
  std::string Description;  // shown unchanged on the task card
  std::string Icon;         // sprite path under data/, empty = the card's default icon
  RewardData Reward;        // only Amount is read: gold = Amount x TasksRewardMultiplier

  bool operator==(const TaskItem&) const = default;
};

}  // namespace bw
