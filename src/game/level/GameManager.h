#pragma once
// The controller of the level being played: starts it (board, paddle set, ball on the
// paddle, boosters chosen before the level, help for players who keep failing), waits for
// the launching tap, counts play time, detects the win and the loss, plays the win
// sequence, saves progress and schedules the level reminders. It also owns the contact
// rules of the paddle and the floor and what happens when a brick breaks.
//
// One per level scene, bound in the scene's container: the ball, the paddle and the floor are
// handed it and report their contacts here; the collision handler's Breaks come back as
// BlastBrick. The interface and the effects follow the level through Score, CurrentGameState,
// BricksChanged and BonusCollected; nothing here calls a view.
//
// The level's result (score, bricks left, moves left, time, stars) is Result(): fixed at the
// moment of the win, when progress is saved in one batch.
//
// Keys read and written (plain store): "CurrentLevel", "LastLevel", "CountFailed", the level
// number ("12"), "PaddleSet", "TryingPaddleSet".

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Lifetime.h"
#include "engine/Math.h"
#include "engine/Observable.h"
#include "engine/Routine.h"
#include "game/app/PlayerProgress.h"
#include "game/level/GameEnums.h"
#include "game/level/GameStateController.h"
#include "game/level/LevelResult.h"

namespace bw {

class Container;
class GameObject;
class HandleBallCollider;
class IBonusManager;
class IKeyValueStore;
class ILocalNotifications;
class IPreLevelBoosters;
class InputDetect;
class LevelsManager;
class MessageBanner;
class PaddleScript;
class PaddlesSetsManager;
class ScorePopups;
class SignalBus;
class SoundManager;

class GameManager final : public Component {
 public:
  using Dependencies = Deps<IBonusManager, SignalBus, IKeyValueStore, GameStateController, LevelsManager>;
  // sceneContainer creates the balls with their dependencies and offers the optional
  // services (SoundManager, ILocalNotifications, IPreLevelBoosters, the collision handler, the
  // paddle sets, the launch area, the camera, the booster banner); it must outlive the component.
  GameManager(IBonusManager& bonusManager, SignalBus& signalBus, IKeyValueStore& store, GameStateController& switches,
              LevelsManager& levels, Container& sceneContainer);
  ~GameManager() override;

  Observable<int> Score{0};
  Observable<GameState> CurrentGameState{GameState::PreStart};
  int bricksNumber = 0;  // bricks still to clear
  int startBricks = 0;   // bricks to clear at level start
  int CountBalls = 0;    // balls in play
  bool paddleIsLarge = false;
  bool IsFireball = false;
  float TimeGameplay = 0.0f;  // seconds of game time spent Playing
  int PaddleHits = 0;         // ball contacts with the paddle this level (for tuning levels)

  // Set in the scene (not owned; may be null where said).
  GameObject* Paddle = nullptr;          // never null once the level starts
  GameObject* TutorialFinger = nullptr;  // hint over the launch area; may be null
  ScorePopups* ScoreTexts = nullptr;     // floating score texts; may be null

  // What the interface follows beside Score and CurrentGameState.
  // A caught Star / SuperStar / Live: a subscriber flies it to its counter, ends it and, for
  // a Live, gives its moves with AddMoves; with none its moves come at once.
  Subject<GameObject*> BonusCollected;
  Subject<int> BricksChanged;  // bricks left to clear (of startBricks), at the start and at every break
  // In-level boosters used while the ball waited; reported with the next launch, then emptied.
  std::vector<BoosterType> InLevelUsedBoosters;

  // Contact rules.
  void BallCollider(GameObject& col);
  void BlastBrick(GameObject& brick);
  void ShootScorePopup(Vec2 worldPosition, int score);
  void PaddleCollider(GameObject& col);
  void FloorCollider(GameObject& col);

  // Ball, paddle and fire mode.
  void RestBallPaddle();  // a continue: new ball on the paddle, score and bricks kept
  void CheckBallExistOrFind();
  bool IsAimActive() const;
  void ActiveAim();
  void PaddleLarge();
  void ReturnPaddleScale();
  void ChangeFireBalls();
  void becomeBrickToTrigger(bool flag);
  GameObject* CurrentBall() const { return _ballCreated.Get(); }  // may be null

  // The level's result: the play so far, or the win once it is won.
  LevelResult Result() const;
  bool IsWon() const { return _won.has_value(); }
  // Moves given during play (a caught Live, a continue); nothing once the level is won.
  void AddMoves(int moves);

  // The pause screen: Pause() stops a level that is Playing or waiting at Start (true when it
  // did); Resume(seconds) gives it back the state it had, that many seconds later (the ball
  // waits out the pause screen's exit).
  bool Pause();
  void Resume(float afterSeconds);
  // A retry after a win: the win advanced "CurrentLevel", so the level just won is played again
  // (never below level 1).
  void RewindCurrentLevel();

  // Level flow (public for the interface and tests).
  void ClickToGameStart();
  void LevelFail();
  void SendSignalLevelComplete();
  void SaveLevel();
  void SendNotificationLevel(int level);
  void HelpToWeakPlayers(int countFailed);
  int LevelNumber() const;
  int MovesLeft() const;  // the level's moves counter
  LevelsManager& Levels() const { return _levels; }
  // The collision handler whose Breaks the rules count (the scene's when it has one; may be null).
  void SetBallColliderHandler(HandleBallCollider* handler);
  HandleBallCollider* BallColliderHandler() const { return _handleBallCollider; }
  bool LevelLoadFailed() const { return _loadFailed; }
  // Where a level that cannot be played returns to: "Map" when registered, else "Start".
  static constexpr const char* MapScene = "Map";
  static constexpr const char* StartScene = "Start";

 protected:
  void OnCreated() override;
  void OnStart() override;
  void OnUpdate(float dt) override;
  void OnDestroyed() override;

 private:
  void CreatePaddleAndBall();
  void ActiveOutGameBoosters();
  void StartGame();
  void Win();
  LevelResult ResultWithScore(int score) const;
  void BreakBrick(GameObject& brick);
  Routine LevelComplete(float timeAnim);
  void FinishLevelComplete();
  void DestroyAllBalls();
  void FlyBombToBrick(GameObject& bonus);
  void CollectBonus(GameObject& bonus);
  PaddleScript* PaddleComponent() const;

  IBonusManager& _bonusManager;
  SignalBus& _signalBus;
  IKeyValueStore& _store;
  GameStateController& _switches;
  LevelsManager& _levels;
  PlayerProgress _progress;
  Container& _container;
  SoundManager* _sound = nullptr;                     // not owned; null = silent
  HandleBallCollider* _handleBallCollider = nullptr;  // not owned; null = contacts break nothing
  PaddlesSetsManager* _paddleSets = nullptr;          // not owned; null = the ball of set 0
  InputDetect* _input = nullptr;                      // not owned; null = the ball is never launched
  ILocalNotifications* _notifications = nullptr;      // not owned; null = no reminders
  IPreLevelBoosters* _preLevelBoosters = nullptr;     // not owned; never null after construction
  std::unique_ptr<IPreLevelBoosters> _noBoosters;     // the fallback when none is bound
  Ref<GameObject> _ballCreated;
  std::vector<BoosterType> _usedBoosters;
  Subscription _clickSubscription;
  Subscription _breaks;
  std::optional<LevelResult> _won;  // set at the win: the result saved and shown
  GameState _stateBeforePause = GameState::Start;
  bool _loadFailed = false;
};

}  // namespace bw
