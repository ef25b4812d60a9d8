#pragma once
// The current task of one slot as the views and scripts see it.

#include "game/economy/TaskItem.h"

namespace bw {

struct TaskSlot final {
  int Slot = 0;  // 0..4 (TaskNumberType value)
  TaskItem Task;
  int Progress = 0;  // the count of the task's kind
  int Target = 0;    // what the card shows the count against (1 for a score task)
  bool Claimable = false;
};

// The target a task's count is shown and judged against: 1 for a score task (its count is 1
// once the score was reached), else the task's own Target.
int DisplayedTarget(const TaskItem& task);

}  // namespace bw
