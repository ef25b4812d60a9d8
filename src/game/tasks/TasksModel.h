#pragma once
// The player's task progress: where each of the five slots stands in its chain, and the count
// of every task kind. Counts belong to kinds, not slots: two current tasks of one kind read and
// advance the same count.
//
// Saved under "Tasks" (plain store, text) as
//   {"TasksIndexes":[0,2,1,0,3],"TasksBalance":{"UseFireball":0,"BlueBrick":17}}

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "game/economy/TaskType.h"

namespace bw {

struct TasksModel final {
  static constexpr int MAX_TASKS = 5;

  std::array<int, MAX_TASKS> TasksIndexes{};  // by slot (TaskNumberType value): position in the chain
  std::map<TaskType, int> TasksBalance;       // a kind missing counts 0

  int GetBalance(TaskType type) const;

  std::string ToJson() const;
  // Reads a stored text. A text that does not parse, has another number of slots, names a kind
  // that does not exist or holds a negative or non-integer value gives false with the reason in
  // *error, and leaves `out` alone.
  static bool FromJson(std::string_view text, TasksModel& out, std::string* error);

  bool operator==(const TasksModel&) const = default;
};

}  // namespace bw
