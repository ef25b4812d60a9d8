#pragma once
// The level's interface, on its own canvas in the level scene: the HUD strip (HudView) and the
// screens the level's states bring, each a popup of the popup service: the pause screen
// (PausePopup: the pause button, the back key, the application sent to the background) while
// the level plays or waits for its launch; on a win the rating prompt at some levels
// (RateUsPopup), then the win screen (LevelCompletedPopup) with the result the win saved; on a
// loss the continue offer (TryToContinuePopup). Changes to the level itself (the pause, a Live's
// moves, a retry's level) go to the level's rules; it holds none of them.
//
// Keys (plain store, int): "rateus" (read: 1 = never offer the rating prompt).

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Lifetime.h"
#include "engine/Subscription.h"
#include "game/level/GameEnums.h"

namespace bw {

class Engine;
class GameManager;
class HudView;
class IKeyValueStore;
class Input;
class IPopupService;
class LevelCompletedPopup;
class LevelsManager;
class PausePopup;
class SceneFader;
class SoundManager;

class UiManager final : public Component {
 public:
  static constexpr int CanvasSortingOrder = 10;  // over the booster buttons, under the popups
  static constexpr int RateUsLevels[] = {10, 25, 51, 84, 137};

  using Dependencies = Deps<IKeyValueStore, IPopupService, SceneFader, GameManager, LevelsManager>;
  // sceneServices offers the optional Input (the back key) and SoundManager; it must outlive
  // the component.
  UiManager(IKeyValueStore& store, IPopupService& popupService, SceneFader& sceneFader, GameManager& game,
            LevelsManager& levels, Container& sceneServices);

  // Builds the interface's canvas and its HUD strip in the level scene.
  static UiManager& Create(Engine& engine, Container& sceneServices);

  // The pause screen, unless a popup is up or the level is neither playing nor waiting for its
  // launch (public for tests and tools).
  void ShowPause();
  void OnGameStateChange(GameState state);

  HudView& Hud() const { return *_hud; }
  bool IsPauseShowing() const;
  bool IsWinShowing() const;
  PausePopup* Pause() const;              // the open pause screen; null when none
  LevelCompletedPopup* WinPopup() const;  // the open win screen; null when none
  bool ShowedRateUs() const { return _showedRateUs; }

 protected:
  void OnCreated() override;
  void OnStart() override;
  void OnDestroyed() override;
  void OnApplicationPause(bool paused) override;

 private:
  void LevelFail();
  void GameWin();
  void ShowWinPopup();
  void Click();

  IKeyValueStore& _store;
  IPopupService& _popupService;
  SceneFader& _sceneFader;
  GameManager& _game;
  LevelsManager& _levels;
  Input* _input = nullptr;         // not owned; null = no back key
  SoundManager* _sound = nullptr;  // not owned; null = silent
  HudView* _hud = nullptr;
  Ref<PausePopup> _pause;
  Ref<LevelCompletedPopup> _win;
  bool _winRequested = false;  // a win screen was asked for: a second Won asks for none
  bool _showedRateUs = false;
  SubscriptionBag _subscriptions;
  Subscription _backKey;
};

}  // namespace bw
