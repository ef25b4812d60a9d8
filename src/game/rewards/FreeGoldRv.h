#pragma once
// Free gold for a video, on the map: a limited number of claims (AdsEconomy.MaxFreeGoldAvailable)
// per period of FreeGoldEverySeconds; each claim is a rewarded video watched to the end
// (placement "free_gold") and pays a random amount from MinFreeGoldReward to MaxFreeGoldReward
// (the very first claim ever pays the maximum), shown in the chest (already paid), then
// WatchFreeGoldSignal (the tasks count it) and the "rv_free_gold" event. Without a ready video
// the button opens the no-video popup. Once the period's claims are used up the button counts
// down to the next period; a period also ends by itself, used or not.
//
// Keys (plain store): "FreeGoldTime" (text, the date-time the current period ends; set to now
// when missing or unreadable), "FreeGoldUsed" (int, claims used in the period),
// "FirstTimeFreeGold" (int, 1 after the first claim). A claim's gold is saved in one batch with
// the count and the period that allow it, so a game killed at any moment never pays a claim
// twice nor loses one. A period end more than one period ahead of the clock (the clock was set
// back) is brought back to one period from now, its used claims kept.
//
// Widgets: "MapFreeGoldButton", its lines "MapFreeGoldButtonTitle" (the ready message or the
// countdown) and "MapFreeGoldButtonLine" (the count "1/3"), the badge "MapFreeGoldButtonBadge"
// (claims left).

#include <optional>
#include <string>

#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Math.h"
#include "engine/Subscription.h"

namespace bw {

class AdsEconomy;
class IBoosterSystem;
class IGameEconomyService;
class IGoldSystem;
class IKeyValueStore;
class IPopupService;
class NotifyView;
class PopupTemplates;
class SignalBus;
class UiButton;
class UiImage;
class UiText;

class FreeGoldRv final : public Component {
 public:
  static constexpr const char* ButtonName = "MapFreeGoldButton";
  static constexpr const char* TimeKey = "FreeGoldTime";
  static constexpr const char* UsedKey = "FreeGoldUsed";
  static constexpr const char* FirstTimeKey = "FirstTimeFreeGold";

  using Dependencies = Deps<IKeyValueStore, IGameEconomyService, IPopupService, SignalBus, IGoldSystem, PopupTemplates>;
  FreeGoldRv(IKeyValueStore& store, IGameEconomyService& gameEconomyService, IPopupService& popupService,
             SignalBus& signalBus, IGoldSystem& goldSystem, PopupTemplates& templates);

  // The button, placed from the parent's top-left corner (reference units, y down).
  static FreeGoldRv& Create(Engine& engine, Container& services, GameObject& parent, Vec2 topLeft);

  GameObject* _availableGold = nullptr;  // the glow shown while a claim is possible
  UiButton* _button = nullptr;
  UiText* _timeText = nullptr;
  UiText* _countText = nullptr;
  std::string _textMessageWhenReady = "Free Gold";
  NotifyView* _notifyView = nullptr;
  UiImage* _picture = nullptr;  // greyed while no claim is left

  void OnClickFreeGold();  // the claim request: a video, or the no-video popup
  int CountUsed() const { return _countFreeGoldUsed; }
  IDeviceClock::TimePoint NextFreeGold() const { return _nextFreeGold; }

 protected:
  void OnStart() override;
  void OnUpdate(float dt) override;

 private:
  int MaxAvailable() const;
  std::chrono::seconds Period() const;
  void SetNotify(int count);
  void Claim();
  void ShowState(bool canClaim);

  IKeyValueStore& _store;
  IGameEconomyService& _gameEconomyService;
  IPopupService& _popupService;
  SignalBus& _signalBus;
  IGoldSystem& _goldSystem;
  PopupTemplates& _templates;
  const AdsEconomy* _adsEconomy = nullptr;
  IDeviceClock::TimePoint _nextFreeGold{};
  int _countFreeGoldUsed = 0;
  std::optional<bool> _titleAlone;  // the title is laid out alone (no count under it)
  SubscriptionBag _subscriptions;
};

}  // namespace bw
