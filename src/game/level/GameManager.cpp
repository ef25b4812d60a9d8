/*
 * Runs one level as a state machine held in CurrentGameState: the ball appears on the paddle, a
 * tap launches it, and the frame loop watches for the win or the loss while the state is Playing.
 * Contacts come in through BallCollider, PaddleCollider and FloorCollider; a broken brick returns
 * through the handler's Breaks to BreakBrick, which updates bricksNumber and Score. OnUpdate reads
 * those counters on a later frame, so the contact code does not declare a win itself. A win first
 * stores its result in _won, then signals, saves and plays the closing sequence, in that order.
 * Code that runs after a wait, a tween or a timer looks its objects up again, because they may
 * have gone meanwhile.
 */
#include "game/level/GameManager.h"
#include "game/live/AnalyticsManager.h"

#include "game/level/MessageBanner.h"

#include <algorithm>
#include <cassert>
#include <string>

#include <fmt/format.h>

#include "engine/Container.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PhysicsWorld.h"
#include "engine/Rigidbody.h"
#include "engine/SignalBus.h"
#include "engine/TweenManager.h"
#include "engine/TweenSequence.h"
#include "engine/Tweens.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/app/PlayerProgress.h"
#include "game/level/BallFactory.h"
#include "game/level/BallScript.h"
#include "game/level/BlockBase.h"
#include "game/level/BonusFactory.h"
#include "game/level/BrickBlockSwitcher.h"
#include "game/level/GameStateController.h"
#include "game/level/HandleBallCollider.h"
#include "game/level/IBonusManager.h"
#include "game/level/IPreLevelBoosters.h"
#include "game/level/InputDetect.h"
#include "game/level/LevelSignals.h"
#include "game/level/LevelsManager.h"
#include "game/level/PaddleScript.h"
#include "game/level/PaddlesSetsManager.h"
#include "game/level/ScorePopups.h"
#include "game/sound/SoundManager.h"
#include "platform/IKeyValueStore.h"
#include "platform/ILocalNotifications.h"
#include "platform/KeyValueBatch.h"

namespace bw {
namespace {

constexpr const char* BallTag = "Ball";
constexpr float OutOfViewY = -15.0f;  // where broken bricks wait, in the board's space
// The win sequence: seconds between two special blocks blasting and two bricks bursting out, and
// how long each part lasts at most.
constexpr float BlastStep = 0.15f;
// The cap takes effect above 40 special blocks, since 40 * 0.15 s is 6 s. With 80 blocks the step
// drops to 6 / 80 = 0.075 s.
constexpr float BlastLongest = 6.0f;
constexpr float BurstStep = 0.06f;
// The cap takes effect above 150 bricks, since 150 * 0.06 s is 9 s.
constexpr float BurstLongest = 9.0f;
constexpr float ShortestWait = 0.02f;  // shorter waits are added up
constexpr float BallRise = 1.25f;          // ball above its anchor, in the ball's vertical scales
constexpr float BallAppearDelay = 0.5f;    // seconds
constexpr float BallAppearSeconds = 1.5f;  // seconds
constexpr float FireBoosterSeconds = 10.0f;
constexpr float PaddleBoosterSeconds = 30.0f;
constexpr float FireBonusSeconds = 8.0f;
constexpr float LargeBonusSeconds = 20.0f;
constexpr float AimOffDelay = 0.3f;
constexpr float WinAnimSeconds = 0.85f;
constexpr int LiveBonusMoves = 5;
constexpr const char* NotificationTitle = "Brickwork";

struct Reminder {
  int Id;
  double Hours;
};
// The ids are the keys for both Cancel and the text choice in ReminderText. An id added here
// without a case there gets the default text, as 1004 does now.
constexpr Reminder Reminders[] = {{1001, 24}, {1002, 48}, {1003, 96}, {1004, 168}};

std::string ReminderText(int id, int level) {
  switch (id) {
    case 1001:
      return fmt::format("Level {} is waiting for you \U0001F680\U0001F680\U0001F680", level);
    case 1002:
      return fmt::format("\U0001F30CLevel {} is waiting for you!\U0001F30C", level);
    case 1003:
      return fmt::format("Level {} is waiting for you!\U0001F680", level);
    default:
      return fmt::format("\U0001F579Level {} is waiting for you\U0001F579", level);
  }
}

}  // namespace

GameManager::GameManager(IBonusManager& bonusManager, SignalBus& signalBus, IKeyValueStore& store,
                         GameStateController& switches, LevelsManager& levels, Container& sceneContainer)
    : _bonusManager(bonusManager),
      _signalBus(signalBus),
      _store(store),
      _switches(switches),
      _levels(levels),
      _progress(store),
      _container(sceneContainer) {
  _sound = _container.TryResolve<SoundManager>();
  _paddleSets = _container.TryResolve<PaddlesSetsManager>();
  // The address of the member is handed over, so later assignments to CurrentGameState are seen
  // through it without further calls.
  _levels.LevelState = &CurrentGameState;  // the bricks follow the level's state
  _notifications = _container.TryResolve<ILocalNotifications>();
  _preLevelBoosters = _container.TryResolve<IPreLevelBoosters>();
  // With the fallback in place the pointer is not null, which ActiveOutGameBoosters relies on: it
  // calls through it without a check.
  if (!_preLevelBoosters) {
    _noBoosters = std::make_unique<NoPreLevelBoosters>();
    _preLevelBoosters = _noBoosters.get();
  }
}

GameManager::~GameManager() = default;

void GameManager::OnCreated() { SetBallColliderHandler(_container.TryResolve<HandleBallCollider>()); }

// May be called again to change handlers. The old subscription is dropped first, so a null handler
// leaves the rules listening to nothing rather than to the previous handler.
void GameManager::SetBallColliderHandler(HandleBallCollider* handler) {
  _handleBallCollider = handler;
  _breaks = {};
  // What the collision handler breaks, the rules count, for as long as both live.
  if (handler)
    _breaks = handler->Breaks.Subscribe([this](GameObject* brick) {
      if (brick) BlastBrick(*brick);
    });
}

// Both callbacks capture this, so they are dropped here; a tap or a break arriving later must not
// reach a destroyed component.
void GameManager::OnDestroyed() {
  _clickSubscription = {};
  _breaks = {};
}

int GameManager::LevelNumber() const { return _levels.LevelNumber; }

// Looks the script up on each call and returns null when the paddle is unset or has no
// PaddleScript, so callers test the result.
PaddleScript* GameManager::PaddleComponent() const { return Paddle ? Paddle->GetComponent<PaddleScript>() : nullptr; }

// ---- Level start ---------------------------------------------------------------------------

void GameManager::OnStart() {
  assert(Paddle && "GameManager::Paddle must be set by the scene builder");
  LevelsManager* levels = &_levels;
  _input = _container.TryResolve<InputDetect>();

  const int current = _progress.CurrentLevel();
  if (current == 0) _progress.SetCurrentLevel(1);
  const int last = _progress.LastLevel();

  // Leaving early keeps the state at PreStart and subscribes to no taps, so OnUpdate does nothing
  // until the other scene takes over.
  if (!levels->GetLevel(current)) {
    // A level that cannot be played sends the player back instead of building half a level.
    _loadFailed = true;
    Engine& engine = GetEngine();
    const char* back = engine.HasScene(MapScene) ? MapScene : StartScene;
    Log::Error("Level {} not started ({}); back to \"{}\"", levels->LevelNumber, levels->LastError(), back);
    if (engine.HasScene(back)) engine.LoadScene(back);
    return;
  }
  // Read back from the LevelsManager instead of reusing current, which still holds 0 when progress
  // had no level to give.
  const int level = levels->LevelNumber;

  PhysicsWorld& physics = GetEngine().Physics();
  // A negative number means the layer name is not registered yet. It is registered then, because
  // the collision rule below needs a valid layer.
  int ballLayer = physics.LayerFromName(BallFactory::LayerName);
  if (ballLayer < 0) {
    BallFactory::NameBallLayer(GetEngine());
    ballLayer = BallFactory::Layer;
  }
  physics.IgnoreLayerCollision(ballLayer, ballLayer);  // balls pass through each other

  if (last >= 3 && TutorialFinger) TutorialFinger->SetActive(false);

  bricksNumber = startBricks = levels->SumBricks;
  BricksChanged.OnNext(bricksNumber);

  _usedBoosters.clear();
  // The ball and paddle must exist before the two steps that follow: the fireball booster and the
  // help for struggling players both act on _ballCreated and the paddle.
  CreatePaddleAndBall();
  if (AnalyticsManager* analytics = AnalyticsManager::Instance(); analytics && last == level)
    analytics->SendLevelStart(last);  // replays of lower levels send nothing
  ActiveOutGameBoosters();

  const int countFailed = _progress.CountFailed();
  // Runs after the boosters, so that paddleIsLarge already tells whether the paddle booster was
  // applied. A player with two losses gets help on level 5 but not on level 6.
  if (countFailed >= 2 && level <= 5) HelpToWeakPlayers(countFailed);

  _switches.IsReturnFromLevelComplete = false;
  _switches.IsWatchedRVtoContinue = false;

  _bonusManager.InitGenerator(level, countFailed);

  if (_input)
    _clickSubscription = _input->ClickButton.Subscribe([this](const PointerEvent&) { ClickToGameStart(); });
  else
    Log::Warning("GameManager: no InputDetect in the level scene; the ball cannot be launched");
}

// Used for the first ball and again by RestBallPaddle. It returns while the ball is still
// invisible; the state becomes Start when the growth ends, 0.5 + 1.5 = 2 seconds later, and until
// then taps do not launch it.
void GameManager::CreatePaddleAndBall() {
  PaddleScript* paddle = PaddleComponent();
  assert(paddle && paddle->BallPosition() && "the paddle needs a PaddleScript with its BallPosition anchor");

  const int set = PaddlesSetsManager::ChooseSetForPlay(_store);
  if (_paddleSets) _paddleSets->SetPaddle(set);

  CountBalls = 1;
  GameObject& ball = BallFactory::CreateBall(GetEngine(), _container, set, Paddle->Position());
  _ballCreated = &ball;

  GameObject& anchor = *paddle->BallPosition();
  // The full size is kept before the scale is set to zero below. It gives both the height above
  // the anchor and the size the tween grows back to; a vertical scale of 0.4 puts the ball 1.25 *
  // 0.4 = 0.5 above the anchor.
  const Vec2 size = ball.LocalScale();
  ball.SetPosition(anchor.Position() + Vec2{0.0f, BallRise * size.y});
  // As a child of the anchor the ball travels with the paddle until StartGame detaches it.
  ball.SetParent(&anchor, true);

  ball.SetLocalScale(Vec2{0.0f, 0.0f});
  Tweens::Scale(ball, size, BallAppearSeconds).SetDelay(BallAppearDelay).SetEase(Ease::OutBounce).OnComplete([this] {
    CurrentGameState = GameState::Start;
  });
}

void GameManager::ActiveOutGameBoosters() {
  PaddleScript* paddle = PaddleComponent();
  // The part the three boosters share: show the banner, switch the booster off so that it is not
  // applied again at the next start, and note it for LevelStartSignal and the analytics.
  auto applied = [this](BoosterType type, const char* message) {
    Log::Info("Banner: {}", message);
    if (auto* banner = _container.TryResolve<MessageBanner>()) banner->ShowMessage("", message, false);
    _preLevelBoosters->ActiveBooster(type, false);
    _usedBoosters.push_back(type);
    if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->SendUsedBooster(LevelNumber(), type);
  };
  if (_preLevelBoosters->IsBoosterActive(BoosterType::Paddle)) {
    if (paddle) paddle->PaddleExtraLarge();
    // Only the flag is set here. The time limits of the paddle and fire boosters begin in
    // StartGame, so waiting before the launch costs the player nothing.
    paddleIsLarge = true;
    applied(BoosterType::Paddle, "Active extra paddle");
  }
  if (_preLevelBoosters->IsBoosterActive(BoosterType::Fireball)) {
    if (GameObject* ball = _ballCreated.Get())
      if (auto* script = ball->GetComponent<BallScript>()) script->SetFireBall(true);
    IsFireball = true;
    becomeBrickToTrigger(true);
    applied(BoosterType::Fireball, "Active fireball");
  }
  if (_preLevelBoosters->IsBoosterActive(BoosterType::Moves)) {
    _levels.LimitLevel = _levels.LimitLevel.Value() + 10;
    applied(BoosterType::Moves, "Active +10 moves");
  }
}

// Leaves paddleIsLarge false, so StartGame sets no timer to shrink the paddle for this help. A
// paddle already enlarged by the booster is left as it is.
void GameManager::HelpToWeakPlayers(int countFailed) {
  if (countFailed == 1) return;
  if (!paddleIsLarge)
    if (PaddleScript* paddle = PaddleComponent()) paddle->PaddleLarge(0.0f);
  if (GameObject* ball = _ballCreated.Get())
    if (auto* script = ball->GetComponent<BallScript>()) script->SetMinSpeed();
}

// ---- Launch and frame loop -----------------------------------------------------------------

void GameManager::ClickToGameStart() {
  // Start is reached when the ball has finished appearing, or when a pause taken there ends. Taps
  // in other states, including a second tap after the launch, stop here.
  if (CurrentGameState.Value() != GameState::Start) return;
  if (!_input || !_input->InputUpActive) return;
  StartGame();
}

void GameManager::StartGame() {
  GameObject* ball = _ballCreated.Get();
  PaddleScript* paddle = PaddleComponent();
  if (ball) {
    if (auto* script = ball->GetComponent<BallScript>()) {
      if (paddle && paddle->AimIsActive) {
        // Straight up is the fallback when there is no camera or no input; otherwise the ball is
        // given the pointer's position in the world.
        Vec2 target{0.0f, 1.0f};
        if (auto* camera = _container.TryResolve<Camera>())
          if (_input) target = camera->ScreenToWorld(_input->PointerPosition());
        script->StartBall(target);
        Invoke("ActiveAimBall", AimOffDelay, [this] {
          if (PaddleScript* p = PaddleComponent()) p->ActiveAimBall(false);
        });
      } else {
        script->StartBall(Vec2{0.0f, 1.0f});
      }
    }
  }
  // These times count from the launch: 10 seconds of fire, 30 seconds of large paddle.
  if (IsFireball) Invoke("ChangeFireBalls", FireBoosterSeconds, [this] { ChangeFireBalls(); });
  if (paddleIsLarge) Invoke("ReturnPaddleScale", PaddleBoosterSeconds, [this] { ReturnPaddleScale(); });
  // Detached once launched, otherwise the moving paddle would drag the ball along.
  if (ball) ball->SetParent(nullptr, true);
  CurrentGameState = GameState::Playing;

  // Boosters chosen before the level and those used while the ball waited go out in one signal.
  // Both lists are then emptied, so a launch after a continue reports just what was used since.
  _usedBoosters.insert(_usedBoosters.end(), InLevelUsedBoosters.begin(), InLevelUsedBoosters.end());
  InLevelUsedBoosters.clear();
  _signalBus.Fire(LevelStartSignal{LevelNumber(), _usedBoosters});
  _usedBoosters.clear();
}

void GameManager::OnUpdate(float dt) {
  if (CurrentGameState.Value() != GameState::Playing) return;
  TimeGameplay += dt;
  if (bricksNumber <= 0) {
    Win();
    return;  // won: a move spent in the same frame no longer loses the level
  }
  // Zero moves still plays on. With 10 moves, the tenth paddle hit brings the counter to 0 and the
  // eleventh to -1, which loses the level.
  if (_levels.LimitLevel.Value() < 0) {
    // The balls go before the loss is recorded. One left in play could still reach the floor, and
    // FloorCollider would then count a second loss.
    DestroyAllBalls();
    LevelFail();
  }
}

// ---- Win, loss, progress -------------------------------------------------------------------

LevelResult GameManager::ResultWithScore(int score) const {
  LevelResult r;
  r.Level = LevelNumber();
  r.Score = score;
  r.BricksLeft = std::max(0, bricksNumber);
  r.MovesLeft = _levels.LimitLevel.Value();
  r.TimeGameplay = TimeGameplay;
  // Stars follow the score passed in, not Score, so Win can rate a total that the play has not
  // reached yet.
  r.Stars = _levels.GetStarsLevel(score);
  return r;
}

LevelResult GameManager::Result() const { return _won ? *_won : ResultWithScore(Score.Value()); }

void GameManager::AddMoves(int moves) {
  if (_won) return;  // the result is fixed
  _levels.LimitLevel = _levels.LimitLevel.Value() + moves;
}

bool GameManager::Pause() {
  const GameState state = CurrentGameState.Value();
  if (state != GameState::Playing && state != GameState::Start) return false;
  // A second Pause() is refused above, so this does not become Pause itself and Resume has a real
  // state to return to.
  _stateBeforePause = state;
  CurrentGameState = GameState::Pause;
  return true;
}

void GameManager::Resume(float afterSeconds) {
  // Only a paused level resumes: a level won, lost or waiting for its ball keeps its state.
  if (CurrentGameState.Value() != GameState::Pause) return;
  // The state is tested again when the delay ends, because it may have changed during the wait.
  Invoke("RestorePause", afterSeconds, [this] {
    if (CurrentGameState.Value() == GameState::Pause) CurrentGameState = _stateBeforePause;
  });
}

void GameManager::RewindCurrentLevel() {
  const int current = _progress.CurrentLevel();
  // After a win on level 7 the stored level is 8 and goes back to 7. A stored 1 stays, since 0 is
  // no level.
  if (current - 1 > 0) _progress.SetCurrentLevel(current - 1);
}

void GameManager::Win() {
  // The win sequence blasts the special blocks still standing and scores them: the result
  // counts them now, so what is saved is what the win screen will end on.
  int specials = 0;
  for (const BlockBase* block : _levels.BricksInGame)
    if (block->IsSpecialBrick && !block->IsExploded) specials += block->ScoreBrick;
  // With 1200 points and two special blocks of 50 still standing, the result is settled at 1300.
  // It must be set before the next two calls, which both read Result().
  _won = ResultWithScore(Score.Value() + specials);
  SendSignalLevelComplete();
  SaveLevel();
  StartRoutine(LevelComplete(WinAnimSeconds));
}

// Must run before SaveLevel, because the stars gained are measured against those stored so far.
// Three stars now against one stored reports 2; one now against three stored would be -2 and
// reports 0.
void GameManager::SendSignalLevelComplete() {
  const LevelResult result = Result();
  const int storedStars = _progress.StarsOf(result.Level);
  LevelCompleteSignal signal;
  signal.Level = result.Level;
  signal.Bricks = _levels.BricksInGame;
  signal.Score = result.Score;
  signal.StarCollected = std::max(0, result.Stars - storedStars);
  _signalBus.Fire(signal);
}

void GameManager::SaveLevel() {
  const LevelResult result = Result();
  const int level = result.Level;
  // Saved as one: a game killed while saving never has the next level unlocked without the
  // result, or "CurrentLevel" moved without "LastLevel".
  KeyValueBatch batch(_store);
  _progress.SaveStars(level, result.Stars);
  _progress.Reach(level + 1);

  // On the last level there is no next one to unlock, so "CurrentLevel" stays and the end of the
  // game is reported instead.
  if (level < GameStateController::MaxLevel) {
    const int next = _progress.CurrentLevel(/*missing=*/1) + 1;
    _progress.SetCurrentLevel(next);
    // True when the win opens a new level. Replaying level 5 with level 12 reached moves
    // "CurrentLevel" to 6 but leaves "LastLevel", the reminders and the level-end report alone.
    if (_progress.LastLevel() < next) {
      _progress.SetLastLevel(next);
      SendNotificationLevel(next);
      if (AnalyticsManager* analytics = AnalyticsManager::Instance())
        analytics->SendLevelEnd(level, TimeGameplay, MovesLeft());
    }
  } else if (AnalyticsManager* analytics = AnalyticsManager::Instance()) {
    analytics->SendGameEnd();
  }
  _progress.SetCountFailed(0);  // a win ends the run of losses, with the win itself
  batch.Commit();
}

int GameManager::MovesLeft() const { return _levels.LimitLevel.Value(); }

void GameManager::SendNotificationLevel(int level) {
  if (!_notifications) return;
  // Earlier reminders name an older level, so all four are cancelled before the new ones are
  // scheduled.
  for (const Reminder& r : Reminders) _notifications->Cancel(r.Id);
  for (const Reminder& r : Reminders)
    _notifications->Schedule(r.Id, r.Hours * 3600.0, NotificationTitle, ReminderText(r.Id, level));
}

Routine GameManager::LevelComplete(float timeAnim) {
  // Leaving Playing stops OnUpdate from finding bricksNumber at zero and calling Win again while
  // the sequence runs.
  CurrentGameState = GameState::PreWin;
  DestroyAllBalls();
  // A copy: the list is not expected to change now, but a routine must not hold an iterator
  // across its waits.
  const std::vector<BlockBase*> blocks = _levels.BricksInGame;
  // Blocks may go during the waits, so the loops go through references and test them again instead
  // of trusting the raw pointers.
  std::vector<Ref<BlockBase>> refs(blocks.begin(), blocks.end());

  // One special block blasts every 0.15 s, then one brick bursts out every 0.06 s; a huge board
  // goes faster (several in a frame), rather than for minutes.
  const auto specials = static_cast<float>(
      std::count_if(refs.begin(), refs.end(), [](const Ref<BlockBase>& r) { return r && r->IsSpecialBrick; }));
  const auto bursting = static_cast<float>(refs.size()) - specials;
  // The floor of 1 avoids a division by zero when the board has no special blocks; the same holds
  // for the bricks below.
  const float blastStep = std::min(BlastStep, BlastLongest / std::max(1.0f, specials));
  const float burstStep = std::min(BurstStep, BurstLongest / std::max(1.0f, bursting));
  float owed = 0.0f;  // the waits too short for a frame of their own, added up
  for (auto& ref : refs) {
    if (!ref || !ref->IsSpecialBrick) continue;
    if ((owed += blastStep) >= ShortestWait) {
      co_await WaitSeconds{owed};
      owed = 0.0f;
    }
    // BreakBrick is called directly: with _won set, BlastBrick would park the block without adding
    // its score, and Score would end below the saved result.
    if (ref) BreakBrick(ref->Object());  // counted in the result already
  }
  owed = 0.0f;
  // Exploded bricks are not skipped. Those broken during play wait out of view and are brought
  // back to the paddle to burst out from there.
  for (auto& ref : refs) {
    if (!ref || ref->IsSpecialBrick) continue;
    GameObject& object = ref->Object();
    const Vec2 paddleAt = Paddle ? Paddle->LocalPosition() : Vec2{};
    object.SetLocalPosition(paddleAt + Vec2{0.0f, object.LocalScale().y * 0.5f});
    Random& rand = GetEngine().Rand();
    const float x = rand.Range(paddleAt.x - 1.5f, paddleAt.x + 1.5f);
    const float y = rand.Range(-0.7f, 0.7f);
    Ref<BlockBase> block = ref;
    Tweens::LocalMove(object, Vec2{x, y}, 0.55f).SetEase(Ease::Linear).OnComplete([block] {
      if (!block) return;
      block->PlayAnimation();
      block->Park(Vec2{0.0f, OutOfViewY});
    });
    // With 600 bricks the step is 9 / 600 = 0.015 s, below the shortest wait. The first brick adds
    // to owed, the second brings it to 0.03 s and waits, so bricks leave in pairs.
    if ((owed += burstStep) >= ShortestWait) {
      co_await WaitSeconds{owed};
      owed = 0.0f;
    }
  }
  // The last brick's flight takes 0.55 s and fits into the 0.85 s Win passes, so it can burst
  // before the state becomes Won.
  co_await WaitSeconds{timeAnim};
  FinishLevelComplete();
}

void GameManager::FinishLevelComplete() {
  if (_won && Score.Value() != _won->Score)
    Log::Warning("Level {}: the win sequence ended on {} points, the result saved {}", _won->Level, Score.Value(),
                 _won->Score);
  CurrentGameState = GameState::Won;
  _switches.IsReturnFromLevelComplete = true;
}

void GameManager::LevelFail() {
  CurrentGameState = GameState::Lose;
  // A loss counts when it happens on the furthest level reached. Losing a replay of an earlier
  // level changes neither the count nor the analytics.
  if (_progress.LastLevel() == LevelNumber()) {
    _progress.SetCountFailed(_progress.CountFailed() + 1);
    if (AnalyticsManager* analytics = AnalyticsManager::Instance())
      analytics->SendLevelFail(LevelNumber(), MovesLeft(), bricksNumber);
  }
}

// Fire mode is switched off after the new ball exists, so that ball and the bricks are both reset.
// The state goes from Again to Start when the ball has grown. Moves are not touched: a counter
// below zero must be raised with AddMoves before the launch, or the first Playing frame loses
// again.
void GameManager::RestBallPaddle() {
  DestroyAllBalls();
  CreatePaddleAndBall();
  ChangeFireBalls();
  CurrentGameState = GameState::Again;
}

// ---- Balls ---------------------------------------------------------------------------------

namespace {
// Balls still in play: a ball destroyed this frame is on its way out.
std::vector<GameObject*> LiveBalls(Engine& engine) {
  auto balls = engine.FindAllWithTag(BallTag);
  std::erase_if(balls, [](GameObject* b) { return b->IsDestroyed(); });
  return balls;
}
}  // namespace

void GameManager::DestroyAllBalls() {
  for (GameObject* ball : LiveBalls(GetEngine())) ball->Destroy();
}

// Replaces a lost or destroyed current ball with another one in play, or with null when none is
// left.
void GameManager::CheckBallExistOrFind() {
  if (_ballCreated && !_ballCreated->IsDestroyed()) return;
  auto balls = LiveBalls(GetEngine());
  _ballCreated = balls.empty() ? nullptr : balls.front();
}

bool GameManager::IsAimActive() const {
  const PaddleScript* paddle = PaddleComponent();
  return paddle && paddle->AimIsActive;
}

void GameManager::ActiveAim() {
  if (PaddleScript* paddle = PaddleComponent()) paddle->ActiveAimBall(true);
}

// ---- Contact rules -------------------------------------------------------------------------

void GameManager::BallCollider(GameObject& col) {
  if (_handleBallCollider) _handleBallCollider->BallCollider(col);  // what breaks comes back on Breaks
}

void GameManager::ShootScorePopup(Vec2 worldPosition, int score) {
  if (ScoreTexts) ScoreTexts->PlayTextScore(worldPosition, score);
}

void GameManager::PaddleCollider(GameObject& col) {
  if (col.IsDestroyed()) return;  // already handled (a caught bonus touching again this frame)
  const std::string& tag = col.Tag;
  if (_won && tag != BallTag) {
    col.Destroy();  // a bonus still falling at the win: the result is fixed
    return;
  }
  // What the paddle catches, for the tasks that count bonuses.
  if (const std::optional<BonusType> bonus = BonusFactory::TypeOfTag(tag)) _signalBus.Fire(BonusCaughtSignal{*bonus});
  if (tag == BallTag) {
    if (_sound) _sound->PaddleSound();
    ++PaddleHits;
    // Each ball contact with the paddle costs one move; OnUpdate decides whether that was one too
    // many.
    _levels.LimitLevel = _levels.LimitLevel.Value() - 1;
  } else if (tag == "Star") {
    Score = Score.Value() + 100;
    ShootScorePopup(col.Position(), 100);
    CollectBonus(col);
  } else if (tag == "SuperStar") {
    ShootScorePopup(col.Position(), 200);
    CollectBonus(col);
    Score = Score.Value() + 200;
  } else if (tag == "Live") {
    CollectBonus(col);
  } else if (tag == "LargePaddle") {
    if (_sound) _sound->BonusSound();
    // The flag must be tested before PaddleLarge() sets it. Catching a second bonus while the
    // paddle is large starts no new timer, so the one already running still ends the effect.
    if (!paddleIsLarge) Invoke("ReturnPaddleScale", LargeBonusSeconds, [this] { ReturnPaddleScale(); });
    PaddleLarge();
    col.Destroy();
  } else if (tag == "FireBall") {
    if (_sound) _sound->PaddleSound();
    if (!_ballCreated || _ballCreated->IsDestroyed()) {
      CheckBallExistOrFind();
      if (GameObject* ball = _ballCreated.Get())
        if (auto* script = ball->GetComponent<BallScript>()) script->SetFireBall(true);
    }
    // Fire applies to all balls in play, not just the current one.
    for (GameObject* ball : LiveBalls(GetEngine()))
      if (auto* script = ball->GetComponent<BallScript>()) script->SetFireBall(true);
    IsFireball = true;
    Invoke("ChangeFireBalls", FireBonusSeconds, [this] { ChangeFireBalls(); });
    col.Destroy();
    becomeBrickToTrigger(true);
  } else if (tag == "Bomb") {
    FlyBombToBrick(col);
  }
}

// Points for a Star or SuperStar are added by PaddleCollider, so without a subscriber a Live is
// the one bonus with an effect left to apply here.
void GameManager::CollectBonus(GameObject& bonus) {
  if (BonusCollected.SubscriberCount() > 0) {
    BonusCollected.OnNext(&bonus);  // the interface flies it to its counter and ends it
    return;
  }
  // No interface to fly it: its effect at once.
  if (bonus.Tag == "Live") AddMoves(LiveBonusMoves);
  bonus.Destroy();
}

void GameManager::FlyBombToBrick(GameObject& bonus) {
  // Stop its fall: the flight below owns its position from now on.
  if (auto* body = bonus.GetComponent<Rigidbody>()) {
    body->SetVelocity(Vec2{});
    body->SetType(Rigidbody::BodyType::Kinematic);
  }
  std::vector<BlockBase*> candidates;
  for (BlockBase* b : _levels.BricksInGame)
    if (!b->IsExploded && b->CurrentBrickType() != BrickType::Bomb && !b->IsSpecialBrick) candidates.push_back(b);
  // With no ordinary brick left to turn into a bomb, the bonus ends without effect.
  if (candidates.empty()) {
    bonus.Destroy();
    return;
  }
  BlockBase* target =
      candidates[static_cast<std::size_t>(GetEngine().Rand().Range(0, static_cast<int>(candidates.size())))];
  // Both may be gone before the 0.6 s flight ends, so the callback holds references it can test
  // instead of raw pointers.
  Ref<BlockBase> targetRef = target;
  Ref<GameObject> bonusRef = &bonus;

  TweenSequence grow = GetEngine().Tweens().Sequence();
  // Delay, growth and shrinking add up to 0.1 + 0.3 + 0.2 = 0.6 s, the length of the flight that
  // runs beside them.
  grow.Append(Tweens::Scale(bonus, 1.6f, 0.3f).SetDelay(0.1f)).Append(Tweens::Scale(bonus, 1.0f, 0.2f));
  grow.SetLink(bonus);
  LevelsManager* board = &_levels;
  Tweens::Move(bonus, target->Object().Position(), 0.6f).OnComplete([targetRef, bonusRef, board] {
    // A brick broken while the bomb flew is not replaced: its bomb would be counted twice.
    if (BlockBase* brick = targetRef.Get(); brick && !brick->IsExploded) {
      // Marked directly instead of through BreakBrick, so bricksNumber and Score do not change
      // when the bomb takes the brick's place.
      brick->IsExploded = true;
      GameObject& object = brick->Object();
      // Position and scale are read while the brick is still on the board; Park then moves it
      // away.
      board->GenerateBomb(object.LocalPosition(), object.LocalScale());
      brick->Park(Vec2{0.0f, OutOfViewY});
    }
    if (GameObject* b = bonusRef.Get()) b->Destroy();
  });
}

void GameManager::FloorCollider(GameObject& col) {
  if (col.IsDestroyed()) return;  // already counted: it touched again before it was removed
  if (col.Tag != BallTag) {
    col.Destroy();
    return;
  }
  // With three balls in play, losing one leaves 2 and the level goes on. The loss comes when the
  // last one falls.
  --CountBalls;
  col.Destroy();
  if (CountBalls <= 0) {
    if (_sound) _sound->PlayLoseSound();
    LevelFail();
    CountBalls = 1;
  } else {
    auto balls = LiveBalls(GetEngine());
    // The fallen ball is already marked destroyed, so LiveBalls leaves it out and the current ball
    // becomes one still in play.
    _ballCreated = balls.empty() ? nullptr : balls.front();
  }
}

void GameManager::BlastBrick(GameObject& brick) {
  if (_won) {
    // A spark or a booster landing after the win: the result is fixed, the brick only goes.
    if (auto* block = brick.GetComponent<BlockBase>()) block->Park(Vec2{0.0f, OutOfViewY});
    return;
  }
  BreakBrick(brick);
}

// Scores and counts a block once; one already exploded is just parked again. Reaching zero bricks
// does not end the level here, the next OnUpdate does that.
void GameManager::BreakBrick(GameObject& brick) {
  BlockBase* block = brick.GetComponent<BlockBase>();
  if (!block) return;
  if (!block->IsExploded) {
    // Taken before Park moves the brick, so the bonus and the score text appear where it stood.
    const Vec2 at = brick.Position();
    _bonusManager.TryGenerateBonus(at);
    ShootScorePopup(at, block->ScoreBrick);
    if (block->CountsToClear) --bricksNumber;  // special blocks were never counted
    block->PlayAnimation();
    BricksChanged.OnNext(bricksNumber);
    Score = Score.Value() + block->ScoreBrick;
  }
  block->Park(Vec2{0.0f, OutOfViewY});
}

// ---- Fire mode and paddle size -------------------------------------------------------------

void GameManager::ChangeFireBalls() {
  for (GameObject* ball : GetEngine().FindAllWithTag(BallTag))
    if (auto* script = ball->GetComponent<BallScript>()) script->SetFireBall(false);
  IsFireball = false;
  becomeBrickToTrigger(false);
}

void GameManager::becomeBrickToTrigger(bool flag) {
  for (BlockBase* block : _levels.BricksInGame) {
    if (block->IsExploded) continue;
    const BrickType type = block->CurrentBrickType();
    if (type == BrickType::HorizontalLaser || type == BrickType::VerticalLaser) continue;
    // Lasers and plain blocks keep their colliders in both directions; among bricks of type Block
    // just the switching kind changes.
    if (type == BrickType::Block && !dynamic_cast<BrickBlockSwitcher*>(block)) continue;
    block->SetTriggerCollider(flag);
  }
}

void GameManager::PaddleLarge() {
  if (PaddleScript* paddle = PaddleComponent()) paddle->PaddleLarge(0.8f);
  paddleIsLarge = true;
}

// Clearing the flag lets the next LargePaddle bonus start a timer of its own.
void GameManager::ReturnPaddleScale() {
  if (PaddleScript* paddle = PaddleComponent()) paddle->PaddleRegular();
  paddleIsLarge = false;
}

}  // namespace bw
