#pragma once
// The level's interface, on its own canvas in the level scene: the top strip (level number,
// moves left, score with its bar and three stars, cleared bricks), the pause button and pause
// screen, caught Star / SuperStar / Live bonuses flying to their counters, and the level's end:
// on a win the rating prompt at some levels, then the win screen (counted-up score, stars,
// banner, an interstitial 9 times in 10); on a loss the continue offer. It also holds the
// actions of the screens' buttons (next level, retry, map, sound and music) and the older lose
// panel with a second chance by video and its result panel.
//
// The level controller calls OnBricksChange and CollectBonus; the rest follows the
// controller's state and score and the level's moves. One per level scene.
//
// Keys (plain store, int): "rateus" (read: 1 = never offer the rating prompt), "SoundOn" and
// "MusicOn" (read: the OFF state), "CurrentLevel" (lowered by one by RetryLevel), "LastLevel"
// (read by the win screen's task hint).

#include <string>

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Routine.h"
#include "engine/Subscription.h"
#include "engine/TweenSequence.h"
#include "game/level/GameEnums.h"
#include "game/level/GameStateController.h"

namespace bw {

class Animator;
class Camera;
class Engine;
class GameManager;
class GameObject;
class LevelsManager;
class IGameEconomyService;
class IKeyValueStore;
class Input;
class IPopupService;
class ParticleBurst;
class SceneFader;
class UiButton;
class UiImage;
class UiText;

class UiManager final : public Component {
 public:
  static constexpr int CanvasSortingOrder = 10;  // over the booster buttons, under the popups
  static constexpr const char* GameScene = "Game";
  static constexpr const char* MapScene = "Map";
  static constexpr int RateUsLevels[] = {10, 25, 51, 84, 137};

  using Dependencies = Deps<IKeyValueStore, IGameEconomyService, IPopupService, SceneFader, GameStateController,
                            GameManager, LevelsManager>;
  // sceneServices offers the optional Camera (bonus flights) and Input (the back key); it
  // must outlive the component.
  UiManager(IKeyValueStore& store, IGameEconomyService& gameEconomyService, IPopupService& popupService,
            SceneFader& sceneFader, GameStateController& switches, GameManager& game, LevelsManager& levels,
            Container& sceneServices);

  // Builds the interface's canvas and every screen in the level scene.
  static UiManager& Create(Engine& engine, Container& sceneServices);

  // Called by the level controller.
  void OnBricksChange(int bricksTotal, int bricksCurrent);
  void CollectBonus(GameObject& bonus);  // a caught "Star", "SuperStar" or "Live"; other tags are ignored

  // Actions of the screens' buttons (public for tests and tools).
  void ShowPause();
  void ContinueGame();
  void NextLevel();
  void RetryLevel();
  void AgainLevel();
  void GoMap();
  void SoundClick();
  void MusicClick();
  void ShowRewarded();
  void RewardCallback(bool result);
  void CloseRateUs();

  // Handlers of what the interface observes (public for tests).
  void OnMovesChange(int moves);
  void OnScoreChange(int score);
  void OnGameStateChange(GameState state);

  // What the screens show, for tests and tools.
  bool IsPauseShowing() const;
  bool IsWinShowing() const;
  bool IsLoseShowing() const;
  bool IsRewardShowing() const;
  bool ShowedRateUs() const { return _showedRateUs; }
  bool WatchRewarded() const { return _watchRewarded; }
  int MovesPulses() const { return _movesPulses; }  // pulses of the moves counter so far
  bool StarShown(int star) const;                   // 1..3: the bar's stars
  bool WinStarShown(int star) const;                // 1..3: the win screen's stars
  const std::string& MovesText() const;
  const std::string& ScoreText() const;
  const std::string& BricksText() const;
  const std::string& WinScoreText() const;
  const std::string& LevelText() const;

  // Set by Create (the scene objects and images of the screens); not owned.
  GameObject* _sliderBar = nullptr;  // the bar; its maximum is the third star target
  UiImage* _barFill = nullptr;
  UiText* _level = nullptr;
  UiText* _limit = nullptr;
  UiText* _score = nullptr;
  UiText* _target = nullptr;
  GameObject* _star1 = nullptr;
  GameObject* _star2 = nullptr;
  GameObject* _star3 = nullptr;
  GameObject* _winCanvas = nullptr;
  GameObject* _loseCanvas = nullptr;
  GameObject* _pauseCanvas = nullptr;
  GameObject* _rewardCanvas = nullptr;
  GameObject* _rateUsCanvas = nullptr;  // the older rating panel; this game has none (null)
  GameObject* _winStar1 = nullptr;
  GameObject* _winStar2 = nullptr;
  GameObject* _winStar3 = nullptr;
  UiText* _winTitle = nullptr;
  UiText* _winScore = nullptr;
  UiButton* _rewardButton = nullptr;
  UiButton* _againButton = nullptr;
  GameObject* _rewardSuccsess = nullptr;
  GameObject* _rewardUnSuccsess = nullptr;
  ParticleBurst* scoreParticles = nullptr;
  ParticleBurst* movesParticles = nullptr;
  UiImage* _soundIcon = nullptr;  // shows _soundOn or _soundOff
  UiImage* _musicIcon = nullptr;
  std::string _soundOn = "art/ui/icon_sound_on.svg", _soundOff = "art/ui/icon_sound_off.svg";
  std::string _musicOn = "art/ui/icon_music_on.svg", _musicOff = "art/ui/icon_music_off.svg";
  UiButton* _soundButton = nullptr;
  UiButton* _musicButton = nullptr;
  GameObject* _missionUnlockHolder = nullptr;
  UiText* _missionUnlockText = nullptr;
  GameObject* _movesCounter = nullptr;  // pulses (the moves icon and number)
  GameObject* _scoreCounter = nullptr;  // where stars fly

 protected:
  void OnCreated() override;
  void OnStart() override;
  void OnDestroyed() override;
  void OnApplicationPause(bool paused) override;

 private:
  Routine SetupRoutine();
  Routine ScoreRun(float stepTime);
  void LevelFail();
  void GameWin();
  void ShowWinPopup();
  void ShowAdDelay(float delay);
  void AnimationToLimit();
  void CheckTargetStars(int score);
  void ShowStar(GameObject* star);
  void ShowScreen(GameObject* screen);
  void HideScreen(GameObject* screen);
  void RestoreStateLater(float seconds);
  void Click();
  void LoadSceneAfterFade(const char* scene);
  void ShowInterstitialIfAds();
  int LevelNumber() const;
  GameManager* Game() const { return &_game; }
  LevelsManager* Levels() const { return &_levels; }
  int Moves() const;

  IKeyValueStore& _store;
  IGameEconomyService& _gameEconomyService;
  IPopupService& _popupService;
  SceneFader& _sceneFader;
  GameStateController& _switches;
  GameManager& _game;
  LevelsManager& _levels;
  Camera* _camera = nullptr;  // not owned; null = bonuses end where they were caught
  Input* _input = nullptr;    // not owned; null = no back key

  int _targetstar1 = 0, _targetstar2 = 0, _targetstar3 = 0;
  float _barMaximum = 1.0f;
  bool _watchRewarded = false;
  bool _showedRateUs = false;
  GameState _lastGameStatePause = GameState::Start;
  int _movesPulses = 0;
  TweenSequence _pulse;
  bool _leaving = false;  // a navigation action has started: the scene is about to go
  SubscriptionBag _subscriptions;
  Subscription _backKey;
};

}  // namespace bw
