#pragma once
// The tasks popup (kind Tasks): the current task of each slot as a card, in slot order, the
// cards popping in one after another. Claiming a finished card pays its gold with the slot's
// move in one save, then shows it in the chest; when the chest closes the card turns into the
// slot's next task, or goes when the chain is used up. Locked below UnlockAtLevel (it then
// says from which level), and says so when every chain is done.
//
// Widgets: "TasksPopup", "TaskCard1".."TaskCard5", "TaskClaim1".."TaskClaim5", "TasksClose".

#include <optional>
#include <vector>

#include "engine/Container.h"
#include "game/popups/Popup.h"

namespace bw {

class IGameEconomyService;
class IPopupService;
class ITasksSystem;
class PopupTemplates;
class TaskItemView;
class UiButton;
class UiText;
struct TaskItem;

class TasksPopup final : public Popup {
 public:
  static constexpr const char* Path = "Popups/Tasks";
  static constexpr float FirstCardDelay = 0.15f, NextTaskDelay = 0.2f;
  static void Register(PopupTemplates& templates);

  using Dependencies = Deps<IPopupService, ITasksSystem, IGameEconomyService, PopupTemplates>;
  TasksPopup(IPopupService& popupService, ITasksSystem& tasksSystem, IGameEconomyService& gameEconomyService,
             PopupTemplates& templates);

  float _delayBetweenItemsAnimation = 0.2f;  // seconds between the cards' entries
  std::vector<TaskItemView*> _taskItem;      // the cards made, in slot order
  GameObject* _scrollParent = nullptr;       // the cards' list
  UiButton* _closeButton = nullptr;
  GameObject* _lockedHolder = nullptr;  // shown while locked
  UiText* _lockedText = nullptr;
  GameObject* _doneHolder = nullptr;  // shown once no slot has a task left

  // A card's claim button.
  void OnClaimTask(TaskItemView& card, int slot);

 protected:
  void OnStart() override;

 private:
  void SetupCard(TaskItemView& card, const TaskItem& task, float delay);
  void AfterClaim(TaskItemView& card, const std::optional<TaskItem>& next);
  void RefreshDone();
  int PrizeGold(const TaskItem& task);

  IPopupService& _popupService;
  ITasksSystem& _tasksSystem;
  IGameEconomyService& _gameEconomyService;
  PopupTemplates& _templates;
};

}  // namespace bw
