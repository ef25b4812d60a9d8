#pragma once
// The tasks (missions): five chains of goals from TasksEconomy, one current task per slot,
// progress counted per task kind from the game's signals, locked below UnlockAtLevel, and
// claims that pay the task's gold and move its slot along its chain.

#include <optional>
#include <vector>

#include "engine/Observable.h"
#include "game/economy/TaskItem.h"
#include "game/tasks/TaskClaim.h"
#include "game/tasks/TaskSlot.h"
#include "game/tasks/TasksModel.h"

namespace bw {

class ITasksSystem {
 public:
  virtual ~ITasksSystem() = default;

  virtual TasksModel& GetTasksModel() = 0;
  virtual void SetTasksModel(TasksModel model) = 0;

  // The current task of every slot, in slot order; a slot whose chain is used up adds nothing.
  // Each task's TaskNumberType is its slot.
  virtual std::vector<TaskItem> GetCurrentTasks() const = 0;
  // The same with progress, target and whether it can be claimed now.
  virtual std::vector<TaskSlot> CurrentSlots() const = 0;
  // Moves slot `taskIndex` to its next task: the count of `taskType` starts again from 0, and a
  // new level task gets the level reached at once. Returns the new task, or nothing once the
  // chain is used up. Does not save.
  virtual std::optional<TaskItem> ProcessNextTask(int taskIndex, TaskType taskType) = 0;
  // Writes the model under "Tasks"; false when the store did not take it.
  virtual bool SaveModel() = 0;
  virtual void ShowToastTaskComplete(const TaskItem& taskItem, int amount) = 0;
  // Current tasks whose count has reached their target (claimable while unlocked).
  virtual int CountTasksCompleted() const = 0;

  // Below UnlockAtLevel ("LastLevel"): nothing counts and nothing can be claimed.
  virtual bool IsLocked() const = 0;
  virtual int UnlockAtLevel() const = 0;
  // Claims the finished task of `slot`: its gold (Reward.Amount x TasksRewardMultiplier,
  // truncated, at least 1) and the slot's move to its next task are saved together, so a game
  // killed in between keeps both or neither. Nothing when the task is not finished, tasks are
  // locked, or the save failed (then nothing changed).
  virtual std::optional<TaskClaim> ClaimTask(int slot) = 0;
  // CountTasksCompleted, kept current (0 while locked): badges follow it.
  virtual Observable<int>& TasksReady() = 0;
};

}  // namespace bw
