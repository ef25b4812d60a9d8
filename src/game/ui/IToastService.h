#pragma once
// Short notices over the screen, one at a time: the tasks system announces each task the
// moment it is reached.

namespace bw {

struct TaskItem;

class IToastService {
 public:
  virtual ~IToastService() = default;
  // Queues the notice of a reached task; `amount` is the progress shown on it.
  virtual void ShowTaskToast(const TaskItem& taskItem, int amount) = 0;
};

}  // namespace bw
