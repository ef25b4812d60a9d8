#include "game/app/StartMenu.h"
#include "game/app/PlayerProgress.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Timer.h"
#include "engine/TweenPromise.h"
#include "engine/Tweens.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/app/IOffersReady.h"
#include "game/boosters/IBoosterSystem.h"
#include "game/economy/GameEconomy.h"
#include "game/economy/IGameEconomyService.h"
#include "game/economy/IGoldSystem.h"
#include "game/level/GameStateController.h"
#include "game/sound/SoundManager.h"
#include "game/ui/SceneFader.h"
#include "platform/DisplaySettings.h"
#include "platform/IKeyValueStore.h"
#include "platform/ILocalNotifications.h"
#include "platform/IReachability.h"
#include "platform/KeyValueBatch.h"

namespace bw {

StartMenu::StartMenu(IGoldSystem& gold, IGameEconomyService& economy, IBoosterSystem& boosters, IKeyValueStore& store,
                     ILocalNotifications& notifications, IReachability& reachability, DisplaySettings& display,
                     GameStateController& switches)
    : _goldSystem(gold),
      _gameEconomyService(economy),
      _boosterSystem(boosters),
      _store(store),
      _notifications(notifications),
      _reachability(reachability),
      _display(display),
      _switches(switches) {}

void StartMenu::OnStart() {
  _display.Sleep = SleepTimeout::NeverSleep;
  _switches.IsReturnFromStart = true;
  StartRoutine(AfterFirstFrame());  // the reminders
  _isNewPlayer = _store.GetInt("newPlayer", 0) == 0;
  StartLoading();
  _display.TargetFrameRate = 60;
}

Routine StartMenu::AfterFirstFrame() {
  // The first frame shows only the logo, as early as it can: the rest of the screen's art is
  // made ready behind it a frame later, and the reminders (writes to the player's store, each
  // waiting for the disk) are pushed forward then too.
  co_await NextFrame{};
  if (View && !View->ActiveSelf()) View->SetActive(true);
  ScheduleNotifications();
}

void StartMenu::OnUpdate(float) {
  if (!LoadingFill || !LoadingPercent) return;
  const int percent = static_cast<int>(std::lround(LoadingFill->FillAmount * 100.0f));
  if (percent == _shownPercent) return;
  _shownPercent = percent;
  LoadingPercent->Text = FormatN0(percent) + "%";
}

void StartMenu::ScheduleNotifications() {
  // Scheduling again by id replaces the old reminder, so every start pushes both forward.
  if (PlayerProgress(_store).LastLevel() < ReminderReadyBelowLevel) {
    _notifications.Cancel(ReminderReadyId);
    _notifications.Schedule(ReminderReadyId, ReminderReadyMinutes * 60.0, "Are you ready?",
                            "continue your adventure\U0001F680");
  }
  _notifications.Cancel(ReminderMissYouId);
  _notifications.Schedule(ReminderMissYouId, ReminderMissYouMinutes * 60.0, "Where are you?",
                          "Come back, we're lost without you :(");
}

void StartMenu::StartLoading() {
  if (LoadingFill) LoadingFill->FillAmount = 0.0f;
  SlowFill().Then([this] { ChangeScene(); });
  if (SpecialOffers) {
    _subscriptions += SpecialOffers->BundleIsReadyObservable().Subscribe(
        [this](const bool&) { Timer::Schedule(*this, OffersReadyDelay, [this] { FastFill(); }); });
  }
}

Promise<> StartMenu::SlowFill() {
  Promise<> filled;
  if (!LoadingFill) {
    Log::Error("The loading screen has no bar; going on at once");
    filled.Resolve();
    return filled;
  }
  UiImage* fill = LoadingFill;
  const float seconds = _reachability.HasInternet() ? SlowFillOnline : SlowFillOffline;
  _fillTween = Tweens::Fill(
                   GetEngine().Tweens(), [fill] { return fill->FillAmount; }, [fill](float f) { fill->FillAmount = f; },
                   1.0f, seconds)
                   .SetDelay(SlowFillDelay)
                   .SetEase(Ease::Linear)
                   .SetLink(Object())
                   .OnComplete([filled] { filled.Resolve(); });
  return filled;
}

void StartMenu::FastFill() {
  StopFill();  // the slow fill's promise then never settles
  if (!LoadingFill) {
    ChangeScene();
    return;
  }
  UiImage* fill = LoadingFill;
  _fillTween = Tweens::Fill(
                   GetEngine().Tweens(), [fill] { return fill->FillAmount; }, [fill](float f) { fill->FillAmount = f; },
                   1.0f, FastFillSeconds)
                   .SetEase(Ease::Linear)
                   .SetLink(Object());
  ToPromise(_fillTween).Then([this] { ChangeScene(); });
}

void StartMenu::StopFill() { _fillTween.Kill(); }

void StartMenu::ChangeScene() {
  if (_isGoToMap) return;
  _isGoToMap = true;
  GiveNewPlayerGifts();
  if (SoundManager* sound = SoundManager::Of(GetEngine())) sound->PlayClick();
  // A new player goes straight into the first level.
  GetEngine().LoadScene(_isNewPlayer ? "Game" : "Map");
}

void StartMenu::GiveNewPlayerGifts() {
  if (!_isNewPlayer) return;
  // The gifts and the mark that they were given land together: a start cut short gives them
  // again next time rather than half of them, or none with the mark set.
  KeyValueBatch batch(_store);
  if (const GameEconomy* economy = _gameEconomyService.GetEconomy<GameEconomy>()) {
    const long long gold = static_cast<long long>(_goldSystem.Gold().Value()) + economy->GoldStart;
    _goldSystem.SetGold(static_cast<int>(std::clamp<long long>(gold, 0, std::numeric_limits<int>::max())));
  }
  _boosterSystem.AddReduceBooster(BoosterType::Fireball, 1);
  _boosterSystem.AddReduceBooster(BoosterType::Rocket, 2);
  _boosterSystem.AddReduceBooster(BoosterType::Aim, 2);
  _boosterSystem.AddReduceBooster(BoosterType::Bomb, 2);
  _store.SetInt("newPlayer", 1);
  PlayerProgress(_store).SetLastLevel(1);
  if (!batch.Commit()) {
    _goldSystem.Init();  // show what is stored
    Log::Error("The new-player gifts could not be saved as one; they are given again at the next start");
  }
}

}  // namespace bw
