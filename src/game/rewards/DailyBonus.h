#pragma once
// The daily-bonus button of the map: it counts down to the next gift, says "Get Bonus Now!"
// with a "!" badge once one is ready, and opens the daily-bonus popup. Until level 5 is won it
// is locked: a padlock on it, "Win Level 5" / "To Unlock" on two lines, no countdown, no badge.
// When the map is built it also ends a streak left for more than a further 24 h.
//
// Widgets: "MapDailyBonusButton", its title "MapDailyBonusButtonTitle", its line
// "MapDailyBonusButtonLine", the badge "MapDailyBonusButtonBadge".

#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Math.h"
#include "engine/Subscription.h"

namespace bw {

class DailyBonusCalendar;
class IKeyValueStore;
class IPopupService;
class NotifyView;
class SignalBus;
class UiButton;
class UiRect;
class UiText;

class DailyBonus final : public Component {
 public:
  static constexpr const char* ButtonName = "MapDailyBonusButton";

  using Dependencies = Deps<IKeyValueStore, IPopupService, SignalBus>;
  DailyBonus(IKeyValueStore& store, IPopupService& popupService, SignalBus& signalBus);
  ~DailyBonus() override;

  // The button, placed from the parent's top-left corner (reference units, y down).
  static DailyBonus& Create(Engine& engine, Container& services, GameObject& parent, Vec2 topLeft);

  bool IsDailyBonusReady = false;
  UiButton* _buttonDailyBonus = nullptr;
  UiText* _timeText = nullptr;
  UiText* _titleText = nullptr;
  UiRect* _titleRect = nullptr;
  NotifyView* _notifyView = nullptr;
  GameObject* _lockIcon = nullptr;
  GameObject* _shine = nullptr;
  std::string _title = "Daily Bonus";
  std::string _lockedTitle = "Win Level 5\nTo Unlock";
  std::string _readyText = "Get Bonus Now!";
  // Told true when the button opens the popup, false once it closed (the map slides its list).
  std::function<void(bool)> PopupShown;

  // Opens the popup when a gift is ready (the map at entry).
  void TryToShowDailyBonus();
  void OpenDailyBonus();  // the button
  void CheckReady();      // the countdown, the ready line and the badge, now
  bool IsLocked() const { return _lockDailyBonus; }

 protected:
  void OnCreated() override;
  void OnStart() override;

 private:
  void Init();
  Routine Ticking();
  void OnCollected();

  IKeyValueStore& _store;
  IPopupService& _popupService;
  SignalBus& _signalBus;
  std::unique_ptr<DailyBonusCalendar> _calendar;
  bool _lockDailyBonus = false;
  SubscriptionBag _subscriptions;
};

}  // namespace bw
