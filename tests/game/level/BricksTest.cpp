// Bricks on a real level board: metal wear, the hit pulse, fading bricks, block switchers,
// and the collision effects (bombs, lasers, target sparks). Boards are built by the level's
// own builder from a level record; contacts go in where a ball's do (GameManager::BallCollider)
// and the area effects find their bricks through the real Box2D queries.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <unistd.h>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ParticleBurst.h"
#include "engine/PhysicsWorld.h"
#include "engine/Resources.h"
#include "engine/SignalBus.h"
#include "engine/SpriteRenderer.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SdlRenderer.h"
#include "game/level/BlockBase.h"
#include "game/level/BlockBomb.h"
#include "game/level/BlockLaser.h"
#include "game/level/BlockSimple.h"
#include "game/level/BlockTarget.h"
#include "game/level/BrickBlockSwitcher.h"
#include "game/level/GameFxController.h"
#include "game/level/GameManager.h"
#include "game/level/GameStateController.h"
#include "game/level/HandleBallCollider.h"
#include "game/level/IBonusManager.h"
#include "game/level/LevelHarness.h"
#include "game/level/LevelsManager.h"
#include "platform/SqliteKeyValueStore.h"
#include "platform/StoreTestFolder.h"

using namespace bw;

namespace {

// Remembers where drops were asked for (the drops themselves come with the economy).
class RecordingBonusManager final : public IBonusManager {
 public:
  void InitGenerator(int, int) override {}
  void TryGenerateBonus(Vec2 at) override { Asks.push_back(at); }
  std::vector<Vec2> Asks;
};

constexpr float Dt = 1.0f / 50.0f;  // one physics step per frame

// A level scene built by the game's own scene builder, with the board given in code.
class BrickLevel : public ::testing::Test {
 protected:
  BrickLevel() {
    _level.Project().BindInstance<RenderWorld>(_renderWorld);
    _level.Project().BindInstance<IBonusManager>(bonus);  // every drop asked for, recorded
  }

  // Builds the board (rows of cell codes, row 0 at the top) and runs its first frames.
  void Start(int cols, std::vector<int> board, int moves = 30) {
    LevelData data;
    data.Cols = cols;
    data.Rows = static_cast<int>(board.size()) / cols;
    data.Moves = moves;
    data.Board = std::move(board);
    ASSERT_TRUE(_level.Load(data));
    LevelsManager& levels = Levels();
    Run(2 * Dt);
    ASSERT_EQ(levels.BricksInGame.size(), static_cast<std::size_t>(std::count_if(data.Board.begin(), data.Board.end(),
                                                                                 [](int c) { return c != 0; })));
  }

  void Run(float seconds) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += Dt) _level.Frame();
  }
  double Now() { return _level.GetEngine().Time().Time; }

  LevelsManager& Levels() { return *_level.Levels(); }
  GameManager& Game() { return *_level.Game(); }
  GameFxController& Fx() { return _level.Services().Resolve<GameFxController>(); }
  HandleBallCollider& Handler() { return _level.Services().Resolve<HandleBallCollider>(); }
  // The block built for cell i of the board (cells in reading order, empty ones left out).
  BlockBase& Brick(std::size_t i) { return *Levels().BricksInGame.at(i); }
  template <class T>
  T& Brick(std::size_t i) {
    T* t = dynamic_cast<T*>(&Brick(i));
    EXPECT_NE(t, nullptr);
    return *t;
  }
  void Touch(std::size_t i) { Game().BallCollider(Brick(i).Object()); }  // a ball's contact

  RecordingBonusManager bonus;
  Engine& GetEngine() { return _level.GetEngine(); }
  const Resources& Data() { return _level.Data(); }
  RenderWorld& World() { return _renderWorld; }
  const Camera& MainCamera() { return _level.MainCamera(); }

 private:
  static LevelHarnessOptions Options(const std::filesystem::path& saves) {
    LevelHarnessOptions o;
    o.SaveDir = saves;
    o.FrameSeconds = Dt;
    return o;
  }

  storetest::StoreTestFolder _saves;
  RenderWorld _renderWorld;
  LevelHarness _level{Options(_saves.Path())};
};

// ---- The brick templates ---------------------------------------------------------------------

TEST_F(BrickLevel, EveryTemplateIsASolidBrickFillingItsCell) {
  Start(7, {10, 1, 24, 41, 61, 62, 63});
  struct Expect {
    const char* What;
    bool (*IsRightBlock)(BlockBase&);
    BrickType Kind;
  };
  const Expect expected[] = {
      {"brick", [](BlockBase& b) { return typeid(b) == typeid(BlockSimple); }, BrickType::Blue},
      {"tiny", [](BlockBase& b) { return typeid(b) == typeid(BlockSimple); }, BrickType::Blue},
      {"bomb", [](BlockBase& b) { return dynamic_cast<BlockBomb*>(&b) != nullptr; }, BrickType::Bomb},
      {"switcher", [](BlockBase& b) { return dynamic_cast<BrickBlockSwitcher*>(&b) != nullptr; }, BrickType::Blue},
      {"horizontal laser", [](BlockBase& b) { return dynamic_cast<BlockLaser*>(&b) != nullptr; },
       BrickType::HorizontalLaser},
      {"vertical laser", [](BlockBase& b) { return dynamic_cast<BlockLaser*>(&b) != nullptr; },
       BrickType::VerticalLaser},
      {"target", [](BlockBase& b) { return dynamic_cast<BlockTarget*>(&b) != nullptr; }, BrickType::TargetBlock},
  };
  const Vec2 cell = Levels().GetBaseBrickScale();
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].What);
    BlockBase& block = Brick(i);
    EXPECT_TRUE(expected[i].IsRightBlock(block));
    EXPECT_EQ(block.CurrentBrickType(), expected[i].Kind);
    EXPECT_EQ(block.Object().Tag, "Brick");
    ASSERT_NE(block.BrickCollider(), nullptr);
    EXPECT_TRUE(block.BrickCollider()->InWorld());
    EXPECT_FALSE(block.BrickCollider()->IsTrigger());
    EXPECT_TRUE(NearlyEqual(block.BrickCollider()->Bounds().Size(), cell, 1e-3f));
    ASSERT_NE(block.Picture(), nullptr);
    EXPECT_FALSE(block.Picture()->Image.empty());
    EXPECT_TRUE(std::filesystem::exists(Data().Root() / block.Picture()->Image)) << block.Picture()->Image;
    // Fire mode makes it a trigger and back.
    block.SetTriggerCollider(true);
    EXPECT_TRUE(block.BrickCollider()->IsTrigger());
    block.SetTriggerCollider(false);
  }
  // The cell at the bomb's right is found by a point query at one cell's width from it.
  auto hits = GetEngine().Physics().OverlapPoint(Brick(2).Object().Position() + Vec2{cell.x, 0.0f});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(&hits[0]->Object(), &Brick(3).Object());
}

// ---- Metal bricks ----------------------------------------------------------------------------

TEST_F(BrickLevel, MetalWearsDownOneStepPerContactAndBreaksAsAColour) {
  struct Case {
    int Code;
    std::vector<BrickType> KindsAfterEachHit;  // until it breaks at the next contact
    int Score;
  };
  const Case cases[] = {
      {23, {BrickType::Silver, BrickType::Broken, BrickType::Other}, 200},
      {22, {BrickType::Broken, BrickType::Other}, 100},
      {21, {BrickType::Other}, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Code);
    Start(3, {0, c.Code, 0});
    auto& metal = Brick<BlockSimple>(0);
    const std::string wholePicture = metal.Picture()->Image;
    const int before = Game().bricksNumber;
    for (BrickType kind : c.KindsAfterEachHit) {
      Touch(0);
      EXPECT_EQ(metal.CurrentBrickType(), kind);
      EXPECT_FALSE(metal.IsExploded);
      EXPECT_NE(metal.Picture()->Image, wholePicture);  // every step down shows on the brick
      Run(0.5f);                                        // past the pulse
    }
    EXPECT_EQ(metal.LiveCount(), 0);
    EXPECT_EQ(Game().Score.Value(), 0);
    Touch(0);
    EXPECT_TRUE(metal.IsExploded);
    EXPECT_EQ(Game().Score.Value(), c.Score);  // the score of the kind it was built as
    EXPECT_EQ(Game().bricksNumber, before - 1);
    // The contact on its bronze step asks for a drop itself, and the break asks again.
    EXPECT_EQ(bonus.Asks.size(), 2u);
    bonus.Asks.clear();
  }
}

TEST_F(BrickLevel, TwoQuickHitsPlayOnePulseButBothWear) {
  Start(1, {23});
  auto& gold = Brick<BlockSimple>(0);
  const Vec2 size = gold.Object().LocalScale();
  Touch(0);
  Run(0.1f);
  Touch(0);
  EXPECT_EQ(gold.CurrentBrickType(), BrickType::Broken);  // both hits wore it down
  float smallest = size.x;
  for (int i = 0; i < 25; ++i) {
    Run(Dt);
    smallest = std::min(smallest, gold.Object().LocalScale().x);
  }
  // One pulse from the full size down to 0.6 of it; a second one would have gone lower.
  EXPECT_NEAR(smallest, size.x * 0.6f, size.x * 0.03f);
  EXPECT_FALSE(gold.IsPulsing());
  EXPECT_TRUE(NearlyEqual(gold.Object().LocalScale(), size));
}

// ---- Fading bricks ---------------------------------------------------------------------------

TEST_F(BrickLevel, FadingBrickRunsItsCycleAndComesBackForGoodOnceWon) {
  Start(2, {-10, 10});
  BlockBase& fader = Brick(0);
  Collider& collider = *fader.BrickCollider();
  SpriteRenderer& picture = *fader.Picture();
  const double t0 = Now() - Dt;  // built in the first frame
  ASSERT_TRUE(fader.IsFading());
  EXPECT_FALSE(Brick(1).IsFading());

  // Solid until the first fade-out ends (1.9 s), then an 8 s cycle from 4.5 s: solid from
  // 0.4 s to 5.6 s of it.
  // The picture fades over the 0.4 s (0.6 s) before each switch and is settled between.
  struct Sample {
    double At;
    bool Solid;
    float Alpha;  // -1: fading right now
  };
  const Sample samples[] = {{1.4, true, 1.0f},  {1.8, true, -1},    {2.0, false, 0.0f},  {4.8, false, -1},
                            {5.0, true, 1.0f},  {10.0, true, -1},   {10.2, false, 0.0f}, {12.8, false, -1},
                            {13.0, true, 1.0f}, {17.4, true, 1.0f}, {18.0, true, -1},    {18.2, false, 0.0f}};
  for (const Sample& s : samples) {
    while (Now() - t0 < s.At) Run(Dt);
    EXPECT_EQ(collider.Enabled(), s.Solid) << "at " << s.At << " s";
    if (s.Alpha >= 0.0f) {
      EXPECT_NEAR(picture.Alpha, s.Alpha, 0.01f) << "at " << s.At << " s";
    } else {
      EXPECT_TRUE(picture.Alpha > 0.0f && picture.Alpha < 1.0f) << "at " << s.At << " s";
    }
  }

  // Won while hidden (at 19 s): the state test at 25.5 s, just after a fade-out has started,
  // brings it back, and the fade-out it interrupts does not hide it again.
  while (Now() - t0 < 19.0) Run(Dt);
  Game().CurrentGameState = GameState::Won;
  while (Now() - t0 < 25.6) Run(Dt);
  EXPECT_FLOAT_EQ(picture.Alpha, 1.0f);
  EXPECT_TRUE(collider.Enabled());
  Run(12.0f);
  EXPECT_FLOAT_EQ(picture.Alpha, 1.0f);
  EXPECT_TRUE(collider.Enabled());
  EXPECT_FALSE(fader.IsFading());
}

// ---- Block switchers -------------------------------------------------------------------------

TEST_F(BrickLevel, SwitcherClosesAtOddChangesOfTheMovesCounterAndOpensForTheWin) {
  Start(2, {44, 47});  // red, silver
  auto& red = Brick<BrickBlockSwitcher>(0);
  auto& silver = Brick<BrickBlockSwitcher>(1);
  // Its first frame closed and opened it again: it starts open, in its colour.
  EXPECT_FALSE(red.BlockerOn());
  EXPECT_EQ(red.CurrentBrickType(), BrickType::Red);
  EXPECT_EQ(silver.CurrentBrickType(), BrickType::Silver);

  const int changes[] = {-1, -1, +10, -1};  // two paddle contacts, the +10 booster, one more
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    Levels().LimitLevel = Levels().LimitLevel.Value() + changes[i];
    const bool closed = i % 2 == 0;
    EXPECT_EQ(red.BlockerOn(), closed) << i;
    EXPECT_EQ(red.CurrentBrickType(), closed ? BrickType::Block : BrickType::Red) << i;
    EXPECT_EQ(silver.CurrentBrickType(), closed ? BrickType::Block : BrickType::Silver) << i;
  }

  // Open: metal wears as usual. Closed: a contact does nothing.
  Touch(1);
  EXPECT_EQ(silver.CurrentBrickType(), BrickType::Broken);
  Levels().LimitLevel = Levels().LimitLevel.Value() - 1;
  ASSERT_TRUE(red.BlockerOn());
  Touch(0);
  Touch(1);
  EXPECT_FALSE(red.IsExploded);
  EXPECT_EQ(silver.OpenBrickType(), BrickType::Broken);
  EXPECT_EQ(Game().Score.Value(), 0);

  Game().CurrentGameState = GameState::PreWin;
  EXPECT_TRUE(red.BlockerOn());  // opened without turning the flag
  EXPECT_EQ(red.CurrentBrickType(), BrickType::Red);
  EXPECT_EQ(silver.CurrentBrickType(), BrickType::Broken);
  Touch(0);
  EXPECT_TRUE(red.IsExploded);
}

// ---- Lasers ----------------------------------------------------------------------------------

TEST_F(BrickLevel, LaserFiresAlongItsLineAndIsBusyForHalfASecond) {
  // Row 0: laser, gold, plain; row 1: a plain brick under the laser (not in its row).
  Start(3, {61, 23, 10,  //
            10, 0, 0});
  auto& laser = Brick<BlockLaser>(0);
  auto& gold = Brick<BlockSimple>(1);
  Touch(0);
  EXPECT_TRUE(laser.IsBusy);
  EXPECT_NE(laser.Beam(), nullptr);
  EXPECT_EQ(gold.CurrentBrickType(), BrickType::Silver);
  EXPECT_TRUE(Brick(2).IsExploded);
  EXPECT_FALSE(Brick(3).IsExploded);
  EXPECT_FALSE(laser.IsExploded);  // a laser never breaks

  struct Step {
    float After;  // seconds since the last step
    BrickType Gold;
  };
  const Step steps[] = {{0.3f, BrickType::Silver},   // busy: nothing
                        {0.24f, BrickType::Broken},  // 0.54 s after the first shot
                        {0.1f, BrickType::Broken}};  // busy again
  for (const Step& s : steps) {
    Run(s.After);
    Touch(0);
    EXPECT_EQ(gold.CurrentBrickType(), s.Gold);
  }
}

TEST_F(BrickLevel, TwoLasersInOneLineFireEachOtherOnce) {
  // A horizontal pair in row 0, a vertical pair in column 0 of the rows below.
  Start(3, {61, 23, 61,  //
            62, 0, 0,    //
            23, 0, 0,    //
            62, 0, 0});
  Touch(0);
  EXPECT_TRUE(Brick<BlockLaser>(2).IsBusy);
  EXPECT_EQ(Brick(1).CurrentBrickType(), BrickType::Broken);  // one step per laser
  Touch(3);
  EXPECT_TRUE(Brick<BlockLaser>(5).IsBusy);
  EXPECT_EQ(Brick(4).CurrentBrickType(), BrickType::Broken);
}

// ---- Bombs -----------------------------------------------------------------------------------

TEST_F(BrickLevel, BombInACornerHitsOnlyTheNeighboursThatExist) {
  Start(3, {24, 23, 23,  //
            23, 23, 23,  //
            23, 23, 23});
  const int before = Game().bricksNumber;
  Touch(0);
  EXPECT_TRUE(Brick(0).IsExploded);
  for (std::size_t i : {1u, 3u, 4u}) EXPECT_EQ(Brick(i).CurrentBrickType(), BrickType::Silver) << i;
  for (std::size_t i : {2u, 5u, 6u, 7u, 8u}) EXPECT_EQ(Brick(i).CurrentBrickType(), BrickType::Gold) << i;
  EXPECT_EQ(Game().Score.Value(), 250);
  EXPECT_EQ(Game().bricksNumber, before - 1);
}

TEST_F(BrickLevel, TwoBombsSideBySideBothExplodeAndHitEachNeighbourOncePerBomb) {
  // Row 1 holds the bombs; the plain brick above them is reached by both.
  Start(4, {23, 10, 23, 23,  //
            23, 24, 24, 23,  //
            23, 23, 23, 23});
  const int before = Game().bricksNumber;
  Touch(5);
  EXPECT_TRUE(Brick(5).IsExploded);
  EXPECT_TRUE(Brick(6).IsExploded);
  EXPECT_TRUE(Brick(1).IsExploded);
  const std::size_t both[] = {2, 9, 10};          // next to both bombs: two steps
  const std::size_t one[] = {0, 3, 4, 7, 8, 11};  // next to one bomb: one step
  for (std::size_t i : both) EXPECT_EQ(Brick(i).CurrentBrickType(), BrickType::Broken) << i;
  for (std::size_t i : one) EXPECT_EQ(Brick(i).CurrentBrickType(), BrickType::Silver) << i;
  EXPECT_EQ(Game().Score.Value(), 250 + 250 + 20);  // the plain brick counted once
  EXPECT_EQ(Game().bricksNumber, before - 3);
}

// Broken bricks wait out of view until the level ends. Left in the physics they would all touch
// each other there, and a board of bombs would make the pairs grow with the square of its bricks.
TEST_F(BrickLevel, ABrokenBrickLeavesThePhysicsAndAFadingOneStaysOut) {
  Start(3, {-10, 24, 10,  //
            10, 10, -24});
  Touch(1);  // the bomb breaks its row, and the fading bomb below, which breaks the rest
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_TRUE(Brick(i).IsExploded) << i;
    EXPECT_TRUE(Brick(i).IsParked()) << i;
    EXPECT_FALSE(Brick(i).BrickCollider()->InWorld()) << i;
  }
  Run(12.0f);  // a fading brick's cycle would make it solid again
  for (std::size_t i = 0; i < 6; ++i) EXPECT_FALSE(Brick(i).BrickCollider()->InWorld()) << i;
}

// A chain of bombs through a large board breaks every brick and scores each, but shows no more
// than the effects budget at once, so the frame rate holds.
TEST_F(BrickLevel, AChainOfBombsScoresEveryBrickWithinTheEffectsBudget) {
  Start(30, std::vector<int>(120, 24));
  Touch(0);
  Run(Dt);
  for (std::size_t i = 0; i < 120; ++i) ASSERT_TRUE(Brick(i).IsExploded) << i;
  EXPECT_EQ(Game().Score.Value(), 120 * 250);
  int bursting = 0;
  for (const GameObject* fx : Fx().Object().Children())
    if (const auto* burst = fx->GetComponent<ParticleBurst>();
        burst && fx->ActiveInHierarchy() && burst->LiveCount() > 0)
      ++bursting;
  EXPECT_GT(bursting, 0);
  EXPECT_LE(bursting, GameFxController::MaxEffects);
}

// ---- Target blocks ---------------------------------------------------------------------------

TEST_F(BrickLevel, TargetWithNothingLeftToStrikeReturnsItsSparkAtOnce) {
  Start(3, {63, 20, 61});
  auto& target = Brick<BlockTarget>(0);
  const int taken = Fx().TakenCount();
  Touch(0);
  EXPECT_EQ(Fx().TakenCount(), taken);
  EXPECT_EQ(target.SpawnCount(), 0);
  EXPECT_EQ(Handler().SparksInFlight(), 0);
  EXPECT_FALSE(target.IsExploded);
}

TEST_F(BrickLevel, TargetSparkStrikesABrickOnceEvenIfItBrokeDuringTheFlight) {
  for (bool breakFirst : {false, true}) {
    SCOPED_TRACE(breakFirst);
    Start(3, {63, 0, 10});
    auto& target = Brick<BlockTarget>(0);
    const int before = Game().bricksNumber;
    Touch(0);
    EXPECT_EQ(target.SpawnCount(), 1);
    EXPECT_EQ(Handler().SparksInFlight(), 1);
    EXPECT_FALSE(Brick(1).IsExploded);
    if (breakFirst) Touch(1);
    Run(1.0f);  // the longest flight is 0.9 s
    EXPECT_EQ(Handler().SparksInFlight(), 0);
    EXPECT_TRUE(Brick(1).IsExploded);
    EXPECT_EQ(Game().Score.Value(), 20);
    EXPECT_EQ(Game().bricksNumber, before - 1);
    EXPECT_FALSE(target.IsExploded);
    Run(1.0f);
    EXPECT_EQ(Fx().TakenCount(), 0);  // spark and break effect are back in their pools
  }
}

TEST_F(BrickLevel, RandomBrickGivesUpAfterFiveHundredDrawsOrOnAnEmptyBoard) {
  Log::SetMinLevel(LogLevel::Debug);
  {
    Start(1, {0});
    Log::ScopedCapture cap;
    EXPECT_EQ(Handler().GetRandomIndexBrick(), -1);
  }
  {
    // Only special bricks and a broken one: every draw fails.
    Start(4, {20, 61, 63, 10});
    Touch(3);
    Random expected = GetEngine().Rand();
    Log::ScopedCapture cap;
    EXPECT_EQ(Handler().GetRandomIndexBrick(), -1);
    for (int i = 0; i < HandleBallCollider::MaxRandomDraws; ++i) expected.Range(0, 4);
    EXPECT_EQ(expected.NextU32(), GetEngine().Rand().NextU32());  // exactly 500 draws
    EXPECT_TRUE(cap.Contains("after 500 draws"));
  }
  Log::SetMinLevel(LogLevel::Info);
}

TEST_F(BrickLevel, BreakEffectsAreReusedFromTheirPools) {
  Start(3, {10, 10, 10});
  Touch(0);
  Run(1.0f);  // the burst has played and gone back
  EXPECT_EQ(Fx().TakenCount(), 0);
  Touch(1);
  Touch(2);  // while the first one plays: a second object
  EXPECT_EQ(Fx().TakenCount(), 2);
  Run(1.0f);
  EXPECT_EQ(Fx().TakenCount(), 0);
  EXPECT_EQ(Fx().CreatedCount(), 2);
}

// ---- How they look ---------------------------------------------------------------------------

// Every kind on one board, drawn as the game draws it, with the effects in full swing; the
// pictures go to BW_SHOTS/bricks/ for a look when BW_SHOTS is set.
TEST_F(BrickLevel, EveryKindDrawsItsOwnPictureAndTheEffectsShow) {
  Start(10, {10, 11, 15, 14, 12, 13, 19,  20, 24, 63,  //
             1,  2,  3,  4,  5,  6,  61,  62, 41, 47,  //
             23, 23, 23, 22, 22, 21, -10, 45, 49, 0,   //
             10, 14, 0,  11, 0,  0,  0,   0,  13, 0,   //
             0,  0,  0,  0,  0,  0,  0,   0,  0,  0,   //
             15, 0,  12, 0,  61, 0,  23,  0,  24, 0});
  // Lowered for the pictures, clear of the top wall.
  Levels().ParentBrick->SetLocalPosition(Levels().ParentBrick->LocalPosition() - Vec2{0.0f, 0.8f});
  // Wear: gold once and twice, silver once; one switcher closed.
  Touch(21);
  Run(0.5f);
  Touch(22);
  Run(0.5f);
  Touch(22);
  Touch(24);
  Brick<BrickBlockSwitcher>(27).Flip();
  Run(1.0f);

  const storetest::PictureFolder pictures("bricks");
  const std::filesystem::path& dir = pictures.Path();
  auto shoot = [&](const std::string& name, const Camera& camera) {
    auto renderer = SdlRenderer::CreateOffscreen(camera.GetScreen(), Data());
    EXPECT_NE(renderer, nullptr);
    if (!renderer) return std::unique_ptr<SdlRenderer>{};
    for (int i = 0; i < 2; ++i) {  // twice: steady sizes are rasterised crisply
      renderer->Clear(Color{0.12f, 0.10f, 0.31f, 1});
      World().DrawWorld(*renderer, camera);
    }
    renderer->Present();
    std::string error;
    EXPECT_TRUE(renderer->SavePng(dir / name, &error)) << error;
    return renderer;
  };
  Camera board(Screen{1620, 1080, 400}, 1.9f);
  board.SetPosition({0.0f, 1.7f});
  auto still = shoot("board.png", board);
  ASSERT_NE(still, nullptr);

  // The six colours (and their marks) tell apart: sample each brick left of its mark.
  std::vector<Color> colours;
  for (std::size_t i = 0; i < 6; ++i) {
    const Vec2 at = board.WorldToScreen(Brick(i).Object().Position() + Vec2{-0.15f, 0.0f});
    colours.push_back(still->ReadPixel(static_cast<int>(at.x), static_cast<int>(at.y)));
  }
  for (std::size_t a = 0; a < colours.size(); ++a)
    for (std::size_t b = a + 1; b < colours.size(); ++b) {
      const Color x = colours[a], y = colours[b];
      EXPECT_GT(std::fabs(x.r - y.r) + std::fabs(x.g - y.g) + std::fabs(x.b - y.b), 0.15f) << a << " vs " << b;
    }

  // Effects: a break, a bomb, a laser shot and a target's spark, caught mid-flight.
  Touch(29);  // plain blue
  Touch(35);  // the laser of the bottom row: its bricks break, its gold wears, its bomb goes off
  Touch(9);   // target
  Run(0.1f);
  EXPECT_GE(Fx().TakenCount(), 4);
  shoot("effects.png", board);
  shoot("phone.png", MainCamera());
}

}  // namespace
