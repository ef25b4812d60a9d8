/*
 * Builds the daily gift popup, shows the page of days around the one to collect, and pays it on
 * request. Register lays out the cards and buttons; OnStart makes the calendar, ends an expired
 * streak and fills the page, and Countdown then refreshes the button each second. GetBonus lets
 * the calendar pay and save first, and only afterwards opens the chest, marks the cards and fires
 * the signal that updates the map button.
 */
#include "game/rewards/DailyBonusPopup.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SignalBus.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/boosters/IBoosterSystem.h"
#include "game/economy/DailyBonusEconomy.h"
#include "game/economy/IGameEconomyService.h"
#include "game/economy/IGoldSystem.h"
#include "game/live/AnalyticsManager.h"
#include "game/meta/MetaSignals.h"
#include "game/outcome/ChestRewardPopup.h"
#include "game/popups/IPopupService.h"
#include "game/popups/PopupFrame.h"
#include "game/popups/PopupTemplates.h"
#include "game/rewards/DailyModel.h"
#include "game/rewards/RewardTime.h"
#include "game/sound/SoundManager.h"
#include "game/ui/UiKit.h"
#include "platform/IKeyValueStore.h"

namespace bw {

namespace {

// The three cards and two gaps take 816 of the 920 width, leaving 52 on each side. The rows start
// at 132 and 430 and the wide card at 728; it ends at 948, which leaves 28 above the collect
// button.
constexpr Vec2 PanelSize{920, 1180};
constexpr float CardWidth = 256.0f, CardHeight = 280.0f, CardGap = 24.0f, RowGap = 18.0f;
constexpr float FirstRowTop = 132.0f, WideCardHeight = 220.0f;
constexpr float CollectTop = 976.0f, CollectWidth = 460.0f;
constexpr float LabelSize = 54.0f, LongLabelSize = 40.0f;  // COLLECT; a reason or a countdown

void Click(Engine& engine) {
  if (SoundManager* sound = SoundManager::Of(engine)) sound->PlayClick();
}

}  // namespace

DailyBonusPopup::DailyBonusPopup(IKeyValueStore& store, IGameEconomyService& gameEconomyService,
                                 IPopupService& popupService, SignalBus& signalBus, IGoldSystem& goldSystem,
                                 IBoosterSystem& boosterSystem, PopupTemplates& templates)
    : _store(store),
      _gameEconomyService(gameEconomyService),
      _popupService(popupService),
      _signalBus(signalBus),
      _goldSystem(goldSystem),
      _boosterSystem(boosterSystem),
      _templates(templates) {}

void DailyBonusPopup::Register(PopupTemplates& templates) {
  templates.Register(Path, [](const PopupBuild& b) -> Popup& {
    Engine& engine = b.GetEngine;
    PopupFrame f = PopupFrame::Create(b, "DailyBonus", PanelSize, "Daily Bonus", /*withClose=*/true);
    GameObject& panel = *f.Panel;
    auto& popup = f.Root->AddInjectedComponent<DailyBonusPopup>(b.Services);

    // Six days in two rows of three, the seventh across the whole width below them.
    const float left = (PanelSize.x - (3 * CardWidth + 2 * CardGap)) * 0.5f;
    // Card 4, for example, is row 1, column 1, and lands at x 332, y 430.
    for (int i = 0; i < DaysPerPage; ++i) {
      const bool wide = i == DaysPerPage - 1;
      const int row = i / 3, column = i % 3;
      UiRect& rect = UiKit::AddRect(engine, "DailyBonusDay", panel);
      if (wide)
        rect.PlaceFromTopLeft(left, FirstRowTop + 2 * (CardHeight + RowGap),
                              {3 * CardWidth + 2 * CardGap, WideCardHeight});
      else
        rect.PlaceFromTopLeft(left + column * (CardWidth + CardGap), FirstRowTop + row * (CardHeight + RowGap),
                              {CardWidth, CardHeight});
      // The order of this list matters: SetupPage uses a card's position as its offset from the
      // first day of the page.
      popup._days.push_back(&DailyModel::Create(engine, rect, wide));
    }

    UiButton& collect = UiKit::AddButton(engine, "DailyBonusCollect", panel, "green", popup._collectText,
                                         (PanelSize.x - CollectWidth) * 0.5f, CollectTop, CollectWidth);
    popup._collectButton = &collect;
    popup._collectButtonText = UiKit::ButtonLabel(collect);
    popup._closeButton = f.CloseButton;
    f.OnBack([&popup] {
      Click(popup.GetEngine());
      popup.Close();
    });
    return popup;
  });
}

void DailyBonusPopup::OnStart() {
  if (_collectButton) _subscriptions += _collectButton->OnClick.Subscribe([this](const UiClick&) { GetBonus(); });
  if (_closeButton)
    _subscriptions += _closeButton->OnClick.Subscribe([this](const UiClick&) {
      Click(GetEngine());
      Close();
    });
  Popup::OnStart();
  // Must exist before SetupPage and Countdown, which both use it without a null check.
  _calendar = std::make_unique<DailyBonusCalendar>(_store, GetEngine().DeviceClock());
  // The map may have been left open for days since its button last looked.
  _calendar->CheckExpiry();
  // Has to follow CheckExpiry, which may just have set the stored day that picks the page back to
  // 0.
  SetupPage();
  StartRoutine(Countdown());
}

// Safe to call again after a failed collection: each card's active, used and current state is set
// afresh from the store.
void DailyBonusPopup::SetupPage() {
  _calendar->NextTime();  // stored as now on the very first look
  const DailyBonusEconomy* economy = _gameEconomyService.GetEconomy<DailyBonusEconomy>();
  const int days = economy ? static_cast<int>(economy->Reward.size()) : 0;
  if (days == 0) Log::Error("Daily bonus: the reward table is empty; the popup shows no days");

  _currentDayIndex = _calendar->StoredDay();
  if (_currentDayIndex >= days && _calendar->IsReady()) _currentDayIndex = 0;
  // The page is the block of seven days holding the day to collect; a day past the table's
  // end (a shorter table than the one the streak was counted on) shows the first page.
  const int shown = DailyBonusCalendar::DayToCollect(_currentDayIndex, days);
  // Integer division finds the page. With 14 days and a stored day of 9 the page starts at index
  // 7: the cards read 8 to 14, days 8 and 9 are used and day 10 is current.
  const int pageStart = shown / DaysPerPage * DaysPerPage;
  // Stays null when no card matches, as with an empty table, and that keeps the collect button
  // off.
  _currentDayBonus = nullptr;
  for (int i = 0; i < static_cast<int>(_days.size()); ++i) {
    DailyModel& view = *_days[static_cast<std::size_t>(i)];
    const int index = pageStart + i;
    // With no economy the day count is 0, so every card is hidden here and the pointer below is
    // never followed.
    if (index >= days) {
      view.Object().SetActive(false);  // a table shorter than the page
      continue;
    }
    view.Object().SetActive(true);
    view.Setup(economy->Reward[static_cast<std::size_t>(index)], index + 1);
    view.SetUsed(index < shown);
    view.SetCurrent(index == shown);
    if (index == shown) _currentDayBonus = &view;
  }
  RefreshCollectButton();
}

// Works out afresh whether collecting is allowed and what the button says. Being locked takes
// precedence over waiting, so a locked player sees the reason and not a countdown. Once a gift is
// collected, _collected keeps this popup from paying a second one, however long it stays open.
void DailyBonusPopup::RefreshCollectButton() {
  const bool unlocked = _calendar->IsUnlocked();
  const bool ready = _calendar->IsReady();
  _canCollect = unlocked && ready && !_collected && _currentDayBonus;
  if (_collectButton) _collectButton->Interactable = _canCollect;
  if (!_collectButtonText) return;
  std::string label = _collectText;
  if (!unlocked)
    label = _lockedText;
  else if (!ready)
    label = _waitText + RewardTime::TimeLeft(_calendar->NextTime() - _calendar->Now());
  if (_collectButtonText->Text != label) _collectButtonText->Text = label;
  // The larger size is for the plain collect label only; the longer reason and countdown texts get
  // the smaller one.
  _collectButtonText->FontSize = label == _collectText ? LabelSize : LongLabelSize;
  _collectButtonText->OutlineColor = UiKit::LabelOutlineFor(_canCollect ? "green" : "grey");
}

// Besides the running time, this turns the button on when the wait ends while the popup is open.
Routine DailyBonusPopup::Countdown() {
  while (true) {
    co_await WaitSeconds{1.0f};
    if (!IsClosing()) RefreshCollectButton();
  }
}

void DailyBonusPopup::GetBonus() {
  // The flag can be up to a second old, so it only filters clicks; Collect checks the lock and the
  // time again before paying.
  if (!_canCollect) return;
  const DailyBonusEconomy* economy = _gameEconomyService.GetEconomy<DailyBonusEconomy>();
  if (!economy) return;
  if (SoundManager* sound = SoundManager::Of(GetEngine())) sound->PlayGold();

  std::optional<DailyBonusCalendar::Collection> paid = _calendar->Collect(*economy, _goldSystem, _boosterSystem);
  if (!paid) {
    SetupPage();  // show what is stored
    return;
  }
  // Set before the refresh, which reads it to switch the button off.
  _collected = true;
  RefreshCollectButton();

  // Once the chest has shown the gift: the day is marked collected, and tomorrow's (when it is
  // on this page) becomes the one to look forward to.
  Ref<DailyModel> day(_currentDayBonus);
  Ref<DailyModel> tomorrow;
  // Cards are numbered from 1, so the day after table index 2 (day 3) is day 4, index + 2. After
  // index 6 that is day 8, which is not on the first page, so tomorrow stays empty. Hidden cards
  // are passed over because they may hold an old number.
  for (DailyModel* view : _days)
    if (view->Object().ActiveSelf() && view->Day() == paid->Index + 2) tomorrow = Ref<DailyModel>(view);
  auto markUsed = [day, tomorrow] {
    if (day) day->SetUsed(true);
    if (tomorrow) tomorrow->SetCurrent(true);
  };
  // Without a template the chest request would be dropped and its callback never run, so the cards
  // are marked at once instead.
  if (_templates.Has(ChestRewardPopup::Path)) {
    // Already paid with the collection: the chest shows the gift and credits nothing.
    const DailyBonusData reward = paid->Reward;
    // The request may wait behind another popup, so the callback holds its own copies of the
    // reward and of markUsed.
    _popupService.OpenPopup<ChestRewardPopup>(PopupType::ChestReward, [reward, markUsed](ChestRewardPopup& chest) {
      chest.ShowPaid(reward.Amount, reward.RewardType);
      chest.onClose.push_back(markUsed);
    });
  } else {
    markUsed();
  }

  if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->DailyBonus(paid->Next, paid->Total);
  // Fired after the new state is saved, because the map button answers by reading the calendar
  // again.
  _signalBus.Fire(CollectedDailyBonusSignal{paid->Next - 1});
}

}  // namespace bw
