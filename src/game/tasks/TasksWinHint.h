#pragma once
// The win screen's word on the tasks once they are unlocked: "2 tasks are ready to claim!"
// while finished tasks wait to be claimed on the map (the unlock hint takes the same place before).
// Widgets: "WinTasksReady" and its text "WinTasksReadyText".

#include <string>

#include "engine/Component.h"
#include "engine/Container.h"

namespace bw {

class ITasksSystem;
class UiText;

class TasksWinHint final : public Component {
 public:
  using Dependencies = Deps<ITasksSystem>;
  explicit TasksWinHint(ITasksSystem& tasksSystem) : _tasksSystem(tasksSystem) {}

  // The hint in `hintArea` (a 680x88 place of the win screen), hidden until it has something to say.
  static TasksWinHint& Create(Engine& engine, Container& services, GameObject& hintArea);

  // The hint's text for `ready` finished tasks ("" for none).
  static std::string ReadyText(int ready);

  UiText* _text = nullptr;
  GameObject* _holder = nullptr;

  void Refresh();

 protected:
  void OnStart() override { Refresh(); }

 private:
  ITasksSystem& _tasksSystem;
};

}  // namespace bw
