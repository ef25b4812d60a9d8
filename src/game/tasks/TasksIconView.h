#pragma once
// The tasks button of the map: it opens the tasks popup and wears a badge with the number of
// tasks ready to claim. Below UnlockAtLevel it is locked: greyed, a padlock on it, its caption
// naming the unlock level ("Level 5"), and it cannot be pressed.
//
// Widgets: "MapTasksButton", its caption "MapTasksCaption", the badge "MapTasksBadge" with its
// count "MapTasksBadgeText".

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Math.h"
#include "engine/Subscription.h"

namespace bw {

class IPopupService;
class ITasksSystem;
class NotifyView;
class UiButton;
class UiText;

class TasksIconView final : public Component {
 public:
  using Dependencies = Deps<ITasksSystem, IPopupService>;
  TasksIconView(ITasksSystem& tasksSystem, IPopupService& popupService);

  // The button, its caption and badge, centred at `centre` (reference units from the parent's
  // top-left corner, y down).
  static TasksIconView& Create(Engine& engine, Container& services, GameObject& parent, Vec2 centre);

  UiButton* _button = nullptr;
  UiText* _text = nullptr;
  std::string _unlockText = "Tasks";
  std::string _lockText = "Level ";  // followed by the unlock level
  NotifyView* _notifyView = nullptr;
  GameObject* _lockIcon = nullptr;
  // Told true while the tasks popup is up, false once it closed (the map slides its list).
  std::function<void(bool)> PopupShown;

  void OpenTasks();
  void RefreshBadge();

 protected:
  void OnStart() override;

 private:
  ITasksSystem& _tasksSystem;
  IPopupService& _popupService;
  SubscriptionBag _subscriptions;
};

}  // namespace bw
