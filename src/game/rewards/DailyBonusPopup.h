#pragma once
// The daily-bonus popup (kind DailyBonus): the page of seven days that holds the day to
// collect, the days before it on the page marked collected, and the collect button. Collecting
// pays the day's gift together with the saved streak and the next gift's moment (one batch,
// DailyBonusCalendar), shows it in the chest (already paid), sends the "DailyBonus" event and
// CollectedDailyBonusSignal (the map's button and the tasks hear it).
//
// The collect button is available only once level 5 is won and the gift is ready; otherwise it
// says why ("WIN LEVEL 5") or when ("NEXT IN 12:34:56").
//
// Widgets: "DailyBonusCollect", "DailyBonusClose", the days "DailyBonusDay<N>".

#include <memory>
#include <vector>

#include "engine/Container.h"
#include "game/popups/Popup.h"
#include "game/rewards/DailyBonusCalendar.h"

namespace bw {

class DailyModel;
class IBoosterSystem;
class IGameEconomyService;
class IGoldSystem;
class IKeyValueStore;
class IPopupService;
class PopupTemplates;
class SignalBus;
class UiButton;
class UiText;

class DailyBonusPopup final : public Popup {
 public:
  static constexpr const char* Path = "Popups/DailyBonus";
  static constexpr int DaysPerPage = 7;
  static void Register(PopupTemplates& templates);

  using Dependencies =
      Deps<IKeyValueStore, IGameEconomyService, IPopupService, SignalBus, IGoldSystem, IBoosterSystem, PopupTemplates>;
  DailyBonusPopup(IKeyValueStore& store, IGameEconomyService& gameEconomyService, IPopupService& popupService,
                  SignalBus& signalBus, IGoldSystem& goldSystem, IBoosterSystem& boosterSystem,
                  PopupTemplates& templates);

  UiButton* _collectButton = nullptr;
  UiText* _collectButtonText = nullptr;
  UiButton* _closeButton = nullptr;
  std::vector<DailyModel*> _days;  // the page's day views, in order
  DailyModel* _currentDayBonus = nullptr;
  int _currentDayIndex = 0;
  std::string _collectText = "COLLECT";
  std::string _lockedText = "WIN LEVEL 5";
  std::string _waitText = "NEXT IN ";  // followed by the time left

  void GetBonus();
  bool CanCollect() const { return _canCollect; }

 protected:
  void OnStart() override;

 private:
  void SetupPage();
  void RefreshCollectButton();
  Routine Countdown();

  IKeyValueStore& _store;
  IGameEconomyService& _gameEconomyService;
  IPopupService& _popupService;
  SignalBus& _signalBus;
  IGoldSystem& _goldSystem;
  IBoosterSystem& _boosterSystem;
  PopupTemplates& _templates;
  std::unique_ptr<DailyBonusCalendar> _calendar;
  bool _canCollect = false;
  bool _collected = false;  // this opening paid its gift
};

}  // namespace bw
