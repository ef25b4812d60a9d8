#pragma once
// What a claim paid and where it left the slot.

#include <optional>

#include "game/economy/TaskItem.h"

namespace bw {

struct TaskClaim final {
  int Slot = 0;
  TaskItem Claimed;
  int Gold = 0;                  // paid with the task, in the same save
  std::optional<TaskItem> Next;  // the slot's new task; empty once its chain is used up
};

}  // namespace bw
