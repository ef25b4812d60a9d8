/*
 * Picks a task chain by its slot and totals the raw reward amounts of the chains.
 */
#include "game/economy/TasksEconomy.h"

#include "engine/Log.h"

namespace bw {

const std::vector<TaskItem>& TasksEconomy::Chain(TaskNumberType slot) const {
  switch (slot) {
    case TaskNumberType::Task1:
      return TasksItems1;
    case TaskNumberType::Task2:
      return TasksItems2;
    case TaskNumberType::Task3:
      return TasksItems3;
    case TaskNumberType::Task4:
      return TasksItems4;
    case TaskNumberType::Task5:
      return TasksItems5;
  }
  // Reached when slot holds a number outside the enum's members. The list is static because a
  // reference to it is returned and must outlive the call.
  static const std::vector<TaskItem> kNone;
  return kNone;
}

// TasksRewardMultiplier is not applied here: amounts 10 and 20 add up to 30 whatever its value.
int TasksEconomy::CalculateCoinsTasks() const {
  int sum = 0;
  for (const auto* chain : {&TasksItems1, &TasksItems2, &TasksItems3, &TasksItems4, &TasksItems5})
    for (const TaskItem& task : *chain) sum += task.Reward.Amount;
  Log::Info("Total Coins Reward = {}", sum);
  return sum;
}

}  // namespace bw
