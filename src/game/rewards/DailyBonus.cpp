/*
 * Drives the map's daily gift button from the saved state in DailyBonusCalendar. Init makes the
 * calendar and fixes the locked or unlocked look; after that CheckReady, run each second by
 * Ticking and after each collection, redraws the countdown, ready line, badge and shine. Opening
 * goes through the popup service, and the collection itself comes back as a signal.
 */
#include "game/rewards/DailyBonus.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SignalBus.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/meta/MetaSignals.h"
#include "game/popups/IPopupService.h"
#include "game/popups/Popup.h"
#include "game/rewards/DailyBonusCalendar.h"
#include "game/rewards/MapRewardButton.h"
#include "game/rewards/RewardTime.h"
#include "game/sound/SoundManager.h"
#include "game/ui/NotifyView.h"
#include "platform/IKeyValueStore.h"

namespace bw {

DailyBonus::DailyBonus(IKeyValueStore& store, IPopupService& popupService, SignalBus& signalBus)
    : _store(store), _popupService(popupService), _signalBus(signalBus) {}

// Defined here because the unique_ptr needs the full DailyBonusCalendar type, which the header
// only declares.
DailyBonus::~DailyBonus() = default;

DailyBonus& DailyBonus::Create(Engine& engine, Container& services, GameObject& parent, Vec2 topLeft) {
  MapRewardButton b = MapRewardButton::Create(engine, parent, ButtonName, "icon_gift", topLeft);
  // The widget pointers are filled in only after this call returns, so code that runs during it
  // still finds them null.
  auto& view = b.Button->Object().AddInjectedComponent<DailyBonus>(services);
  view._buttonDailyBonus = b.Button;
  view._titleText = b.Title;
  view._titleRect = b.Title->Object().GetComponent<UiRect>();
  view._timeText = b.Line;
  view._notifyView = b.Badge;
  view._lockIcon = b.Lock;
  view._shine = b.Shine;
  return view;
}

void DailyBonus::OnCreated() {
  _subscriptions +=
      _signalBus.Subscribe<CollectedDailyBonusSignal>([this](const CollectedDailyBonusSignal&) { OnCollected(); });
}

// The calendar doubles as the "already done" mark. The lock is read once, so the button keeps its
// locked or unlocked look for as long as this component lives.
void DailyBonus::Init() {
  // Run on the first look at the saved state: the map's entry may ask before this button's
  // first frame.
  if (_calendar) return;
  _calendar = std::make_unique<DailyBonusCalendar>(_store, GetEngine().DeviceClock());
  _calendar->CheckExpiry();  // also stores "bonusday" as now the first time
  _lockDailyBonus = !_calendar->IsUnlocked();
  if (_titleText) _titleText->Text = _lockDailyBonus ? _lockedTitle : _title;
  if (_lockDailyBonus && _titleRect) {
    // Two lines over the whole height: nothing else is shown while locked.
    _titleRect->PlaceFromTopLeft(MapRewardButton::TextLeft, 12.0f,
                                 {MapRewardButton::TextWidth, MapRewardButton::Height - 24.0f});
    _titleText->FontSize = 36.0f;
  }
  if (_lockDailyBonus && _timeText) _timeText->Text.clear();
  if (_lockIcon) _lockIcon->SetActive(_lockDailyBonus);
  if (_buttonDailyBonus) _buttonDailyBonus->Interactable = !_lockDailyBonus;
}

void DailyBonus::OnStart() {
  Init();
  CheckReady();
  if (_buttonDailyBonus)
    _subscriptions += _buttonDailyBonus->OnClick.Subscribe([this](const UiClick&) { OpenDailyBonus(); });
  StartRoutine(Ticking());
}

Routine DailyBonus::Ticking() {
  while (true) {
    co_await WaitSeconds{1.0f};
    CheckReady();
  }
}

void DailyBonus::CheckReady() {
  Init();
  const IDeviceClock::TimePoint now = _calendar->Now();
  const IDeviceClock::TimePoint next = _calendar->NextTime();
  // The exact moment counts as ready. While locked, the ready flag is left at its initial false,
  // so neither the shine nor TryToShowDailyBonus reacts.
  if (now >= next) {
    if (!_lockDailyBonus) {
      IsDailyBonusReady = true;
      // This runs every second, so the text and the badge are touched only when they change.
      if (_timeText && _timeText->Text != _readyText) _timeText->Text = _readyText;
      if (_notifyView && !_notifyView->IsShowing()) _notifyView->Show("!");
    }
  } else {
    IsDailyBonusReady = false;
    if (!_lockDailyBonus && _timeText) {
      const std::string left = RewardTime::TimeLeft(next - now);
      if (_timeText->Text != left) _timeText->Text = left;
    }
    if (_notifyView && _notifyView->IsShowing()) _notifyView->Hide();
  }
  if (_shine) _shine->SetActive(IsDailyBonusReady);
}

// Init comes first because the signal can be heard before OnStart has run. A collection has moved
// the next time 24 h ahead, so CheckReady goes back to the countdown.
void DailyBonus::OnCollected() {
  Init();
  _calendar->CheckExpiry();
  CheckReady();
}

// Refreshes first, since the flag may be up to a second old or not yet set at all. PopupShown is
// not told on this path.
void DailyBonus::TryToShowDailyBonus() {
  CheckReady();
  if (IsDailyBonusReady) _popupService.OpenPopup<Popup>(PopupType::DailyBonus);
}

void DailyBonus::OpenDailyBonus() {
  if (SoundManager* sound = SoundManager::Of(GetEngine())) sound->PlayClick();
  if (PopupShown) PopupShown(true);
  // The close handler can outlive this button, so it holds a Ref and tests it instead of capturing
  // the bare pointer.
  Ref<DailyBonus> self(this);
  _popupService.OpenPopup<Popup>(PopupType::DailyBonus, [self](Popup& popup) {
    popup.onClose.push_back([self] {
      if (!self) return;
      self->CheckReady();
      if (self->PopupShown) self->PopupShown(false);
    });
  });
}

}  // namespace bw
