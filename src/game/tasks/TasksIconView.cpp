/*
 * Builds the map's tasks button with its padlock, caption and badge, and links it to the tasks
 * system and the popup service. Create makes the widgets first and then hands them to the view,
 * whose OnStart sets the locked or open look and subscribes to clicks and to the ready count.
 * RefreshBadge does the recounting, both on that signal and when the popup closes.
 */
#include "game/tasks/TasksIconView.h"

#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/popups/IPopupService.h"
#include "game/popups/Popup.h"
#include "game/sound/SoundManager.h"
#include "game/tasks/ITasksSystem.h"
#include "game/ui/NotifyView.h"
#include "game/ui/UiKit.h"

namespace bw {

namespace {
constexpr float ButtonSize = 168.0f;
}

TasksIconView::TasksIconView(ITasksSystem& tasksSystem, IPopupService& popupService)
    : _tasksSystem(tasksSystem), _popupService(popupService) {}

TasksIconView& TasksIconView::Create(Engine& engine, Container& services, GameObject& parent, Vec2 centre) {
  // The given centre has y down while the anchored position has y up, hence the minus sign.
  UiButton& button =
      UiKit::AddIconButton(engine, "MapTasksButton", parent, "icon_tasks", {0, 1}, {centre.x, -centre.y}, ButtonSize);
  UiRect& lock = UiKit::AddRect(engine, "MapTasksLock", button.Object()).SetAnchor({1, 0}).SetSize({76, 76});
  lock.SetPosition({-14, 16});
  UiKit::AddImage(lock.Object(), "art/ui/icon_lock.svg", false).PreserveAspect = true;
  UiRect& caption = UiKit::AddRect(engine, "MapTasksCaption", parent).SetAnchor({0, 1}).SetSize({230, 56});
  // The caption hangs on the parent, not the button, so it repeats the centre: 84 for half the
  // button plus 26 puts it 110 units below.
  caption.SetPosition({centre.x, -(centre.y + ButtonSize * 0.5f + 26)});

  auto& view = button.Object().AddInjectedComponent<TasksIconView>(services);
  view._button = &button;
  view._text = &UiKit::AddOutlinedText(caption.Object(), "", 42);
  view._lockIcon = &lock.Object();
  view._notifyView = &NotifyView::Create(engine, button.Object(), "MapTasksBadge", {1, 1}, {-20, -20}, 76);
  return view;
}

void TasksIconView::OnStart() {
  // Read once: button, padlock and caption keep this state, while the badge asks again at each
  // refresh.
  const bool locked = _tasksSystem.IsLocked();
  if (_button) {
    _button->Interactable = !locked;
    _subscriptions += _button->OnClick.Subscribe([this](const UiClick&) { OpenTasks(); });
  }
  if (_lockIcon) _lockIcon->SetActive(locked);
  if (_text) _text->Text = locked ? _lockText + FormatN0(_tasksSystem.UnlockAtLevel()) : _unlockText;
  // The badge follows the count as it changes (a toast on the map, a claim in the popup).
  _subscriptions += _tasksSystem.TasksReady().Subscribe([this](const int&) { RefreshBadge(); });
}

void TasksIconView::RefreshBadge() {
  if (!_notifyView) return;
  // The system's count ignores the lock, so a locked button has to force 0 here.
  const int n = _tasksSystem.IsLocked() ? 0 : _tasksSystem.CountTasksCompleted();
  if (n <= 0)
    _notifyView->Hide();
  else
    _notifyView->Show(std::to_string(n));
}

void TasksIconView::OpenTasks() {
  if (SoundManager* sound = SoundManager::Of(GetEngine())) sound->PlayClick();
  if (PopupShown) PopupShown(true);
  // The popup's close callback can run after this view is gone, so it holds a Ref and tests it
  // before touching the view.
  Ref<TasksIconView> self(this);
  _popupService.OpenPopup<Popup>(PopupType::Tasks, [self](Popup& popup) {
    popup.onClose.push_back([self] {
      if (!self) return;
      self->RefreshBadge();
      if (self->PopupShown) self->PopupShown(false);
    });
  });
}

}  // namespace bw
