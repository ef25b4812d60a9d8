/*
 * Lays out the tasks popup and runs a claim from the card's button to the slot's next task.
 * Register stores a factory that builds the frame, the card list and two hidden notices; OnStart
 * then either shows the locked notice or fills the list with cards. A claim goes to the tasks
 * system first, and only a paid one opens the chest, whose closing leads to AfterClaim. Each step
 * reads the system's state or the claim's result, so the popup keeps no counts of its own.
 */
#include "game/tasks/TasksPopup.h"

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiVerticalLayout.h"
#include "game/economy/GameEconomy.h"
#include "game/economy/IGameEconomyService.h"
#include "game/outcome/ChestRewardPopup.h"
#include "game/popups/IPopupService.h"
#include "game/popups/PopupFrame.h"
#include "game/popups/PopupTemplates.h"
#include "game/sound/SoundManager.h"
#include "game/tasks/ITasksSystem.h"
#include "game/tasks/TaskItemView.h"
#include "game/tasks/TasksSystem.h"
#include "game/ui/UiKit.h"

namespace bw {

namespace {
constexpr Vec2 PanelSize{900, 1160};
constexpr float ListTop = 150.0f, CardSpacing = 16.0f;

void Click(Engine& engine) {
  if (SoundManager* sound = SoundManager::Of(engine)) sound->PlayClick();
}

// A picture over two lines of text, in the middle of the card (the locked and done states).
GameObject& AddNotice(Engine& engine, GameObject& panel, const std::string& name, const std::string& image,
                      const std::string& title, UiText** line) {
  // The holder is 780 wide (900 less 60 on each side), so a picture of 200 placed at 290 sits in
  // its middle.
  UiRect& holder = UiKit::AddRect(engine, name, panel).PlaceFromTopLeft(60, 300, {PanelSize.x - 120, 560});
  UiRect& picture = UiKit::AddRect(engine, name + "Icon", holder.Object()).PlaceFromTopLeft(290, 0, {200, 200});
  UiKit::AddImage(picture.Object(), image, false).PreserveAspect = true;
  UiRect& heading = UiKit::AddRect(engine, name + "Title", holder.Object()).PlaceFromTopLeft(0, 240, {780, 80});
  UiKit::AddText(heading.Object(), title, 60, UiKit::TextDark);
  UiRect& text = UiKit::AddRect(engine, name + "Text", holder.Object()).PlaceFromTopLeft(0, 330, {780, 140});
  UiText& t = UiKit::AddText(text.Object(), "", 44, UiKit::GreyDark);
  t.Bold = false;
  t.Wrap = true;
  // The text line starts empty and goes back through `line`, because its words may be known only
  // later, as with the unlock level.
  if (line) *line = &t;
  return holder.Object();
}
}  // namespace

TasksPopup::TasksPopup(IPopupService& popupService, ITasksSystem& tasksSystem, IGameEconomyService& gameEconomyService,
                       PopupTemplates& templates)
    : _popupService(popupService),
      _tasksSystem(tasksSystem),
      _gameEconomyService(gameEconomyService),
      _templates(templates) {}

void TasksPopup::Register(PopupTemplates& templates) {
  templates.Register(Path, [](const PopupBuild& b) -> Popup& {
    Engine& engine = b.GetEngine;
    PopupFrame f = PopupFrame::Create(b, "Tasks", PanelSize, "Tasks", /*withClose=*/true);
    GameObject& panel = *f.Panel;

    UiRect& list = UiKit::AddRect(engine, "TasksList", panel)
                       .PlaceFromTopLeft((PanelSize.x - TaskItemView::Width) * 0.5f, ListTop,
                                         {TaskItemView::Width, PanelSize.y - ListTop - 40});
    auto& layout = list.Object().AddComponent<UiVerticalLayout>();
    layout.Spacing = CardSpacing;

    auto& popup = f.Root->AddInjectedComponent<TasksPopup>(b.Services);
    popup._scrollParent = &list.Object();
    popup._closeButton = f.CloseButton;
    popup._lockedHolder =
        &AddNotice(engine, panel, "TasksLocked", "art/ui/icon_lock.svg", "Locked", &popup._lockedText);
    UiText* doneLine = nullptr;
    popup._doneHolder = &AddNotice(engine, panel, "TasksDone", "art/ui/icon_check.svg", "All done!", &doneLine);
    if (doneLine) doneLine->Text = "Every task is complete. Well played!";
    // Both notices start hidden; OnStart and RefreshDone decide which one appears.
    popup._lockedHolder->SetActive(false);
    popup._doneHolder->SetActive(false);
    f.OnBack([&popup] {
      Click(popup.GetEngine());
      popup.Close();
    });
    return popup;
  });
}

void TasksPopup::OnStart() {
  if (_closeButton)
    _subscriptions += _closeButton->OnClick.Subscribe([this](const UiClick&) {
      Click(GetEngine());
      Close();
    });
  Popup::OnStart();

  if (_tasksSystem.IsLocked()) {
    if (_lockedText)
      _lockedText->Text = fmt::format("Tasks unlock at level {}", FormatN0(_tasksSystem.UnlockAtLevel()));
    if (_lockedHolder) _lockedHolder->SetActive(true);
  } else if (_scrollParent) {
    // Each card waits longer than the one before: with the default step the delays are 0.15, 0.35,
    // 0.55 seconds and so on.
    float delay = FirstCardDelay;
    for (const TaskItem& task : _tasksSystem.GetCurrentTasks()) {
      TaskItemView& card = TaskItemView::Create(GetEngine(), *_scrollParent, static_cast<int>(task.TaskNumberType));
      SetupCard(card, task, delay);
      _taskItem.push_back(&card);
      delay += _delayBetweenItemsAnimation;
    }
    RefreshDone();
  }
  Click(GetEngine());
}

int TasksPopup::PrizeGold(const TaskItem& task) {
  // Uses the same formula and the same default multiplier as TasksSystem::ClaimTask, so the gold
  // on the card matches what a claim pays. Change both together.
  const GameEconomy* economy = _gameEconomyService.GetEconomy<GameEconomy>();
  return TasksSystem::RewardGold(task.Reward.Amount,
                                 economy ? economy->TasksRewardMultiplier : GameEconomy{}.TasksRewardMultiplier);
}

void TasksPopup::SetupCard(TaskItemView& card, const TaskItem& task, float delay) {
  const int count = _tasksSystem.GetTasksModel().GetBalance(task.TaskType);
  // Also run on a card already in use, which is how it turns into the next task or is redrawn
  // after a refused claim.
  card.Setup(task, count, PrizeGold(task), delay, [this](TaskItemView& c, int slot) { OnClaimTask(c, slot); });
}

void TasksPopup::OnClaimTask(TaskItemView& card, int slot) {
  std::optional<TaskClaim> claim = _tasksSystem.ClaimTask(slot);
  if (!claim) {
    // Not paid (it was not finished after all, or the save failed): show the slot as it stands.
    for (const TaskItem& task : _tasksSystem.GetCurrentTasks())
      if (static_cast<int>(task.TaskNumberType) == slot) SetupCard(card, task, 0.0f);
    return;
  }
  // The chest may close after this popup or the card has gone, so both are held as Refs and tested
  // first. The next task is copied into the callback because `claim` ends with this method.
  Ref<TasksPopup> self(this);
  Ref<TaskItemView> cardRef(&card);
  auto afterChest = [self, cardRef, next = claim->Next] {
    if (self && cardRef) self->AfterClaim(*cardRef, next);
  };
  // With no chest registered the gold is paid all the same, and the card moves on at once.
  if (!_templates.Has(ChestRewardPopup::Path)) {
    afterChest();
    return;
  }
  // Already paid with the claim: the chest shows the gold and credits nothing.
  const int gold = claim->Gold;
  _popupService.OpenPopup<ChestRewardPopup>(PopupType::ChestReward, [gold, afterChest](ChestRewardPopup& chest) {
    chest.ShowPaid(gold, RewardType::Gold);
    chest.onClose.push_back(afterChest);
  });
}

void TasksPopup::AfterClaim(TaskItemView& card, const std::optional<TaskItem>& next) {
  // An empty `next` means the chain is used up, so the card closes.
  if (next) {
    SetupCard(card, *next, NextTaskDelay);
  } else {
    card.CloseCard();
  }
  RefreshDone();
}

void TasksPopup::RefreshDone() {
  if (!_doneHolder) return;
  // Locked is tested too, so that the locked and done notices are not shown together.
  _doneHolder->SetActive(!_tasksSystem.IsLocked() && _tasksSystem.GetCurrentTasks().empty());
}

}  // namespace bw
