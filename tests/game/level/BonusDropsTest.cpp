// Bonus drops: the drop chance and the weighted kind of a drop over many seeded draws, the
// band lookup and help mode, and in the real level scene (real Box2D, real SQLite) the fall,
// the catch by the paddle with each kind's effect, the floor, and the extra balls.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LevelTestBoards.h"
#include "engine/Collider.h"
#include "engine/Container.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Rigidbody.h"
#include "engine/SignalBus.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/economy/BonusChancesEconomy.h"
#include "game/level/BallScript.h"
#include "game/level/BlockBase.h"
#include "game/level/BonusChancesAdapter.h"
#include "game/level/BonusFactory.h"
#include "game/level/BonusManager.h"
#include "game/level/GameManager.h"
#include "game/level/GameStateController.h"
#include "game/level/LevelHarness.h"
#include "game/level/LevelsManager.h"
#include "game/level/PaddleScript.h"
#include "platform/SqliteKeyValueStore.h"
#include "platform/StoreTestFolder.h"

namespace bw {
namespace {

// Hand-built bonus tables, put together by the small builders below, drive two fixtures. The first
// creates a BonusManager straight on the engine's project container, calls InitGenerator to pick a
// band, then reads draws or weights, so no scene is needed. The second binds its economy member
// into the level harness and opens a small board, so a test that wants other drops assigns economy
// before OpenAndLaunch. Bonuses then come from BonusFactory directly or from BlastBrick on a
// block, and are followed by tag and by Ref while frames run.
constexpr float Dt = 0.02f;

// A helpChance of 0 leaves the ordinary weight in force even in help mode. With withObject false,
// BonusObject stays empty, which is how a test gets a kind that can be drawn but not created.
BonusChanceData Drop(BonusType type, float chance, float helpChance = 0.0f, bool withObject = true) {
  BonusChanceData d;
  d.BonusType = type;
  d.Chance = chance;
  d.HelpChance = helpChance;
  if (withObject) d.BonusObject = "Bonus" + std::to_string(static_cast<int>(type));
  return d;
}

// untilLevel is the last level the band covers. Once the failures reach countFails, helpChance
// takes the place of chance.
BonusChances Band(int untilLevel, float chance, int countFails, float helpChance, std::vector<BonusChanceData> drops) {
  BonusChances b;
  b.UntilLevel = untilLevel;
  b.ChanceToCreateBonus = chance;
  b.CountFails = countFails;
  b.ChanceToCreateBonusInHelp = helpChance;
  b.BonusChanceDatas = std::move(drops);
  return b;
}

// Keeps the bands in the order given. The lookup takes the first one that reaches the level, so
// callers list them by rising UntilLevel.
BonusChancesEconomy Economy(std::vector<BonusChances> bands) {
  BonusChancesEconomy e;
  e.GameBonusChances = std::move(bands);
  return e;
}

// ---- The draw, without a level ---------------------------------------------------------------
// Outside a level scene there is no level controller; DrawBonus is the draw TryGenerateBonus makes.

class BonusDrawTest : public ::testing::Test {
 protected:
  Engine engine;
  // The fixed seed makes every run draw the same sequence, so a share near the tolerance cannot
  // pass once and fail the next time. Managers created in one test continue this sequence rather
  // than restarting it.
  Random random{12345};
  static constexpr int Draws = 40000;
  // Binomial spread at 40000 draws is at most 0.0025; 0.012 is almost 5 of them.
  static constexpr double Tolerance = 0.012;
};

// The weights add up to 100, so each one reads directly as a percentage: Ball with 40 should come
// up about 16000 times in 40000 draws, give or take 480.
TEST_F(BonusDrawTest, TheShareOfEachKindMatchesItsWeight) {
  BonusManager bonuses(engine, engine.ProjectContainer(),
                       Economy({Band(100, 100.0f, 3, 100.0f,
                                     {Drop(BonusType::None, 10), Drop(BonusType::Ball, 40), Drop(BonusType::Bomb, 25),
                                      Drop(BonusType::SilverScore, 20), Drop(BonusType::Moves, 5)})}),
                       &random);
  // Level 1 falls in the only band, and 0 failures is below its 3, so the ordinary weights apply.
  bonuses.InitGenerator(1, 0);
  std::map<BonusType, int> counts;
  for (int i = 0; i < Draws; ++i) {
    const auto kind = bonuses.DrawBonus();
    ASSERT_TRUE(kind.has_value());  // a chance of 99 or more always drops
    // None is counted like any other kind: it is a drawn result, not an empty optional.
    ++counts[*kind];
  }
  const std::map<BonusType, double> expected = {{BonusType::None, 0.10},
                                                {BonusType::Ball, 0.40},
                                                {BonusType::Bomb, 0.25},
                                                {BonusType::SilverScore, 0.20},
                                                {BonusType::Moves, 0.05}};
  // Indexing the map gives 0 for a kind that was never drawn, so a missing kind fails the
  // comparison instead of being passed over.
  for (const auto& [kind, share] : expected)
    EXPECT_NEAR(counts[kind] / static_cast<double>(Draws), share, Tolerance) << static_cast<int>(kind);
}

// The single kind takes the weights out of the question, so only the chance decides. The extra
// percent comes from counting both ends: a chance of 10 accepts the whole numbers 0 to 10, which
// is 11 of 100.
TEST_F(BonusDrawTest, ADropHappensWhenTheDrawIsAtMostTheChance) {
  // r in [0, 100) drops when r <= chance: 10 gives 11 %, 0 still 1 %, 99 always, below 0 never.
  const struct {
    float chance;
    double share;
  } cases[] = {{10.0f, 0.11}, {0.0f, 0.01}, {50.0f, 0.51}, {99.0f, 1.0}, {-1.0f, 0.0}};
  for (const auto& c : cases) {
    BonusManager bonuses(engine, engine.ProjectContainer(),
                         Economy({Band(100, c.chance, 3, 0.0f, {Drop(BonusType::Ball, 1)})}), &random);
    bonuses.InitGenerator(1, 0);
    int drops = 0;
    for (int i = 0; i < Draws; ++i) drops += bonuses.DrawBonus().has_value() ? 1 : 0;
    EXPECT_NEAR(drops / static_cast<double>(Draws), c.share, Tolerance) << "chance " << c.chance;
  }
}

// Level 7 is past the band ending at 5 and lands in the one ending at 10, where 2 failures are
// short of 3, so the chance stays 2. At level 10 with 3 failures the chance becomes 32 and
// Paddle's weight goes from 40 to 70, while None, with a help weight of 0, keeps 60.
TEST_F(BonusDrawTest, TheBandIsTheFirstThatReachesTheLevelAndHelpStartsAtCountFails) {
  const auto economy = Economy({
      Band(5, 1.0f, 2, 31.0f, {Drop(BonusType::None, 50), Drop(BonusType::Ball, 50, 0)}),
      Band(10, 2.0f, 3, 32.0f, {Drop(BonusType::None, 60, 0), Drop(BonusType::Paddle, 40, 70)}),
      Band(20, 3.0f, 4, 33.0f, {Drop(BonusType::None, 70), Drop(BonusType::Moves, 30, 90)}),
  });
  const struct {
    int level, countFailed;
    int untilLevel;
    float chance;
    std::map<BonusType, float> weights;
  } cases[] = {
      {1, 0, 5, 1.0f, {{BonusType::None, 50}, {BonusType::Ball, 50}}},
      {5, 2, 5, 31.0f, {{BonusType::None, 50}, {BonusType::Ball, 50}}},  // help with no help weights
      {7, 2, 10, 2.0f, {{BonusType::None, 60}, {BonusType::Paddle, 40}}},
      {10, 3, 10, 32.0f, {{BonusType::None, 60}, {BonusType::Paddle, 70}}},  // the band's end is inclusive
      {11, 3, 20, 3.0f, {{BonusType::None, 70}, {BonusType::Moves, 30}}},
      {25, 4, 20, 33.0f, {{BonusType::None, 70}, {BonusType::Moves, 90}}},  // beyond every band: the last
      {25, 9, 20, 33.0f, {{BonusType::None, 70}, {BonusType::Moves, 90}}},
  };
  for (const auto& c : cases) {
    BonusManager bonuses(engine, engine.ProjectContainer(), economy, &random);
    bonuses.InitGenerator(c.level, c.countFailed);
    ASSERT_NE(bonuses.CurrentBand(), nullptr);
    EXPECT_EQ(bonuses.CurrentBand()->UntilLevel, c.untilLevel) << "level " << c.level;
    EXPECT_EQ(bonuses.ChanceToBonus(), c.chance) << "level " << c.level << " fails " << c.countFailed;
    std::map<BonusType, float> weights;
    // Collects the weights actually in force by kind, so the comparison does not depend on the
    // order of the entries. It relies on a band listing a kind once.
    for (const auto& entry : bonuses.Generator().Chances()) weights[entry.Result()] = entry.Chance();
    EXPECT_EQ(weights, c.weights) << "level " << c.level << " fails " << c.countFailed;
  }
}

// Read is tried with Resources bound and with an empty container, and both must yield a usable
// table.
TEST_F(BonusDrawTest, TheShippedAndBuiltInBandsAreOrderedAndEveryKindHasAnObject) {
  Resources resources(Resources::FindDataRoot());
  Container withData;
  withData.BindInstance<Resources>(resources);
  Container empty;
  for (Container* source : {&withData, &empty}) {
    const BonusChancesEconomy tables = BonusChancesAdapter::Read(*source);
    ASSERT_FALSE(tables.GameBonusChances.empty());
    // Starting from 0 makes the first band end at level 1 or later. Each next end must be strictly
    // higher, because a first-match lookup would never reach a band ending at or below an earlier
    // one.
    int previous = 0;
    for (const BonusChances& band : tables.GameBonusChances) {
      EXPECT_GT(band.UntilLevel, previous);
      previous = band.UntilLevel;
      EXPECT_GE(band.ChanceToCreateBonus, 0.0f);
      EXPECT_LE(band.ChanceToCreateBonusInHelp, 100.0f);
      for (const BonusChanceData& d : band.BonusChanceDatas) {
        if (d.BonusType != BonusType::None) {
          EXPECT_FALSE(d.BonusObject.empty()) << static_cast<int>(d.BonusType);
        }
      }
    }
  }
}

// ---- In the level ----------------------------------------------------------------------------

using test::Board;

class BonusLevelTest : public ::testing::Test {
 protected:
  // The binding refers to the member itself, so a table assigned later in the test body is the one
  // the level finds when it is opened.
  BonusLevelTest() { level.Project().BindInstance<BonusChancesEconomy>(economy); }

  // Static because it runs while the members are still being initialised.
  static LevelHarnessOptions Options(const std::filesystem::path& saves) {
    LevelHarnessOptions o;
    o.SaveDir = saves;
    o.Seed = 11;
    o.FrameSeconds = Dt;
    return o;
  }
  // Every break drops `kind` (when the economy is left as the test set it).
  void DropAlways(BonusType kind) { economy = Economy({Band(500, 100.0f, 3, 100.0f, {Drop(kind, 1)})}); }

  // Unbreakable blocks on top, keeping the ball busy, and a row of plain bricks.
  void OpenAndLaunch() {
    // Five columns make two rows: blocks 0 to 4 are the unbreakable ones and 5 to 9 the plain
    // bricks, which is why the tests blast indices from 5 up.
    ASSERT_TRUE(level.Open(Board(5, {20, 20, 20, 20, 20, 10, 10, 10, 10, 10})));
    // Fetched again after every Open, since a test may open several boards in turn.
    levels = level.Levels();
    gm = level.Game();
    ASSERT_TRUE(level.Launch());
  }
  void Run(float seconds) { level.Run(seconds); }
  template <class F>
  void RunUntil(F done, float maxSeconds) {
    // Stops at the condition or at the time limit, so callers check the condition again
    // afterwards.
    level.RunUntil(done, maxSeconds);
  }
  std::vector<GameObject*> Live(const char* tag) {
    auto found = engine.FindAllWithTag(tag);
    // Objects already marked destroyed are left out, so the counts cover only what is still in
    // play.
    std::erase_if(found, [](GameObject* b) { return b->IsDestroyed(); });
    return found;
  }
  // A point above the paddle, where a falling bonus lands on it.
  Vec2 AbovePaddle(float dx = 0.0f) { return gm->Paddle->Position() + Vec2{dx, 1.5f}; }
  BlockBase& Block(int i) { return *levels->BricksInGame[static_cast<std::size_t>(i)]; }
  IKeyValueStore& Store() { return level.Store(); }
  // Handed to each bonus created by a test, so that it can follow pauses and the end of the level.
  Observable<GameState>* State() { return &gm->CurrentGameState; }

  // The declaration order matters: level needs the folder's path, and engine needs level.
  // Destruction runs in reverse, so the level is gone before the economy it refers to and the
  // folder it saves in.
  storetest::StoreTestFolder _saves;
  // The chance is -1 because 0 would still drop on one draw in a hundred.
  BonusChancesEconomy economy = Economy({Band(500, -1.0f, 3, -1.0f, {Drop(BonusType::None, 1)})});  // no drops
  LevelHarness level{Options(_saves.Path())};
  Engine& engine = level.GetEngine();
  LevelsManager* levels = nullptr;
  GameManager* gm = nullptr;
};

// A new board for each kind keeps a large paddle or fire mode from carrying over into the next
// case. The bonus is created directly, so the drop draw plays no part.
TEST_F(BonusLevelTest, EachFallingKindCaughtByThePaddleHasItsEffect) {
  struct Case {
    BonusType kind;
    const char* tag;
  };
  const Case cases[] = {{BonusType::Paddle, "LargePaddle"},  {BonusType::SilverScore, "Star"},
                        {BonusType::GoldScore, "SuperStar"}, {BonusType::Moves, "Live"},
                        {BonusType::FireBall, "FireBall"},   {BonusType::Bomb, "Bomb"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    OpenAndLaunch();
    gm->Score = 0;
    // A paddle hit takes one from LimitLevel and adds one to PaddleHits, so the sum holds however
    // often the ball lands: 30 + 0 and 29 + 1 are both 30. Only the Moves bonus changes it, by 5.
    const int movesBefore = levels->LimitLevel.Value() + gm->PaddleHits;  // moves not spent by the ball
    const std::size_t bricksBefore = levels->BricksInGame.size();
    GameObject* bonus = BonusFactory::CreateBonus(engine, c.kind, AbovePaddle(), State());
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->Tag, c.tag);
    // The Ref turns false when the object is destroyed, which the raw pointer cannot show.
    const Ref<GameObject> falling = bonus;
    const float startY = bonus->Position().y;
    Run(0.3f);
    ASSERT_TRUE(falling);
    // In 0.3 s it falls about 0.6 units, past the 0.4 asked for but well short of the 1.5 down to
    // the paddle, so it cannot have been caught yet.
    EXPECT_LT(bonus->Position().y, startY - 0.4f);  // about 2 units a second
    RunUntil([&] { return !falling; }, 3.0f);
    EXPECT_FALSE(falling) << "never caught";
    Run(0.1f);

    const int moves = levels->LimitLevel.Value() + gm->PaddleHits;
    switch (c.kind) {
      case BonusType::Paddle:
        EXPECT_TRUE(gm->paddleIsLarge);
        // The pending call is what will give the paddle its normal size back.
        EXPECT_TRUE(gm->IsInvoking("ReturnPaddleScale"));
        break;
      case BonusType::SilverScore:
        EXPECT_EQ(gm->Score.Value(), 100);
        break;
      case BonusType::GoldScore:
        EXPECT_EQ(gm->Score.Value(), 200);
        break;
      case BonusType::Moves:
        EXPECT_EQ(moves, movesBefore + 5);
        break;
      case BonusType::FireBall:
        EXPECT_TRUE(gm->IsFireball);
        EXPECT_TRUE(Block(5).BrickCollider()->IsTrigger());
        break;
      case BonusType::Bomb:
        // It flew to one of the plain bricks and a bomb took that brick's place.
        ASSERT_EQ(levels->BricksInGame.size(), bricksBefore + 1);
        // The new bomb is appended while the brick it replaced stays in the list, so the size
        // grows by one and the bomb is the last entry.
        EXPECT_EQ(levels->BricksInGame.back()->CurrentBrickType(), BrickType::Bomb);
        break;
      default:
        break;
    }
    if (c.kind != BonusType::Moves) {
      EXPECT_EQ(moves, movesBefore);
    }
    if (c.kind != BonusType::SilverScore && c.kind != BonusType::GoldScore) {
      EXPECT_EQ(gm->Score.Value(), 0);
    }
  }
}

TEST_F(BonusLevelTest, AMissedBonusSinksIntoTheFloorAPauseHoldsItAndTheLevelsEndTakesIt) {
  OpenAndLaunch();
  // Three units to the side, so it falls past the paddle.
  const Ref<GameObject> missed = BonusFactory::CreateBonus(engine, BonusType::SilverScore, AbovePaddle(3.0f), State());
  RunUntil([&] { return !missed; }, 4.0f);
  EXPECT_FALSE(missed);
  EXPECT_EQ(gm->Score.Value(), 0);

  // Paused: it hangs still.
  GameObject* hanging = BonusFactory::CreateBonus(engine, BonusType::Moves, AbovePaddle(3.0f), State());
  const Ref<GameObject> hangingRef = hanging;
  gm->CurrentGameState = GameState::Pause;
  const Vec2 at = hanging->Position();
  Run(0.5f);
  ASSERT_TRUE(hangingRef);
  EXPECT_NEAR(hanging->Position().y, at.y, 1e-3f);
  // Won (or being won) and lost: the bonuses go.
  for (GameState end : {GameState::PreWin, GameState::Won, GameState::Lose}) {
    // Back to Playing before each creation, as the previous round left the level paused or ended.
    gm->CurrentGameState = GameState::Playing;
    const Ref<GameObject> left = BonusFactory::CreateBonus(engine, BonusType::Moves, AbovePaddle(3.0f), State());
    gm->CurrentGameState = end;
    Run(0.1f);
    EXPECT_FALSE(left) << static_cast<int>(end);
  }
}

TEST_F(BonusLevelTest, ABrokenBrickDropsTheDrawnKindOnlyWhilePlaying) {
  DropAlways(BonusType::GoldScore);
  OpenAndLaunch();
  // Read before the blast, because a broken brick is moved out of view.
  const Vec2 brick = Block(5).Object().Position();
  gm->BlastBrick(Block(5).Object());
  const auto drops = Live("SuperStar");
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_TRUE(NearlyEqual(drops[0]->Position(), brick));
  gm->CurrentGameState = GameState::PreWin;
  gm->BlastBrick(Block(6).Object());
  // No frame has run since the first drop, so that one is still there and the count of 1 means the
  // second blast added nothing.
  EXPECT_EQ(Live("SuperStar").size(), 1u);
}

TEST_F(BonusLevelTest, AKindWithoutAnObjectIsReportedAndDropsNothing) {
  economy = Economy({Band(500, 100.0f, 3, 100.0f, {Drop(BonusType::Bomb, 1, 0, false)})});
  OpenAndLaunch();
  // Opened after the launch, so it captures only what the blast logs.
  Log::ScopedCapture cap;
  gm->BlastBrick(Block(5).Object());
  EXPECT_TRUE(cap.Contains("Bonus not exist!!!"));
  EXPECT_TRUE(Live("Bomb").empty());
}

TEST_F(BonusLevelTest, AnExtraBallLeavesTheBrickStraightUpAndCountsAsABall) {
  DropAlways(BonusType::Ball);
  OpenAndLaunch();
  const Vec2 brick = Block(7).Object().Position();
  gm->BlastBrick(Block(7).Object());
  EXPECT_EQ(gm->CountBalls, 2);
  auto balls = Live("Ball");
  ASSERT_EQ(balls.size(), 2u);
  // Live gives no promise about order, so the extra ball is the one that is not CurrentBall.
  GameObject* extra = balls[0] == gm->CurrentBall() ? balls[1] : balls[0];
  EXPECT_TRUE(NearlyEqual(extra->Position(), brick));
  Run(2 * Dt);
  const Vec2 v = extra->GetComponent<Rigidbody>()->Velocity();
  EXPECT_NEAR(v.x, 0.0f, 1e-3f);
  EXPECT_GT(v.y, 0.8f);
}

TEST_F(BonusLevelTest, AFireBallDropFallsOnlyWhileFireModeIsOff) {
  DropAlways(BonusType::FireBall);
  OpenAndLaunch();
  gm->BlastBrick(Block(5).Object());
  EXPECT_EQ(Live("FireBall").size(), 1u);
  // Set directly instead of catching the bonus, so the first drop is still falling and stays in
  // the count below.
  gm->IsFireball = true;
  gm->BlastBrick(Block(6).Object());
  EXPECT_EQ(Live("FireBall").size(), 1u);
  // The withheld drop is not replaced by an extra ball either.
  EXPECT_EQ(gm->CountBalls, 1);
}

}  // namespace
}  // namespace bw
