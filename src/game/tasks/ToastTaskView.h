#pragma once
// What a task toast shows: the task's picture, "Task complete!", its description and its bar,
// full. Lives inside the toast service's view (ToastView).

#include "engine/Component.h"
#include "game/economy/TaskItem.h"
#include "game/tasks/TaskProgressBar.h"

namespace bw {

class UiImage;
class UiText;

class ToastTaskView final : public Component {
 public:
  // Builds the card's content under `card` (a 960x220 toast card).
  static ToastTaskView& Create(Engine& engine, GameObject& card);

  UiImage* _iconTask = nullptr;
  TaskProgressBar _fillBar;
  UiText* _descriptionText = nullptr;  // the object "Toast": its text is the toast's text
  UiText* _fillAmountText = nullptr;
  TaskItem Task;

  void Setup(const TaskItem& taskItem, int amount);
};

}  // namespace bw
