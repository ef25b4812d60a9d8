#pragma once
// The task chains, one per task slot, in the order they are handed out.

#include <string_view>
#include <vector>

#include "game/economy/IGameEconomy.h"
#include "game/economy/TaskItem.h"

namespace bw {

class TasksEconomy final : public IGameEconomy {
 public:
  static constexpr std::string_view TypeName = "TasksEconomy";

  int UnlockAtLevel = 0;
  std::vector<TaskItem> TasksItems1;
  std::vector<TaskItem> TasksItems2;
  std::vector<TaskItem> TasksItems3;
  std::vector<TaskItem> TasksItems4;
  std::vector<TaskItem> TasksItems5;

  // The chain of a slot (never null).
  const std::vector<TaskItem>& Chain(TaskNumberType slot) const;
  // Sum of Reward.Amount over all five chains (a tuning aid); logs "Total Coins Reward = <sum>".
  int CalculateCoinsTasks() const;

  bool operator==(const TasksEconomy&) const = default;
};

}  // namespace bw
