#pragma once
// The picture of a task on its card and toast: the task's own Icon when the economy names one,
// else the game's picture for its kind (a brick of its colour, the booster, the bonus...).

#include <string>

#include "game/economy/TaskItem.h"

namespace bw {

std::string TaskIcon(const TaskItem& task);  // a path under data/

}  // namespace bw
