// The ball on the real engine (real Box2D): launch, the speed governor, flat and trapped paths,
// paddle and wall contacts, pause, the safe area and the ball object itself. A real level
// controller sits on an inactive object, so no level starts and each test sets the state.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/BoxCollider.h"
#include "engine/CircleCollider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PhysicsWorld.h"
#include "engine/Resources.h"
#include "engine/Rigidbody.h"
#include "engine/SignalBus.h"
#include "engine/SpriteRenderer.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/level/BallFactory.h"
#include "game/level/BallSafeArea.h"
#include "game/level/BallScript.h"
#include "game/level/BlockBase.h"
#include "game/level/BrickFactory.h"
#include "game/level/Fireball.h"
#include "game/level/GameFxController.h"
#include "game/level/GameManager.h"
#include "game/level/GameStateController.h"
#include "game/level/HandleBallCollider.h"
#include "game/level/IBonusManager.h"
#include "game/level/LevelHarness.h"
#include "game/level/LevelsManager.h"
#include "game/level/PaddleScript.h"
#include "platform/SqliteKeyValueStore.h"
#include "platform/StoreTestFolder.h"

namespace bw {
namespace {

// Tests place balls, boxes and blocks in the harness's engine, set the game state by hand, step
// frames and read back velocities, counters and colliders. The state decides much of what a ball
// does: while Playing, the governor holds its speed, steepens flat paths and relaunches a trapped
// ball, so tests that want plain bounces use PreWin. A ball needs its first frame before
// StartBall, as that frame zeroes its velocity. Tests that loop over cases destroy their objects
// and run a frame, so that nothing is left in the next ball's way.
constexpr float Dt = GameTime::FixedDeltaTime;  // one physics step per frame

class BallTest : public ::testing::Test {
 protected:
  // The harness is declared before gm, and gm before levels, so each is ready when the next is
  // initialised from it.
  BallTest() : gm(&harness.BareLevel(5)), levels(&gm->Levels()) {}

  Container& Services() { return engine.CurrentScene().Services(); }
  void SetState(GameState s) { gm->CurrentGameState = s; }
  void Run(int frames) {
    // A frame is 0.02 s, so Run(5) is a tenth of a second and the loop limits below can be read as
    // time: 400 frames are 8 s.
    for (int i = 0; i < frames; ++i) engine.Frame(Dt);
  }
  // A ball of set 0 past its first frame (which zeroes its velocity), as a root object.
  BallScript& MakeBall(Vec2 at, GameState state = GameState::Start) {
    // The state is set before the ball exists, so its first frame already runs under it.
    SetState(state);
    GameObject& ball = BallFactory::CreateBall(engine, Services(), 0, at);
    Run(1);
    return *ball.GetComponent<BallScript>();
  }
  // The tag serves as the name too, and it is what tells a paddle, a side wall and the top wall
  // apart in a contact. No Rigidbody is added.
  GameObject& MakeBox(const char* tag, Vec2 centre, Vec2 size) {
    GameObject& box = engine.CreateObject(tag);
    box.Tag = tag;
    box.SetPosition(centre);
    box.AddComponent<BoxCollider>(size);
    return box;
  }
  // A block is 0.275 high, so its faces lie 0.1375 from its centre: one placed at y = 1.2 is met
  // from below at 1.0625.
  GameObject& MakeBlock(Vec2 centre, BrickType type) {
    GameObject& block = MakeBox("Brick", centre, {0.55f, 0.275f});
    block.AddComponent<BlockBase>().SetCurrentBrickType(type);
    return block;
  }
  // Returned by value, so a velocity stored by a test stays as it was while the ball moves on.
  static Vec2 Velocity(const BallScript& ball) { return ball.Body()->Velocity(); }

  LevelHarness harness;  // no level scene loaded: the balls and boxes are made by the tests
  Engine& engine = harness.GetEngine();
  Camera& camera = harness.MainCamera();
  GameManager* gm;
  LevelsManager* levels;
};

// ---- launch and the governor --------------------------------------------------------------

TEST_F(BallTest, LaunchGoesStraightUpUnlessAimedAway) {
  struct Case {
    Vec2 target;
    Vec2 direction;
  };
  // The target (3, 4) is 5 long and gives (0.6, 0.8). The last case lies just past the 0.001
  // limit, so it counts as aimed and sends the ball straight to the left.
  const Case cases[] = {
      {{0.0f, 1.0f}, {0.0f, 1.0f}},      // the plain launch
      {{0.0009f, -3.0f}, {0.0f, 1.0f}},  // |x| below 0.001 counts as plain, wherever y is
      {{-0.0009f, 5.0f}, {0.0f, 1.0f}},
      {{3.0f, 4.0f}, {0.6f, 0.8f}},  // aimed: from the ball (at the origin) to the point
      {{-0.002f, 0.0f}, {-1.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    BallScript& ball = MakeBall({0.0f, 0.0f});
    ASSERT_FALSE(ball.CircleShape()->Enabled()) << "a waiting ball touches nothing";
    ball.StartBall(c.target);
    EXPECT_TRUE(ball.CircleShape()->Enabled());
    EXPECT_TRUE(NearlyEqual(Velocity(ball), c.direction * ball.Speed(), 1e-4f))
        << "target (" << c.target.x << ", " << c.target.y << ")";
    if (c.direction.x == 0.0f) {
      EXPECT_LT(std::fabs(Velocity(ball).x), 0.001f);
    }
    ball.Object().Destroy();
    Run(1);
  }
}

TEST_F(BallTest, GovernorHoldsTheSpeedThroughBounces) {
  MakeBox("Ceiling", {0.0f, 2.0f}, {10.0f, 0.2f});
  MakeBox("Side", {2.0f, 0.0f}, {0.2f, 10.0f});
  BallScript& ball = MakeBall({0.0f, 0.0f}, GameState::Playing);
  ball.StartBall({1.0f, 3.0f});
  // About 9.01 long and almost upright, so the flat-path rule has nothing to turn and only the
  // rescaling shows.
  ball.Body()->SetVelocity({0.4f, 9.0f});  // too fast: the next step brings it back
  const Vec2 direction = Velocity(ball).Normalized();
  Run(1);
  EXPECT_NEAR(Velocity(ball).Length(), ball.Speed(), 1e-4f);
  EXPECT_TRUE(NearlyEqual(Velocity(ball).Normalized(), direction, 1e-4f)) << "rescaled, not turned";
  // 2.4 s of play. The check runs after every frame, so a bounce that changed the speed for even
  // one frame would fail here.
  for (int i = 0; i < 120; ++i) {  // bounces off the ceiling and the side on the way
    Run(1);
    ASSERT_NEAR(Velocity(ball).Length(), ball.Speed(), 1e-3f) << "frame " << i;
  }
  EXPECT_EQ(ball.Object().Parent(), nullptr);
}

TEST_F(BallTest, PlayingDetachesTheBallFromThePaddleAnchor) {
  GameObject& anchor = engine.CreateObject("Anchor");
  anchor.SetPosition({0.5f, -3.0f});
  BallScript& ball = MakeBall({0.5f, -2.6f});
  ball.Object().SetParent(&anchor, true);
  Run(3);
  // The state is still Start, so three frames must not detach the ball.
  EXPECT_EQ(ball.Object().Parent(), &anchor) << "resting on the paddle until play starts";
  ball.StartBall({0.0f, 1.0f});
  SetState(GameState::Playing);
  Run(1);
  EXPECT_EQ(ball.Object().Parent(), nullptr);
  // The ball shares the anchor's x, so its offset from the anchor is 0 in x. Had detaching kept
  // the offset instead of the world position, x would read 0 here and not 0.5.
  EXPECT_NEAR(ball.Object().Position().x, 0.5f, 1e-4f) << "detached where it was";
}

TEST_F(BallTest, FlatPathsGetASteeperVerticalPart) {
  struct Case {
    float vy;
    bool corrected;
    float sign;  // of the corrected vy
  };
  // The limit itself counts as flat: 0.7 is redrawn and 0.71 is kept. The direction of travel
  // survives, so -0.2 comes back negative, and 0, which has none, goes up.
  const Case cases[] = {{0.0f, true, 1.0f},   {0.7f, true, 1.0f},   {-0.7f, true, -1.0f},   {0.3f, true, 1.0f},
                        {-0.2f, true, -1.0f}, {0.71f, false, 1.0f}, {-0.71f, false, -1.0f}, {3.0f, false, 1.0f}};
  // The fixed seed makes the draws the same on each run.
  Random random(7);
  const float speed = 4.5f;
  for (const Case& c : cases) {
    // The new vy is random, so one draw would prove little about its range; fifty are checked for
    // each case.
    for (int draw = 0; draw < 50; ++draw) {
      const Vec2 out = BallScript::CorrectFlatPath({3.0f, c.vy}, speed, random);
      ASSERT_EQ(out.x, 3.0f) << "vx is kept";
      if (!c.corrected) {
        ASSERT_EQ(out.y, c.vy) << "vy " << c.vy << " is steep enough";
        continue;
      }
      // Multiplying by the sign folds the downward cases onto the upward ones, so one range serves
      // both.
      ASSERT_GE(out.y * c.sign, BallScript::MinRedrawVy) << "vy " << c.vy;
      ASSERT_LE(out.y * c.sign, speed) << "vy " << c.vy;
    }
  }
}

TEST_F(BallTest, AHorizontalBallIsTurnedInItsNextStep) {
  struct Case {
    Vec2 velocity;
    float sign;
  };
  const Case cases[] = {{{4.5f, 0.0f}, 1.0f}, {{-4.0f, -0.3f}, -1.0f}};
  for (const Case& c : cases) {
    BallScript& ball = MakeBall({0.0f, 0.0f}, GameState::Playing);
    ball.StartBall({0.0f, 1.0f});
    ball.Body()->SetVelocity(c.velocity);
    Run(1);
    const Vec2 v = Velocity(ball);
    // The speed is restored first and vy redrawn afterwards. For (-4, -0.3), about 4.011 long, vx
    // becomes -0.997 times the speed and stays so. With vy then replaced on its own, the velocity
    // need not be exactly Speed long in this frame.
    EXPECT_NEAR(v.x, c.velocity.Normalized().x * ball.Speed(), 1e-4f);
    EXPECT_GE(v.y * c.sign, BallScript::MinRedrawVy);
    EXPECT_LE(v.y * c.sign, ball.Speed());
    ball.Object().Destroy();
    Run(1);
  }
}

// ---- unbreakable blocks -------------------------------------------------------------------

TEST_F(BallTest, FourUnbreakableHitsInARowRelaunchTheBallAtRandom) {
  // Both unbreakable types must count, so the ball bounces between one of each.
  MakeBlock({0.0f, 1.2f}, BrickType::Block);
  MakeBlock({0.0f, -1.2f}, BrickType::TargetBlock);
  BallScript& ball = MakeBall({0.0f, 0.0f}, GameState::Playing);
  ball.StartBall({0.0f, 1.0f});
  int frames = 0;
  // The frame limit ends the loop if the hits never come; the assertion after it then reports the
  // count that was reached.
  while (ball.countHitBlock < BallScript::RelaunchAfterHits && frames++ < 400) {
    Run(1);
    ASSERT_LT(std::fabs(Velocity(ball).x), 1e-3f) << "bouncing straight between the blocks";
  }
  ASSERT_EQ(ball.countHitBlock, 4);
  // The fourth hit only raises the count. The governor acts on it in the following frame, which is
  // why the path was still straight when the loop ended.
  Run(1);
  // The relaunch has a fixed sideways part of 2, to either side, and a vertical part no larger
  // than the speed. It also starts the count again.
  EXPECT_FLOAT_EQ(std::fabs(Velocity(ball).x), 2.0f);
  EXPECT_LE(std::fabs(Velocity(ball).y), ball.Speed());
  EXPECT_EQ(ball.countHitBlock, 0);
}

TEST_F(BallTest, APaddleContactBetweenBlockHitsStartsTheCountAgain) {
  MakeBlock({0.0f, 1.2f}, BrickType::Block);
  MakeBox("Paddle", {0.0f, -1.2f}, {1.2f, 0.1f});
  BallScript& ball = MakeBall({0.0f, 0.0f}, GameState::Playing);
  ball.StartBall({0.0f, 1.0f});
  int most = 0;
  for (int i = 0; i < 400; ++i) {
    Run(1);
    most = std::max(most, ball.countHitBlock);
    ASSERT_LT(std::fabs(Velocity(ball).x), 1e-3f) << "never relaunched, frame " << i;
  }
  // The block is hit on every round trip, but the paddle contact in between sets the count back to
  // 0, so it never gets to 2. A value of 0 would mean that the block was not hit at all.
  EXPECT_EQ(most, 1);
}

TEST_F(BallTest, AFifthHitOutsidePlayOpensTheBlockForAMoment) {
  // Outside Playing the governor does not relaunch, so the count climbs past four. The blocks
  // are far enough apart that the count is reset before the next hit.
  GameObject& top = MakeBlock({0.0f, 2.0f}, BrickType::Block);
  // Kept by name to show that only the block that took the fifth hit opens.
  GameObject& bottom = MakeBlock({0.0f, -2.0f}, BrickType::Block);
  BallScript& ball = MakeBall({0.0f, 0.0f}, GameState::PreWin);
  ball.StartBall({0.0f, 1.0f});
  int frames = 0;
  while (ball.countHitBlock < BallScript::PassThroughAfterHits && frames++ < 600) Run(1);
  // The ball starts upwards, so hits one, three and five fall on the top block and two and four on
  // the bottom one.
  ASSERT_EQ(ball.countHitBlock, 5);  // the fifth hit is on the top block
  auto* box = top.GetComponent<BoxCollider>();
  EXPECT_FALSE(box->IsTrigger()) << "opens in the next frame";
  Run(1);
  EXPECT_TRUE(box->IsTrigger());
  EXPECT_FALSE(bottom.GetComponent<BoxCollider>()->IsTrigger());
  // Nine frames after the hit, 0.18 s, so the block is still open.
  Run(8);
  EXPECT_TRUE(box->IsTrigger());
  Run(8);  // 0.34 s after the hit
  EXPECT_FALSE(box->IsTrigger()) << "solid again after 0.3 s";
  // The two timers differ: at 0.34 s the block has closed but the count still stands, and by 0.42
  // s the count has been cleared too.
  EXPECT_EQ(ball.countHitBlock, 5);
  Run(4);  // 0.42 s
  EXPECT_EQ(ball.countHitBlock, 0);
}

// The ball's end has to close the block. Otherwise a ball lost within those 0.3 s would leave a
// trigger behind, and later balls would fly through it.
TEST_F(BallTest, AnOpenedBlockClosesWhenTheBallGoes) {
  GameObject& top = MakeBlock({0.0f, 2.0f}, BrickType::Block);
  MakeBlock({0.0f, -2.0f}, BrickType::Block);
  BallScript& ball = MakeBall({0.0f, 0.0f}, GameState::PreWin);
  ball.StartBall({0.0f, 1.0f});
  int frames = 0;
  while (ball.countHitBlock < BallScript::PassThroughAfterHits && frames++ < 600) Run(1);
  // The block opens one frame after the fifth hit, so this frame is needed before the check.
  Run(1);
  ASSERT_TRUE(top.GetComponent<BoxCollider>()->IsTrigger());
  ball.Object().Destroy();  // lost before its 0.3 s were up
  Run(1);
  EXPECT_FALSE(top.GetComponent<BoxCollider>()->IsTrigger());
}

// ---- traps no block hit counts ------------------------------------------------------------

// A straight path up and down: lasers never break and count no block hit, and a vertical
// path is never flat, so only the ball's turns show that it is going nowhere.
TEST_F(BallTest, ABallTurningBackWithoutProgressIsRelaunchedAfterItsTurns) {
  struct Case {
    const char* name;
    const char* aboveTag;  // the box over the ball ("" is the top wall's tag)
    BrickType below;       // the block under it
    bool trapped;
  };
  const Case cases[] = {
      {"top wall over a vertical laser", "", BrickType::VerticalLaser, true},
      {"top wall over a horizontal laser", "", BrickType::HorizontalLaser, true},
      {"paddle over a laser", "Paddle", BrickType::VerticalLaser, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The lower face is at 0.6 and the block's upper face at -0.5625, a short gap, so turns come
    // quickly.
    GameObject& above = MakeBox(c.aboveTag, {0.0f, 0.7f}, {3.0f, 0.2f});
    GameObject& below = MakeBlock({0.0f, -0.7f}, c.below);
    BallScript& ball = MakeBall({0.0f, 0.0f}, GameState::Playing);
    ball.StartBall({0.0f, 1.0f});
    int frames = 0, most = 0;
    // A sideways velocity is the sign of a relaunch, since the path is vertical until then. The
    // limit of 1500 frames is 30 s.
    while (std::fabs(Velocity(ball).x) < 1e-3f && frames++ < 1500) {
      ASSERT_EQ(ball.countHitBlock, 0);
      most = std::max(most, ball.TurnsWithoutProgress());
      Run(1);
    }
    if (c.trapped) {
      // The relaunch leaves this count as it is, so the ball is seen to go exactly at TrapTurns,
      // neither earlier nor later.
      EXPECT_EQ(ball.TurnsWithoutProgress(), BallScript::TrapTurns);
      EXPECT_FLOAT_EQ(std::fabs(Velocity(ball).x), 2.0f) << "the random relaunch";
    } else {
      // The counter passes 1500 only when the limit ends the loop. A relaunch ends it through the
      // velocity, with frames at 1500 at the most.
      EXPECT_GT(frames, 1500) << "never relaunched";
      EXPECT_LE(most, 1) << "every paddle contact starts the count again";
    }
    for (GameObject* o : {&above, &below, &ball.Object()}) o->Destroy();
    Run(1);
  }
}

// Contacts that break or wear a brick are progress too: a ball between the top wall and a
// stack of gold bricks turns back far more often than a trap allows and is never relaunched.
TEST_F(BallTest, BreakingAndWearingBricksStartTheTurnsAgain) {
  // Brick contacts are carried out by the handler given to the level controller, so it and the
  // effects must be in place before the ball flies.
  GameFxController::Create(engine, Services());
  Services().BindSingle<HandleBallCollider>();
  gm->SetBallColliderHandler(&Services().Resolve<HandleBallCollider>());
  GameObject& board = engine.CreateObject("Board");
  constexpr int Stack = 8;  // 4 contacts each: three wear it, the fourth breaks it
  for (int i = 0; i < Stack; ++i) {
    // The centres run from y = 0.5 down to 0.5 - 0.3 * 7 = -1.6. The bricks are 0.275 high, which
    // leaves 0.025 between neighbours.
    GameObject& brick =
        BrickFactory::Create(BrickTemplate::Brick, Services(), board, {0.0f, 0.5f - 0.3f * i}, {0.55f, 0.275f});
    brick.GetComponent<BlockBase>()->SetCurrentBrickType(BrickType::Gold);
  }
  // No level has loaded these bricks, so the number is set by hand. It must match the stack,
  // because the loop below ends when it reaches 0.
  gm->bricksNumber = Stack;
  // The empty tag marks the top wall, whose contacts are no progress. Its lower face is at 1.5 and
  // the first brick's top at 0.6375, with the ball starting between them.
  MakeBox("", {0.0f, 1.6f}, {3.0f, 0.2f});
  BallScript& ball = MakeBall({0.0f, 1.0f}, GameState::Playing);
  ball.StartBall({0.0f, 1.0f});
  int most = 0;
  for (int i = 0; i < 3000 && gm->bricksNumber > 0; ++i) {
    Run(1);
    most = std::max(most, ball.TurnsWithoutProgress());
    // A relaunch would show as a sideways velocity. Clearing the stack takes 8 * 4 = 32 brick
    // contacts, so a count that missed them would reach the trap's limit long before the end.
    ASSERT_LT(std::fabs(Velocity(ball).x), 1e-3f) << "relaunched, frame " << i;
  }
  EXPECT_EQ(gm->bricksNumber, 0);
  // A trip has one turn at the wall and one at a brick, and the brick contact starts the count
  // again.
  EXPECT_LE(most, 2);
}

// Blocks closed all round the ball: every relaunch stays inside, so at twice the trap's
// turns the blocks it touches let it out, and they are solid again after it.
TEST_F(BallTest, ABallClosedInByBlocksIsLetOut) {
  // The bars are 2.2 long and centred 1 from the middle, so they reach 1.1 and overlap at the
  // corners. No gap is left, and the ball can leave only through a bar.
  std::vector<GameObject*> walls;
  for (auto [centre, size] : {std::pair{Vec2{0.0f, 1.0f}, Vec2{2.2f, 0.2f}},
                              {Vec2{0.0f, -1.0f}, Vec2{2.2f, 0.2f}},
                              {Vec2{-1.0f, 0.0f}, Vec2{0.2f, 2.2f}},
                              {Vec2{1.0f, 0.0f}, Vec2{0.2f, 2.2f}}}) {
    GameObject& wall = MakeBox("Brick", centre, size);
    wall.AddComponent<BlockBase>().SetCurrentBrickType(BrickType::Block);
    walls.push_back(&wall);
  }
  BallScript& ball = MakeBall({0.0f, 0.0f}, GameState::Playing);
  ball.StartBall({0.3f, 1.0f});
  // The limit is the bars' centre line: a ball bouncing off an inner face at 0.9 still counts as
  // inside, and it is out once its centre is halfway through a bar.
  auto inside = [&] {
    const Vec2 p = ball.Object().Position();
    return std::fabs(p.x) < 1.0f && std::fabs(p.y) < 1.0f;
  };
  // Capturing starts before the loop, because the message is logged while the ball is still closed
  // in.
  Log::ScopedCapture capture;
  int frames = 0;
  while (inside() && frames++ < 6000) Run(1);  // two minutes of play at the most
  ASSERT_FALSE(inside());
  // Being outside is not enough: the message shows that the ball was let through and did not slip
  // out some other way.
  EXPECT_TRUE(capture.Contains("the blocks it touches let it through"));
  // 0.4 s, time for the opened blocks to become solid again.
  Run(20);
  for (GameObject* wall : walls) EXPECT_FALSE(wall->GetComponent<BoxCollider>()->IsTrigger());
}

// ---- paddle and walls ---------------------------------------------------------------------

class BallOnPaddleTest : public BallTest {
 protected:
  // The two limit objects stand 2.8 to either side, at the paddle's height, and exist before the
  // paddle because Create takes them.
  BallOnPaddleTest() {
    GameObject& left = engine.CreateObject("LeftLimit");
    left.SetPosition({-2.8f, -4.0f});
    GameObject& right = engine.CreateObject("RightLimit");
    right.SetPosition({2.8f, -4.0f});
    paddle = &PaddleScript::Create(engine, Services(), {0.0f, -4.0f}, left, right, "art/level/paddle_0.svg");
  }
  // Drops the ball onto the paddle at x and runs until the paddle reports the contact.
  void DropOnto(BallScript& ball, float x) {
    // Placed 0.8 above the paddle's centre and sent straight down, so x at the contact is the x
    // asked for.
    ball.Object().SetPosition({x, -3.2f});
    ball.Body()->SetVelocity({0.0f, -ball.Speed()});
    // Compared with the number before the drop, so the helper can be used more than once in a
    // test. The loop stops in the frame of the contact, when the velocity is the one the paddle
    // has just given.
    const int hits = gm->PaddleHits;
    for (int i = 0; i < 100 && gm->PaddleHits == hits; ++i) Run(1);
    // A failed ASSERT leaves only this helper; the calling test carries on with its own checks.
    ASSERT_EQ(gm->PaddleHits, hits + 1);
  }
  PaddleScript* paddle = nullptr;
};

TEST_F(BallOnPaddleTest, WhereTheBallMeetsThePaddleSetsItsAngleAndItSpeedsUpToTheCap) {
  BallScript& ball = MakeBall({0.4f, -3.2f}, GameState::Playing);
  ball.StartBall({0.0f, 1.0f});
  // Just under the cap of 5.5, so one contact still raises the speed, by 0.12 to 5.57. The cap
  // decides whether to add and does not trim the result.
  ball.SetSpeed(5.45f);
  DropOnto(ball, 0.4f);
  // The ball leaves along the line from the paddle's centre to its own, still at 5.45: the raise
  // counts from after this bounce.
  const Vec2 expected = (ball.Object().Position() - paddle->Object().Position()).Normalized() * 5.45f;
  EXPECT_TRUE(NearlyEqual(Velocity(ball), expected, 1e-4f));
  EXPECT_GT(Velocity(ball).x, 1.0f) << "right of centre: off to the right";
  EXPECT_NEAR(ball.Speed(), 5.57f, 1e-5f);
  EXPECT_EQ(ball.countHitBlock, 0);

  // The second drop meets the paddle left of its centre, and the speed is now over the cap, so
  // only the direction changes.
  DropOnto(ball, -0.1f);
  EXPECT_NEAR(ball.Speed(), 5.57f, 1e-5f) << "already above the cap of 5.5";
  EXPECT_LT(Velocity(ball).x, 0.0f);
}

TEST_F(BallOnPaddleTest, APaddleContactClearsTheUnbreakableCount) {
  BallScript& ball = MakeBall({0.0f, -3.2f}, GameState::Playing);
  ball.StartBall({0.0f, 1.0f});
  // One short of the four that bring a relaunch.
  ball.countHitBlock = 3;
  DropOnto(ball, 0.0f);
  EXPECT_EQ(ball.countHitBlock, 0);
}

TEST_F(BallTest, WallsPushTheBallAwayOnlyWhilePlaying) {
  struct Case {
    const char* tag;
    GameState state;
    float push;  // added to the bounced vx before the speed multiplies it; 0: none
  };
  // Outside Playing the walls only mirror vx, which the two cases without a push check.
  const Case cases[] = {
      {"WallRight", GameState::Playing, -0.1f},
      {"WallLeft", GameState::Playing, 0.1f},
      {"WallRight", GameState::PreWin, 0.0f},
      {"WallLeft", GameState::Won, 0.0f},
  };
  for (const Case& c : cases) {
    const float side = std::string_view(c.tag) == "WallRight" ? 1.0f : -1.0f;
    GameObject& wall = MakeBox(c.tag, {side * 1.5f, 0.0f}, {0.2f, 10.0f});
    BallScript& ball = MakeBall({0.0f, 0.0f}, c.state);
    // Aimed at the wall under test and partly upwards, so the bounce has a vx to flip and a vy to
    // keep.
    ball.StartBall({side * 3.0f, 2.0f});
    const Vec2 before = Velocity(ball);
    int frames = 0;
    while (Velocity(ball).x * side > 0.0f && frames++ < 100) Run(1);
    const Vec2 bounced{-before.x, before.y};
    // With a speed of 4.5, for example, the bounce off the right wall gives about (-3.74, 2.50).
    // The push makes vx -3.84, and the speed multiplies both parts to about (-17.3, 11.2). This is
    // read in the frame of the contact, before the governor brings the length back.
    const Vec2 expected = c.push == 0.0f ? bounced : Vec2{bounced.x + c.push, bounced.y} * ball.Speed();
    EXPECT_TRUE(NearlyEqual(Velocity(ball), expected, 2e-3f))
        << c.tag << " state " << static_cast<int>(c.state) << ": (" << Velocity(ball).x << ", " << Velocity(ball).y
        << ")";
    ball.Object().Destroy();
    wall.Destroy();
    Run(1);
  }
}

// ---- pause --------------------------------------------------------------------------------

TEST_F(BallTest, PauseHoldsTheBallWhereItWasAndPlayResumesItsVelocity) {
  BallScript& ball = MakeBall({0.0f, 0.0f}, GameState::Playing);
  ball.StartBall({2.0f, 3.0f});
  // Five frames take the ball away from the origin, so a held position can't be mistaken for a
  // reset one.
  Run(5);
  const Vec2 velocity = Velocity(ball);
  const Vec2 position = ball.Object().Position();

  SetState(GameState::Pause);
  for (int i = 0; i < 30; ++i) {
    Run(1);
    ASSERT_EQ(ball.Object().Position(), position) << "frame " << i;
  }
  // During a pause this member holds the position, whatever its name says. It is zero again once
  // play resumes.
  EXPECT_EQ(ball.velocityTemp, position);

  SetState(GameState::Playing);
  Run(1);
  EXPECT_TRUE(NearlyEqual(Velocity(ball), velocity, 1e-4f));
  // The first frame of play moves the ball by one step only; the 30 paused frames are not made up
  // for.
  EXPECT_TRUE(NearlyEqual(ball.Object().Position(), position + velocity * Dt, 1e-4f));
  EXPECT_EQ(ball.velocityTemp, Vec2{});
}

TEST_F(BallTest, ABallWaitingOnThePaddleStaysAtRestThroughAPause) {
  BallScript& ball = MakeBall({0.0f, -3.5f}, GameState::Start);
  // The pause begins and ends while the ball has no velocity, so there is nothing to resume.
  SetState(GameState::Pause);
  Run(10);
  SetState(GameState::Start);
  Run(1);
  ball.StartBall({0.0f, 1.0f});  // the launch after the pause is not undone by it
  SetState(GameState::Playing);
  Run(1);
  // If the pause still had a velocity of zero to give back, the first Playing frame would stop the
  // ball here.
  EXPECT_TRUE(NearlyEqual(Velocity(ball), {0.0f, ball.Speed()}, 1e-4f));
}

// ---- speed settings, relaunch, flame ------------------------------------------------------

TEST_F(BallTest, LevelOneAndWeakPlayersGetASlowerBall) {
  // The speed depends on the level at the time a ball is made, so the number is set before each
  // MakeBall.
  levels->LevelNumber = 1;
  BallScript& first = MakeBall({0.0f, 0.0f});
  EXPECT_FLOAT_EQ(first.Speed(), 3.6f);
  levels->LevelNumber = 2;
  BallScript& second = MakeBall({1.0f, 0.0f});
  EXPECT_FLOAT_EQ(second.Speed(), BallScript::DefaultSpeed);
  // This lowers the maximum along with the speed, so paddle contacts can't bring the ball back up
  // to the usual cap of 5.5.
  second.SetMinSpeed();
  EXPECT_FLOAT_EQ(second.Speed(), 3.6f);
  EXPECT_FLOAT_EQ(second.MaxSpeed(), 4.8f);
}

TEST_F(BallTest, DelayedRandomRelaunchComesAfterATenthOfASecond) {
  BallScript& ball = MakeBall({0.0f, 0.0f});
  ball.DelayStartRandom();
  // 0.08 s, still short of the delay; the two frames below take it to 0.12 s.
  Run(4);
  EXPECT_EQ(Velocity(ball), Vec2{});
  Run(2);
  EXPECT_FLOAT_EQ(std::fabs(Velocity(ball).x), 2.0f);
  EXPECT_LE(std::fabs(Velocity(ball).y), ball.Speed());
  // A waiting ball's collider is off, so the relaunch has to switch it on just as StartBall does,
  // or the ball would fly through everything.
  EXPECT_TRUE(ball.CircleShape()->Enabled());
  ball.StopBall();
  EXPECT_EQ(Velocity(ball), Vec2{});
}

TEST_F(BallTest, FactoryBuildsABouncyBulletOnTheBallLayer) {
  GameObject& object = BallFactory::CreateBall(engine, Services(), 2, {0.0f, 1.0f});
  EXPECT_EQ(object.Tag, "Ball");
  EXPECT_EQ(object.Layer, engine.Physics().LayerFromName("Ball"));
  EXPECT_EQ(object.GetComponent<SpriteRenderer>()->Image, "art/level/ball_2.svg");
  const Rigidbody* body = object.GetComponent<Rigidbody>();
  EXPECT_EQ(body->Type(), Rigidbody::BodyType::Dynamic);
  // A bullet gets continuous collision in Box2D, so a fast ball doesn't skip past a thin collider
  // between two steps.
  EXPECT_TRUE(body->IsBullet());
  EXPECT_TRUE(body->FixedRotation());
  EXPECT_EQ(body->GravityScale(), 0.0f);
  const CircleCollider* circle = object.GetComponent<CircleCollider>();
  EXPECT_NEAR(circle->WorldRadius(), BallFactory::Radius, 1e-6f);
  // Full restitution, no friction and no gravity together mean that a bounce turns the ball
  // without taking speed from it.
  EXPECT_EQ(circle->Restitution(), 1.0f);
  EXPECT_EQ(circle->Friction(), 0.0f);
  // Box2D gives no bounce to a contact whose approach is slower than this threshold. A low value
  // lets a ball that meets a wall at a shallow angle bounce too.
  EXPECT_FLOAT_EQ(circle->RestitutionThreshold(), 0.1f);
  EXPECT_FALSE(circle->Enabled());

  Log::ScopedCapture capture;
  // An unknown set is logged and falls back to set 0, so the caller still gets a complete ball.
  GameObject& fallback = BallFactory::CreateBall(engine, Services(), 42, {1.0f, 1.0f});
  EXPECT_TRUE(capture.Contains("Paddle set not found 42"));
  EXPECT_EQ(fallback.GetComponent<SpriteRenderer>()->Image, "art/level/ball_0.svg");
}

TEST_F(BallTest, TheFlameShowsInFireModeAndStaysUpright) {
  BallScript& ball = MakeBall({0.0f, 0.0f});
  GameObject* flame = ball.Flame();
  ASSERT_NE(flame, nullptr);
  EXPECT_FALSE(ball.FireBallShown());
  ball.SetFireBall(true);
  EXPECT_TRUE(flame->ActiveInHierarchy());
  ball.Object().SetRotation(40.0f);
  // The flame is set upright during a frame, so the turn of 40 degrees shows as undone only after
  // one has run.
  Run(1);
  EXPECT_NEAR(flame->Rotation(), 0.0f, 1e-4f);

  auto* sprite = flame->GetComponent<SpriteRenderer>();
  const int order = sprite->SortingOrder();
  EXPECT_LT(order, ball.Object().GetComponent<SpriteRenderer>()->SortingOrder()) << "behind the ball";
  ball.MoveFireBehindBall();
  EXPECT_EQ(sprite->SortingOrder(), order + 2);
  ball.SetFireBall(false);
  EXPECT_FALSE(ball.FireBallShown());
}

TEST_F(BallTest, TheTrailFollowsBehindAMovingBall) {
  // Under PreWin the governor doesn't step in, and the path stays vertical, so the trail must lie
  // straight below the ball.
  BallScript& ball = MakeBall({0.0f, -2.0f}, GameState::PreWin);
  ball.StartBall({0.0f, 1.0f});
  Run(12);
  // The comparison starts at the ball and moves down with each glow, so the children must come in
  // order from nearest to furthest.
  float previous = ball.Object().Position().y;
  int ghosts = 0;
  for (GameObject* child : ball.Object().Children()) {
    if (child->Name != "Trail") continue;
    ++ghosts;
    EXPECT_NEAR(child->Position().x, 0.0f, 1e-5f);
    EXPECT_LT(child->Position().y, previous) << "each glow further back along the path";
    previous = child->Position().y;
  }
  // Without this count the loop would also pass on a ball that had no trail at all.
  EXPECT_EQ(ghosts, BallFactory::TrailLength);
}

// ---- the level controller and the safe area -----------------------------------------------

TEST_F(BallTest, WhatTheBallTouchesGoesToTheLevelController) {
  // Solid: the brick breaks and the ball bounces back. Trigger: it breaks and the ball flies on.
  GameFxController::Create(engine, Services());
  // The handler is bound and handed to the level controller first, as contacts with bricks are
  // passed on through it.
  Services().BindSingle<HandleBallCollider>();
  gm->SetBallColliderHandler(&Services().Resolve<HandleBallCollider>());
  GameObject& board = engine.CreateObject("Board");
  for (bool trigger : {false, true}) {
    GameObject& brick = BrickFactory::Create(BrickTemplate::Brick, Services(), board, {0.0f, 1.5f}, {0.55f, 0.275f});
    brick.GetComponent<BlockBase>()->SetCurrentBrickType(BrickType::Blue);
    // One brick by hand, so the number falling to 0 is the sign that it broke, and the loop stops
    // in that frame.
    gm->bricksNumber = 1;
    BallScript& ball = MakeBall({0.0f, 0.0f}, GameState::Playing);
    ball.StartBall({0.0f, 1.0f});
    ball.TriggerForSec(trigger);
    for (int i = 0; i < 60 && gm->bricksNumber == 1; ++i) Run(1);
    EXPECT_EQ(gm->bricksNumber, 0) << (trigger ? "trigger" : "solid");
    // The ball goes up to the brick. A solid hit sends it back with vy below 0, while a trigger
    // breaks the brick and leaves vy upwards.
    EXPECT_EQ(Velocity(ball).y < 0.0f, !trigger) << (trigger ? "trigger" : "solid");
    ball.Object().Destroy();
    brick.Destroy();
    Run(1);
  }
}

TEST_F(BallTest, ABallOutOfTheFieldComesBackToTheCentreWithItsVelocity) {
  BallSafeArea::Create(engine, camera, 0.24f);
  // PreWin keeps the governor from rescaling (3, 1), which is about 3.16 long, so the same
  // velocity can be expected at the end.
  BallScript& ball = MakeBall({2.0f, 0.5f}, GameState::PreWin);
  ball.StartBall({0.0f, 1.0f});
  ball.Body()->SetVelocity({3.0f, 1.0f});
  Log::ScopedCapture capture;
  // The loop stops in the frame that logs the return. One more step would move the ball 0.06 in x,
  // and it would no longer be exactly at the centre.
  for (int i = 0; i < 60 && !capture.Contains("Ball out of screen"); ++i) Run(1);
  ASSERT_TRUE(capture.Contains("Ball out of screen"));
  EXPECT_EQ(ball.Object().Position(), Vec2{});
  EXPECT_TRUE(NearlyEqual(Velocity(ball), {3.0f, 1.0f}, 1e-4f));
}

}  // namespace
}  // namespace bw
