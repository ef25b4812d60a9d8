// The level controller in the real level scene (real Box2D, real SQLite): level start and the
// launch, moves, the floor, breaking bricks, the win and its saved progress and reminders,
// the loss, a continue, fire mode, the large paddle and the bonuses caught by the paddle.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "LevelTestBoards.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Rigidbody.h"
#include "engine/SignalBus.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/level/BallFactory.h"
#include "game/level/BallScript.h"
#include "game/level/BlockBase.h"
#include "game/level/GameManager.h"
#include "game/level/GameStateController.h"
#include "game/level/IPreLevelBoosters.h"
#include "game/level/LevelHarness.h"
#include "game/level/LevelSignals.h"
#include "game/level/LevelsManager.h"
#include "game/level/PaddleScript.h"
#include "game/level/PaddlesSetsManager.h"
#include "game/level/ScorePopups.h"
#include "platform/LocalNotifications.h"
#include "platform/SqliteKeyValueStore.h"
#include "platform/StoreTestFolder.h"

namespace bw {
namespace {

constexpr float Dt = 0.02f;

// The boosters the player chose before the level (the inventory comes later).
class ChosenBoosters final : public IPreLevelBoosters {
 public:
  std::vector<BoosterType> Active;
  bool IsBoosterActive(BoosterType t) override { return std::count(Active.begin(), Active.end(), t) > 0; }
  void ActiveBooster(BoosterType t, bool on) override {
    if (!on) std::erase(Active, t);
  }
};

using test::Board;

class LevelTest : public ::testing::Test {
 protected:
  LevelTest() { level.Project().BindInstance<IPreLevelBoosters>(boosters); }

  static LevelHarnessOptions Options(const std::filesystem::path& saves) {
    LevelHarnessOptions o;
    o.SaveDir = saves;
    o.Seed = 7;
    return o;
  }

  // Loads the level scene on `data` as level `number` and waits for the ball on the paddle.
  void Open(const LevelData& data, int number = 1) {
    ASSERT_TRUE(level.Load(data, number));
    SignalBus& bus = engine.ProjectContainer().Resolve<SignalBus>();
    _subs.push_back(bus.Subscribe<LevelStartSignal>([this](const LevelStartSignal& s) { starts.push_back(s); }));
    _subs.push_back(
        bus.Subscribe<LevelCompleteSignal>([this](const LevelCompleteSignal& s) { completes.push_back(s); }));
    levels = level.Levels();
    gm = level.Game();
    RunUntil([this] { return gm->CurrentGameState.Value() == GameState::Start; }, 5.0f);
    ASSERT_EQ(gm->CurrentGameState.Value(), GameState::Start);
  }
  void Tap() { level.Tap(); }
  void Launch() { ASSERT_TRUE(level.Launch()); }
  void Run(float seconds) { level.Run(seconds); }
  template <class F>
  void RunUntil(F done, float maxSeconds) {
    level.RunUntil(done, maxSeconds);
  }
  std::vector<GameObject*> Balls() { return level.Balls(); }
  GameObject& Bonus(const char* tag) {
    GameObject& b = engine.CreateObject(tag);
    b.Tag = tag;
    b.SetPosition({0.5f, -3.5f});
    return b;
  }
  BlockBase& Block(int i) { return *levels->BricksInGame[static_cast<std::size_t>(i)]; }
  PaddleScript& Paddle() { return *gm->Paddle->GetComponent<PaddleScript>(); }
  IKeyValueStore& Store() { return level.Store(); }

  storetest::StoreTestFolder _saves;
  ChosenBoosters boosters;
  LevelHarness level{Options(_saves.Path())};
  Engine& engine = level.GetEngine();
  Camera& camera = level.MainCamera();
  Input& input = level.GetInput();
  ManualDeviceClock& clock = level.DeviceClock();
  LocalNotifications& notifications = level.Notifications();
  LevelsManager* levels = nullptr;
  GameManager* gm = nullptr;
  std::vector<LevelStartSignal> starts;
  std::vector<LevelCompleteSignal> completes;
  std::vector<Subscription> _subs;
};

// ---- Start, launch, moves ------------------------------------------------------------------

TEST_F(LevelTest, TheBallWaitsOnThePaddleForATapThenFliesAndTheBouncesSpendMoves) {
  // Unbreakable blocks above the paddle and one brick aside: the ball comes back again and again.
  Open(Board(10, {20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Store().GetInt("CurrentLevel"), 1);
  EXPECT_EQ(gm->startBricks, 1);
  EXPECT_EQ(gm->CountBalls, 1);
  GameObject* ball = gm->CurrentBall();
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->Parent(), Paddle().BallPosition());
  EXPECT_TRUE(NearlyEqual(ball->LocalScale(), Vec2{BallFactory::Diameter, BallFactory::Diameter}));
  Run(1.0f);
  EXPECT_EQ(gm->CurrentGameState.Value(), GameState::Start);  // no tap, no launch

  Launch();
  EXPECT_EQ(ball->Parent(), nullptr);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].Level, 1);
  EXPECT_TRUE(starts[0].UsedBoosters.empty());
  Tap();  // taps in play do nothing
  EXPECT_EQ(starts.size(), 1u);

  RunUntil([&] { return gm->PaddleHits >= 2; }, 20.0f);
  EXPECT_EQ(gm->PaddleHits, 2);
  EXPECT_EQ(levels->LimitLevel.Value(), 28);
  EXPECT_GT(gm->TimeGameplay, 1.0f);
}

TEST_F(LevelTest, ThirtyMovesAllowThirtyContactsAndTheNextOneLoses) {
  Store().SetInt("LastLevel", 1);
  Open(Board(2, {10, 11}));
  Launch();
  GameObject& ball = *gm->CurrentBall();
  for (int i = 0; i < 30; ++i) gm->PaddleCollider(ball);
  Run(0.1f);
  EXPECT_EQ(levels->LimitLevel.Value(), 0);
  EXPECT_EQ(gm->CurrentGameState.Value(), GameState::Playing);
  gm->PaddleCollider(ball);
  Run(Dt);
  EXPECT_EQ(levels->LimitLevel.Value(), -1);
  EXPECT_EQ(gm->CurrentGameState.Value(), GameState::Lose);
  EXPECT_TRUE(Balls().empty());
  EXPECT_EQ(Store().GetInt("CountFailed"), 1);  // the highest level reached
}

// ---- Breaking bricks -----------------------------------------------------------------------

TEST_F(LevelTest, ABrickBreaksOnceAndAnExplodedOneChangesNothing) {
  Open(Board(3, {10, 23, 20}));
  Launch();
  gm->BlastBrick(Block(1).Object());
  EXPECT_EQ(gm->Score.Value(), 200);
  EXPECT_EQ(gm->bricksNumber, 1);
  EXPECT_TRUE(Block(1).IsExploded);
  EXPECT_TRUE(NearlyEqual(Block(1).Object().LocalPosition(), Vec2{0.0f, -15.0f}));
  ASSERT_NE(gm->ScoreTexts, nullptr);
  ASSERT_EQ(gm->ScoreTexts->ActiveCount(), 1);
  EXPECT_EQ(gm->ScoreTexts->Texts().front().Value, "200");

  gm->BlastBrick(Block(1).Object());  // a bomb or a laser reaching it again
  EXPECT_EQ(gm->Score.Value(), 200);
  EXPECT_EQ(gm->bricksNumber, 1);
  EXPECT_EQ(gm->ScoreTexts->ActiveCount(), 1);
  GameObject& plain = engine.CreateObject("NotABrick");
  gm->BlastBrick(plain);  // no block: nothing
  EXPECT_EQ(gm->Score.Value(), 200);
}

// ---- Winning -------------------------------------------------------------------------------

struct WinCase {
  const char* name;
  int level;
  int currentLevel, lastLevel, stored;  // store before the level
  int bricks;                           // plain bricks on the board (20 points each) beside one target block (20)
  int target1, target2, target3;
  int wantStored, wantNextKey, wantCurrent, wantLast, wantStarCollected;
  bool wantReminders;
};

class WinTest : public LevelTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(WinTest, TheLastBrickSavesProgressAndPlaysTheWin) {
  const WinCase& c = GetParam();
  Store().SetInt("CurrentLevel", c.currentLevel);
  Store().SetInt("LastLevel", c.lastLevel);
  Store().SetInt(std::to_string(c.level), c.stored);
  Store().SetInt("CountFailed", 3);
  LevelData d = Board(c.bricks + 1, [&] {
    std::vector<int> cells(static_cast<std::size_t>(c.bricks), 10);
    cells.push_back(63);  // a target block, blasted by the win sequence
    return cells;
  }());
  d.Target1 = c.target1;
  d.Target2 = c.target2;
  d.Target3 = c.target3;
  Open(d, /*level=*/0);
  levels->LevelNumber = c.level;  // LoadLevel already ran for "CurrentLevel"
  Launch();
  for (int i = 0; i < c.bricks; ++i) gm->BlastBrick(Block(i).Object());
  EXPECT_EQ(gm->CurrentGameState.Value(), GameState::Playing);
  Run(Dt);

  // Saved in the frame of the win, the target block the sequence will blast already counted.
  const int finalScore = 20 * c.bricks + 20;
  EXPECT_EQ(gm->CurrentGameState.Value(), GameState::PreWin);
  ASSERT_EQ(completes.size(), 1u);
  EXPECT_EQ(completes[0].Level, c.level);
  EXPECT_EQ(completes[0].Score, finalScore);
  EXPECT_EQ(completes[0].StarCollected, c.wantStarCollected);
  EXPECT_EQ(completes[0].Bricks.size(), static_cast<std::size_t>(c.bricks + 1));
  EXPECT_EQ(Store().GetInt(std::to_string(c.level)), c.wantStored);
  EXPECT_EQ(Store().GetInt(std::to_string(c.level + 1)), c.wantNextKey);
  EXPECT_EQ(Store().GetInt("CurrentLevel"), c.wantCurrent);
  EXPECT_EQ(Store().GetInt("LastLevel"), c.wantLast);
  EXPECT_EQ(Store().GetInt("CountFailed"), 0);
  EXPECT_TRUE(Balls().empty());

  const auto scheduled = notifications.Scheduled();
  if (c.wantReminders) {
    ASSERT_EQ(scheduled.size(), 4u);
    const std::string n = std::to_string(c.wantLast);
    const std::pair<int, std::string> want[] = {
        {1001, "Level " + n + " is waiting for you \U0001F680\U0001F680\U0001F680"},
        {1002, "\U0001F30CLevel " + n + " is waiting for you!\U0001F30C"},
        {1003, "Level " + n + " is waiting for you!\U0001F680"},
        {1004, "\U0001F579Level " + n + " is waiting for you\U0001F579"}};
    const double hours[] = {24, 48, 96, 168};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(scheduled[i].Id, want[i].first);
      EXPECT_EQ(scheduled[i].Title, "Brickwork");
      EXPECT_EQ(scheduled[i].Text, want[i].second);
      EXPECT_EQ(scheduled[i].Due - clock.Now(), std::chrono::duration_cast<IDeviceClock::TimePoint::duration>(
                                                    std::chrono::duration<double>(hours[i] * 3600.0)));
    }
  } else {
    EXPECT_TRUE(scheduled.empty());
  }

  // The win sequence: the target block goes 0.15 s in (and scores), the cleared bricks burst
  // out of the paddle 0.06 s apart, then 0.85 s later the level is won.
  Run(0.16f);
  EXPECT_TRUE(Block(c.bricks).IsExploded);
  EXPECT_EQ(gm->Score.Value(), finalScore);
  RunUntil([&] { return gm->CurrentGameState.Value() == GameState::Won; }, 5.0f);
  EXPECT_EQ(gm->CurrentGameState.Value(), GameState::Won);
  EXPECT_TRUE(engine.ProjectContainer().Resolve<GameStateController>().IsReturnFromLevelComplete);
  for (int i = 0; i <= c.bricks; ++i) EXPECT_TRUE(NearlyEqual(Block(i).Object().LocalPosition(), Vec2{0.0f, -15.0f}));
}

INSTANTIATE_TEST_SUITE_P(
    Progress, WinTest,
    ::testing::Values(
        // Level 1 for the first time with 2 stars: 3 under "1", level 2 reached and reminded.
        WinCase{.name = "FirstWinTwoStars",
                .level = 1,
                .currentLevel = 1,
                .lastLevel = 1,
                .stored = 0,
                .bricks = 2,
                .target1 = 20,
                .target2 = 40,
                .target3 = 1000,
                .wantStored = 3,
                .wantNextKey = 1,
                .wantCurrent = 2,
                .wantLast = 2,
                .wantStarCollected = 2,
                .wantReminders = true},
        // Replaying level 3 below the best (3 stars stored as 4): stars kept, only CurrentLevel moves.
        WinCase{.name = "ReplayBelowBest",
                .level = 3,
                .currentLevel = 3,
                .lastLevel = 8,
                .stored = 4,
                .bricks = 1,
                .target1 = 20,
                .target2 = 40,
                .target3 = 60,
                .wantStored = 4,
                .wantNextKey = 1,
                .wantCurrent = 4,
                .wantLast = 8,
                .wantStarCollected = 0,
                .wantReminders = false},
        // A better replay raises the stored result but reminds of nothing.
        WinCase{.name = "BetterReplay",
                .level = 3,
                .currentLevel = 3,
                .lastLevel = 8,
                .stored = 2,
                .bricks = 3,
                .target1 = 20,
                .target2 = 40,
                .target3 = 60,
                .wantStored = 4,
                .wantNextKey = 1,
                .wantCurrent = 4,
                .wantLast = 8,
                .wantStarCollected = 2,
                .wantReminders = false},
        // The target block's 20 points lift 40 to the second star: saved, sent and shown as 2.
        WinCase{.name = "TheBlastCrossesATarget",
                .level = 5,
                .currentLevel = 5,
                .lastLevel = 5,
                .stored = 1,
                .bricks = 2,
                .target1 = 40,
                .target2 = 60,
                .target3 = 100,
                .wantStored = 3,
                .wantNextKey = 1,
                .wantCurrent = 6,
                .wantLast = 6,
                .wantStarCollected = 2,
                .wantReminders = true},
        // The last level keeps "CurrentLevel" and "LastLevel".
        WinCase{.name = "MaxLevel",
                .level = 500,
                .currentLevel = 500,
                .lastLevel = 500,
                .stored = 1,
                .bricks = 1,
                .target1 = 0,
                .target2 = 0,
                .target3 = 0,
                .wantStored = 4,
                .wantNextKey = 1,
                .wantCurrent = 500,
                .wantLast = 500,
                .wantStarCollected = 3,
                .wantReminders = false}),
    [](const auto& info) { return std::string(info.param.name); });

// Unbreakable blocks (10 points), lasers and a target block (20) stand when the last brick
// goes; the win sequence blasts them. The one result counts them from the frame of the win:
// what a game killed during the sequence has saved is what the win screen ends on, and the
// blasted blocks, never counted to clear, leave the brick counter at 0.
TEST_F(LevelTest, TheSpecialBlocksTheWinBlastsAreInTheResultSavedAtTheWin) {
  LevelData d = Board(4, {10, 10, 20, 20, 61, 62, 63, 20});
  d.Target1 = 40;   // reached by the two bricks
  d.Target2 = 100;  // reached only with the blocks: 40 + 3 x 10 + 3 x 20
  d.Target3 = 200;
  Store().SetInt("5", 1);
  Open(d, /*level=*/5);
  Launch();
  gm->BlastBrick(Block(0).Object());
  gm->BlastBrick(Block(1).Object());
  Run(Dt);
  ASSERT_EQ(gm->CurrentGameState.Value(), GameState::PreWin);

  const LevelResult won = gm->Result();
  EXPECT_EQ(won.Score, 130);
  EXPECT_EQ(won.Stars, 2);
  EXPECT_EQ(won.BricksLeft, 0);
  EXPECT_EQ(gm->Score.Value(), 40) << "the blocks score while the sequence blasts them";
  EXPECT_EQ(Store().GetInt("5"), 3) << "2 stars saved before the sequence has blasted anything";
  ASSERT_EQ(completes.size(), 1u);
  EXPECT_EQ(completes[0].Score, 130);
  EXPECT_EQ(completes[0].StarCollected, 2);

  RunUntil([&] { return gm->CurrentGameState.Value() == GameState::Won; }, 5.0f);
  ASSERT_EQ(gm->CurrentGameState.Value(), GameState::Won);
  EXPECT_EQ(gm->Score.Value(), 130);
  EXPECT_EQ(gm->bricksNumber, 0);
  EXPECT_EQ(gm->Result().Stars, 2);
  EXPECT_EQ(Store().GetInt("5"), 3);

  // A bonus still falling and a spark landing after the win change nothing.
  gm->PaddleCollider(Bonus("Star"));
  gm->BlastBrick(Block(0).Object());
  EXPECT_EQ(gm->Score.Value(), 130);
  EXPECT_EQ(gm->Result().Score, 130);
}

TEST_F(LevelTest, ABoardWithNothingToClearIsWonAtTheFirstFrameOfPlay) {
  Open(Board(2, {20, 61}));
  EXPECT_EQ(gm->startBricks, 0);
  Tap();  // Playing, and won in the same frame
  EXPECT_EQ(gm->CurrentGameState.Value(), GameState::PreWin);
  EXPECT_EQ(completes.size(), 1u);
}

// ---- The floor and a continue --------------------------------------------------------------

TEST_F(LevelTest, TwoBallsMustBothFallBeforeTheLevelIsLost) {
  Open(Board(2, {10, 11}));
  Launch();
  GameObject& first = *gm->CurrentBall();
  GameObject& second = BallFactory::CreateBall(engine, engine.CurrentScene().Services(), 0, {1.0f, 0.0f});
  gm->CountBalls = 2;  // what an extra-ball drop does
  GameObject& star = Bonus("Star");
  gm->FloorCollider(star);  // a missed bonus: removed, no ball lost
  EXPECT_TRUE(star.IsDestroyed());
  EXPECT_EQ(gm->CountBalls, 2);

  gm->FloorCollider(first);
  gm->FloorCollider(first);  // touching again before it is gone counts once
  EXPECT_EQ(gm->CountBalls, 1);
  EXPECT_EQ(gm->CurrentBall(), &second);
  Run(Dt);
  EXPECT_EQ(gm->CurrentGameState.Value(), GameState::Playing);

  gm->FloorCollider(second);
  EXPECT_EQ(gm->CurrentGameState.Value(), GameState::Lose);
  EXPECT_EQ(gm->CountBalls, 1);  // the count a continue starts with
}

TEST_F(LevelTest, ABallThatMissesThePaddleSinksIntoTheFloor) {
  Store().SetInt("LastLevel", 9);
  Open(Board(2, {10, 11}), 2);
  Launch();
  GameObject& ball = *gm->CurrentBall();
  ball.SetPosition({2.0f, -4.5f});
  ball.GetComponent<Rigidbody>()->SetVelocity({0.0f, -4.5f});
  RunUntil([&] { return gm->CurrentGameState.Value() == GameState::Lose; }, 2.0f);
  EXPECT_EQ(gm->CurrentGameState.Value(), GameState::Lose);
  EXPECT_EQ(Store().GetInt("CountFailed"), 0);  // a replayed level: not counted
}

// The gap the board keeps under the top wall, over a laser of the top row: a ball that gets
// there going straight up bounces between the wall and the laser, breaking nothing and never
// reaching the paddle. It must come down.
TEST_F(LevelTest, ABallBouncingBetweenTheTopWallAndALaserComesDown) {
  Open(Board(10, {0,  0, 0, 0, 62, 62, 0, 0, 0, 0,  //
                  0,  0, 0, 0, 0,  0,  0, 0, 0, 0,  //
                  0,  0, 0, 0, 0,  0,  0, 0, 0, 0,  //
                  10, 0, 0, 0, 0,  0,  0, 0, 0, 11}));
  Launch();
  const GameObject* wall = engine.Find("WallTop");
  ASSERT_NE(wall, nullptr);
  const Vec2 laser = Block(0).Object().Position();
  GameObject& ball = *gm->CurrentBall();
  ball.SetPosition({laser.x - 0.1f, (laser.y + wall->Position().y) * 0.5f});
  ball.GetComponent<Rigidbody>()->SetVelocity({0.0f, 4.5f});
  const int hits = gm->PaddleHits;
  auto out = [&] { return ball.IsDestroyed() || ball.Position().y < laser.y - 0.5f || gm->PaddleHits > hits; };
  Log::ScopedCapture capture;
  Run(1.0f);
  ASSERT_FALSE(out()) << "bouncing in the gap";
  EXPECT_TRUE(level.RunUntil(out, 20.0f)) << "still at (" << ball.Position().x << ", " << ball.Position().y << ")";
  EXPECT_TRUE(capture.Contains("Ball trapped"));
}

TEST_F(LevelTest, AContinueKeepsScoreAndBricksAndNeedsANewTap) {
  Open(Board(3, {10, 11, 12}));
  Launch();
  gm->BlastBrick(Block(0).Object());
  gm->ChangeFireBalls();
  gm->IsFireball = true;
  const float played = gm->TimeGameplay;
  gm->FloorCollider(*gm->CurrentBall());
  ASSERT_EQ(gm->CurrentGameState.Value(), GameState::Lose);

  gm->RestBallPaddle();
  EXPECT_EQ(gm->CurrentGameState.Value(), GameState::Again);
  EXPECT_FALSE(gm->IsFireball);
  EXPECT_EQ(gm->Score.Value(), 20);
  EXPECT_EQ(gm->bricksNumber, 2);
  EXPECT_EQ(gm->TimeGameplay, played);
  EXPECT_EQ(gm->CountBalls, 1);
  GameObject* ball = gm->CurrentBall();
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->Parent(), Paddle().BallPosition());
  Tap();
  EXPECT_EQ(gm->CurrentGameState.Value(), GameState::Again);  // the ball is still appearing
  RunUntil([&] { return gm->CurrentGameState.Value() == GameState::Start; }, 3.0f);
  EXPECT_EQ(gm->CurrentGameState.Value(), GameState::Start);
  EXPECT_EQ(Balls().size(), 1u);
  Launch();
  EXPECT_EQ(starts.size(), 2u);
}

// ---- Fire mode and the paddle size ---------------------------------------------------------

TEST_F(LevelTest, AFireBallBonusMakesBricksTriggersForEightSeconds) {
  // A brick, a laser, an unbreakable block (over the paddle: the ball keeps bouncing on it),
  // a switcher and a target.
  Open(Board(5, {10, 61, 20, 41, 63}));
  Launch();
  gm->PaddleCollider(Bonus("FireBall"));
  EXPECT_TRUE(gm->IsFireball);
  EXPECT_TRUE(gm->IsInvoking("ChangeFireBalls"));
  ASSERT_NE(gm->CurrentBall(), nullptr);
  EXPECT_TRUE(gm->CurrentBall()->GetComponent<BallScript>()->FireBallShown());
  const bool triggers[] = {true, false, false, true, true};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Block(i).BrickCollider()->IsTrigger(), triggers[i]) << i;

  Run(7.9f);
  EXPECT_TRUE(gm->IsFireball);
  Run(0.2f);
  EXPECT_FALSE(gm->IsFireball);
  ASSERT_NE(gm->CurrentBall(), nullptr);
  EXPECT_FALSE(gm->CurrentBall()->GetComponent<BallScript>()->FireBallShown());
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(Block(i).BrickCollider()->IsTrigger()) << i;
}

TEST_F(LevelTest, BoostersChosenBeforeTheLevelApplyAndEndOnTheirTimers) {
  boosters.Active = {BoosterType::Moves, BoosterType::Fireball, BoosterType::Paddle};
  Open(Board(2, {10, 11}, 30));
  EXPECT_TRUE(boosters.Active.empty());  // switched off in the inventory
  EXPECT_TRUE(gm->IsFireball);
  EXPECT_TRUE(gm->paddleIsLarge);
  EXPECT_EQ(levels->LimitLevel.Value(), 40);
  Launch();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].UsedBoosters,
            (std::vector<BoosterType>{BoosterType::Paddle, BoosterType::Fireball, BoosterType::Moves}));
  for (GameObject* ball : Balls()) ball->Destroy();  // only the timers play on: no win, no loss

  Run(9.9f);
  EXPECT_TRUE(gm->IsFireball);
  Run(0.2f);
  EXPECT_FALSE(gm->IsFireball);  // 10 s after the launch

  // At 25 s a large-paddle bonus: no timer of its own, the booster's returns the paddle at 30 s.
  Run(14.9f);
  gm->PaddleCollider(Bonus("LargePaddle"));
  EXPECT_TRUE(gm->paddleIsLarge);
  Run(4.8f);
  EXPECT_TRUE(gm->paddleIsLarge);
  Run(0.4f);
  EXPECT_FALSE(gm->paddleIsLarge);
  // A new bonus at 40 s starts a 20 s timer; no timer from the 25 s bonus ends it at 45 s.
  Run(9.8f);
  gm->PaddleCollider(Bonus("LargePaddle"));
  Run(10.0f);
  EXPECT_TRUE(gm->paddleIsLarge);
  Run(10.2f);
  EXPECT_FALSE(gm->paddleIsLarge);
}

TEST_F(LevelTest, PlayersWhoKeepFailingAnEarlyLevelGetALargePaddleAndASlowBall) {
  struct Case {
    int level, countFailed;
    bool helped;
  } cases[] = {{3, 2, true}, {5, 4, true}, {3, 1, false}, {6, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level * 100 + c.countFailed);
    Store().SetInt("CountFailed", c.countFailed);
    Open(Board(2, {10, 11}), c.level);
    const float visible = Paddle().Visual()->LocalScale().x;
    EXPECT_EQ(visible != Paddle().paddleRegularSize.x, c.helped);
    EXPECT_FALSE(gm->paddleIsLarge);  // the help is not recorded as a large paddle
    const auto* ball = gm->CurrentBall()->GetComponent<BallScript>();
    EXPECT_EQ(ball->Speed(), c.helped ? ball->SpeedHelp() : BallScript::DefaultSpeed);
  }
}

TEST_F(LevelTest, ATrialPaddleSetLastsUntilTheNextBall) {
  Store().SetInt("PaddleSet", 1);
  Store().SetInt("TryingPaddleSet", 4);
  Open(Board(2, {10, 11}));
  EXPECT_EQ(level.Services().Resolve<PaddlesSetsManager>().CurrentPaddleId, 3);
  EXPECT_EQ(Store().GetInt("TryingPaddleSet"), 0);
  Launch();
  gm->FloorCollider(*gm->CurrentBall());
  gm->RestBallPaddle();
  EXPECT_EQ(level.Services().Resolve<PaddlesSetsManager>().CurrentPaddleId, 1);
}

// ---- Bonuses caught by the paddle ----------------------------------------------------------

TEST_F(LevelTest, StarsScoreAndAnExtraLifeAddsMovesWithoutAnInterfaceToFlyIt) {
  Open(Board(2, {10, 11}));
  Launch();
  gm->Score = 950;
  GameObject& star = Bonus("Star");
  gm->PaddleCollider(star);
  EXPECT_EQ(gm->Score.Value(), 1050);
  EXPECT_EQ(gm->ScoreTexts->Texts().back().Value, "100");
  EXPECT_TRUE(star.IsDestroyed());
  gm->PaddleCollider(Bonus("SuperStar"));
  EXPECT_EQ(gm->Score.Value(), 1250);
  gm->PaddleCollider(Bonus("Live"));
  EXPECT_EQ(levels->LimitLevel.Value(), 35);

  // With an interface listening, it flies the bonus and does the rest.
  std::vector<GameObject*> flown;
  auto sub = gm->BonusCollected.Subscribe([&](GameObject* b) { flown.push_back(b); });
  GameObject& live = Bonus("Live");
  gm->PaddleCollider(live);
  EXPECT_EQ(flown, std::vector<GameObject*>{&live});
  EXPECT_EQ(levels->LimitLevel.Value(), 35);
}

TEST_F(LevelTest, ABombBonusFliesToARandomBrickAndTakesItsPlace) {
  // Only the plain brick (index 2) may be chosen: the rest are a bomb, a block, a laser.
  Open(Board(5, {24, 20, 10, 62, 11}));
  Launch();
  gm->BlastBrick(Block(4).Object());
  const Vec2 place = Block(2).Object().LocalPosition();
  const int before = gm->bricksNumber;
  GameObject& bomb = Bonus("Bomb");
  bomb.AddComponent<Rigidbody>().SetGravityScale(0.0f);
  const Ref<GameObject> flying = &bomb;
  gm->PaddleCollider(bomb);
  Run(0.3f);
  EXPECT_TRUE(flying);
  Run(0.4f);
  EXPECT_FALSE(flying);  // removed once it arrived
  EXPECT_TRUE(Block(2).IsExploded);
  EXPECT_TRUE(NearlyEqual(Block(2).Object().LocalPosition(), Vec2{0.0f, -15.0f}));
  ASSERT_EQ(levels->BricksInGame.size(), 6u);
  const BlockBase& added = *levels->BricksInGame.back();
  EXPECT_EQ(added.CurrentBrickType(), BrickType::Bomb);
  EXPECT_TRUE(NearlyEqual(added.Object().LocalPosition(), place));
  EXPECT_EQ(gm->bricksNumber, before);  // neither counted off nor added
  EXPECT_EQ(gm->Score.Value(), 20);

  // Nothing left but bombs and special blocks: the bonus just goes.
  GameObject& another = Bonus("Bomb");
  gm->PaddleCollider(another);
  EXPECT_TRUE(another.IsDestroyed());
  EXPECT_EQ(levels->BricksInGame.size(), 6u);
}

}  // namespace
}  // namespace bw
