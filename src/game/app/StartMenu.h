#pragma once
// The loading screen: fills the loading bar while the game gets ready, then moves on once,
// to a first level for a new player (after the new-player gifts) or to the map.
//
// First frame: the screen may not sleep, the map learns it comes from here, the player is
// found new or returning, loading starts, and the frame rate is set to 60. The two return
// reminders are pushed forward on the next frame, so that the first one (the logo) is not
// held up by the store's writes.
//
// Loading: after 0.8 s the bar fills slowly (7.5 s with an internet connection, 3 s without)
// and moves on when full. When the special offer service announces (any value, 0.6 s later)
// the slow fill stops and the bar runs from where it is to full in 1.2 s, then moves on.
// Whichever finishes first moves on; the scene changes only once.
//
// Keys (plain store, int): "newPlayer" (0 = has never finished loading; set to 1 with the
// gifts), "LastLevel" (read for the first reminder; 1 for a new player).

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Promise.h"
#include "engine/Routine.h"
#include "engine/Subscription.h"
#include "engine/Tween.h"
#include "game/level/GameStateController.h"

namespace bw {

struct DisplaySettings;
class GameObject;
class IBoosterSystem;
class IGameEconomyService;
class IGoldSystem;
class IKeyValueStore;
class ILocalNotifications;
class IOffersReady;
class IReachability;
class UiImage;
class UiText;

class StartMenu final : public Component {
 public:
  static constexpr float SlowFillDelay = 0.8f;     // seconds before the slow fill starts
  static constexpr float SlowFillOnline = 7.5f;    // seconds of the slow fill with internet
  static constexpr float SlowFillOffline = 3.0f;   // ... and without
  static constexpr float OffersReadyDelay = 0.6f;  // seconds between the announcement and the fast fill
  static constexpr float FastFillSeconds = 1.2f;
  static constexpr int ReminderReadyId = 1005;  // "Are you ready?", while "LastLevel" < 30
  static constexpr int ReminderReadyBelowLevel = 30;
  static constexpr double ReminderReadyMinutes = 90.0;
  static constexpr int ReminderMissYouId = 1006;  // "Where are you?", always
  static constexpr double ReminderMissYouMinutes = 1470.0;

  using Dependencies = Deps<IGoldSystem, IGameEconomyService, IBoosterSystem, IKeyValueStore, ILocalNotifications,
                            IReachability, DisplaySettings, GameStateController>;
  StartMenu(IGoldSystem& gold, IGameEconomyService& economy, IBoosterSystem& boosters, IKeyValueStore& store,
            ILocalNotifications& notifications, IReachability& reachability, DisplaySettings& display,
            GameStateController& switches);

  GameObject* View = nullptr;             // the screen's art; shown a frame after the logo when inactive
  UiImage* LoadingFill = nullptr;         // the bar: its fill amount 0..1
  UiText* LoadingPercent = nullptr;       // "42%" next to the bar; may be null
  IOffersReady* SpecialOffers = nullptr;  // null while the game has no special offer service

  bool IsNewPlayer() const { return _isNewPlayer; }
  bool IsGoingOn() const { return _isGoToMap; }  // the scene change has started

  void OnStart() override;
  void OnUpdate(float dt) override;

 private:
  Routine AfterFirstFrame();
  void ScheduleNotifications();
  void StartLoading();
  Promise<> SlowFill();
  void FastFill();
  void StopFill();
  void ChangeScene();
  void GiveNewPlayerGifts();

  IGoldSystem& _goldSystem;
  IGameEconomyService& _gameEconomyService;
  IBoosterSystem& _boosterSystem;
  IKeyValueStore& _store;
  ILocalNotifications& _notifications;
  IReachability& _reachability;
  DisplaySettings& _display;
  GameStateController& _switches;
  bool _isGoToMap = false;
  bool _isNewPlayer = false;
  Tween _fillTween;
  SubscriptionBag _subscriptions;
  int _shownPercent = -1;
};

}  // namespace bw
