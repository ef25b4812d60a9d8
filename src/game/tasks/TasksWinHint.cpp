/*
 * Builds a one-line row in the win screen's hint area and fills it from the tasks system. Create
 * makes the widgets and leaves the row hidden; Refresh, which OnStart runs, reads the lock state
 * and the completed count and shows the row only if they give some text. The count is read at that
 * moment, so a later change shows only after another Refresh.
 */
#include "game/tasks/TasksWinHint.h"

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/tasks/ITasksSystem.h"
#include "game/ui/UiKit.h"

namespace bw {

TasksWinHint& TasksWinHint::Create(Engine& engine, Container& services, GameObject& hintArea) {
  UiRect& hint = UiKit::AddRect(engine, "WinTasksReady", hintArea).PlaceFromTopLeft(0, 0, {680, 72});
  UiKit::AddImage(hint.Object(), "art/ui/row.svg", false);
  UiRect& icon = UiKit::AddRect(engine, "WinTasksReadyIcon", hint.Object()).SetAnchor({0, 0.5f});
  icon.SetSize({62, 62}).SetPosition({48, 2});
  UiKit::AddImage(icon.Object(), "art/ui/icon_tasks.svg", false).PreserveAspect = true;
  UiRect& text = UiKit::AddRect(engine, "WinTasksReadyText", hint.Object()).PlaceFromTopLeft(90, 4, {560, 64});
  auto& view = hintArea.AddInjectedComponent<TasksWinHint>(services);
  // The component sits on hintArea and switches only the row inside it, so hiding the row leaves
  // the component's own object active.
  view._holder = &hint.Object();
  view._text = &UiKit::AddText(text.Object(), "", 34, UiKit::TextDark);
  hint.Object().SetActive(false);
  return view;
}

std::string TasksWinHint::ReadyText(int ready) {
  if (ready <= 0) return {};
  if (ready == 1) return "A task is ready to claim!";
  return fmt::format("{} tasks are ready to claim!", ready);
}

void TasksWinHint::Refresh() {
  // A locked system gives the same empty text as a count of 0, so one emptiness test hides the row
  // in both cases.
  const std::string text = _tasksSystem.IsLocked() ? std::string() : ReadyText(_tasksSystem.CountTasksCompleted());
  if (_text) _text->Text = text;
  if (_holder) _holder->SetActive(!text.empty());
}

}  // namespace bw
