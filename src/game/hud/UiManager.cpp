/*
 * Turns what happens in a level into popups. Create puts the component and the HUD strip on one
 * canvas, and OnStart subscribes to the game's state, the pause button and the back key. All pause
 * requests meet in ShowPause, while a lost or won state leads through OnGameStateChange to the
 * continue offer or the win screen. The popups are opened through the popup service and remembered
 * by Ref, so one that has been destroyed is not reached through a stale pointer.
 */
#include "game/hud/UiManager.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/UiCanvas.h"
#include "game/ads/AdsManager.h"
#include "game/hud/HudView.h"
#include "game/hud/LevelCompletedPopup.h"
#include "game/hud/PausePopup.h"
#include "game/hud/RateUsPopup.h"
#include "game/hud/TryToContinuePopup.h"
#include "game/level/GameManager.h"
#include "game/level/LevelsManager.h"
#include "game/popups/IPopupService.h"
#include "game/sound/SoundManager.h"
#include "game/ui/SceneFader.h"
#include "platform/IKeyValueStore.h"

namespace bw {

UiManager::UiManager(IKeyValueStore& store, IPopupService& popupService, SceneFader& sceneFader, GameManager& game,
                     LevelsManager& levels, Container& sceneServices)
    : _store(store), _popupService(popupService), _sceneFader(sceneFader), _game(game), _levels(levels) {
  _input = sceneServices.TryResolve<Input>();
  _sound = sceneServices.TryResolve<SoundManager>();
}

UiManager& UiManager::Create(Engine& engine, Container& sceneServices) {
  GameObject& canvas = engine.CreateObject("LevelInterface");
  canvas.AddComponent<UiCanvas>().SortingOrder = CanvasSortingOrder;
  // The container is passed twice: first to resolve Dependencies, then as the constructor's own
  // last argument, from which it takes the optional services.
  auto& ui = canvas.AddInjectedComponent<UiManager>(sceneServices, sceneServices);
  // Must be set before OnStart runs, which subscribes to the HUD's pause button through this
  // pointer.
  ui._hud = &HudView::Create(engine, sceneServices, canvas);
  return ui;
}

// ---- Life ----------------------------------------------------------------------------------

void UiManager::OnCreated() {
  if (AdsManager* ads = AdsManager::Instance()) ads->HideBanner();
}

void UiManager::OnStart() {
  if (_store.GetInt("rateus") == 1) _showedRateUs = true;
  if (AdsManager* ads = AdsManager::Instance()) ads->Result = false;  // no video has paid out in this level
  _sceneFader.FadeIn();
  _subscriptions += _game.CurrentGameState.Subscribe([this](const GameState& s) { OnGameStateChange(s); });
  _subscriptions += _hud->PausePressed().Subscribe([this](const bool&) { ShowPause(); });
  if (_input)
    _backKey = _input->SubscribeBack([this] {
      ShowPause();
      return true;  // the back key never leaves a level by itself
    });
}

void UiManager::OnDestroyed() {
  // The handlers capture a bare `this`, so they have to be dropped before the component goes.
  _subscriptions.Clear();
  _backKey = {};
}

void UiManager::OnApplicationPause(bool paused) {
  // Sent to the background: pause the level (coming back leaves the pause screen up).
  if (paused && !IsPauseShowing()) ShowPause();
}

void UiManager::Click() {
  if (_sound) _sound->PlayClick();
}

// ---- Pause ---------------------------------------------------------------------------------

void UiManager::ShowPause() {
  // Over a popup (the continue offer, the win, the pause itself) the back key is the popup's.
  if (_popupService.HasPopupOpen() || _sceneFader.IsFadingOut()) return;
  // The level itself decides whether it can pause; on a refusal there is neither a click sound nor
  // a popup.
  if (!_game.Pause()) return;  // neither playing nor waiting for the launch
  Click();
  Ref<UiManager> self = this;
  _popupService.OpenPopup<PausePopup>(PopupType::Pause, [self](PausePopup& popup) {
    if (UiManager* ui = self.Get()) ui->_pause = &popup;
  });
}

// A pause screen that is already closing counts as gone, so Pause() returns null for it too.
bool UiManager::IsPauseShowing() const { return _pause && !_pause->IsClosing(); }

PausePopup* UiManager::Pause() const { return IsPauseShowing() ? _pause.Get() : nullptr; }

// ---- End of the level ----------------------------------------------------------------------

void UiManager::OnGameStateChange(GameState state) {
  if (state == GameState::Lose)
    LevelFail();
  else if (state == GameState::Won)
    GameWin();
}

void UiManager::LevelFail() {
  // The reason is worked out from the moves alone: with 3 left the balls must have run out, with 0
  // or fewer it was the moves.
  const FailType failType = _game.MovesLeft() > 0 ? FailType::OutOfBalls : FailType::OutOfMoves;
  _popupService.OpenPopup<TryToContinuePopup>(PopupType::TryToContinue,
                                              [failType](TryToContinuePopup& p) { p.Setup(failType); });
}

void UiManager::GameWin() {
  const int level = _game.LevelNumber();
  const bool milestone = std::find(std::begin(RateUsLevels), std::end(RateUsLevels), level) != std::end(RateUsLevels);
  // The win screen waits for the rating prompt to close, whatever the answer was. Winning level 25
  // asks first, unless the player already chose to rate; winning level 26 goes straight to the win
  // screen.
  if (milestone && !_showedRateUs) {
    Ref<UiManager> self = this;
    _popupService.OpenPopup<RateUsPopup>(PopupType::RateUs, [self](RateUsPopup& popup) {
      popup.onClose.push_back([self] {
        if (UiManager* ui = self.Get()) ui->ShowWinPopup();
      });
    });
    return;
  }
  ShowWinPopup();
}

void UiManager::ShowWinPopup() {
  if (_winRequested) return;  // one win screen a level
  _winRequested = true;
  // Result and star targets are taken by value now, so the popup's setup does not read the level
  // again when it runs.
  const LevelResult result = _game.Result();
  const int t1 = _levels.TargetStar1, t2 = _levels.TargetStar2, t3 = _levels.TargetStar3;
  Ref<UiManager> self = this;
  _popupService.OpenPopup<LevelCompletedPopup>(PopupType::LevelCompleted,
                                               [self, result, t1, t2, t3](LevelCompletedPopup& popup) {
                                                 if (UiManager* ui = self.Get()) ui->_win = &popup;
                                                 popup.Setup(result, t1, t2, t3);
                                               });
}

bool UiManager::IsWinShowing() const { return _win && !_win->IsClosing(); }

LevelCompletedPopup* UiManager::WinPopup() const { return _win.Get(); }

}  // namespace bw
