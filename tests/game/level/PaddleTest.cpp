// The paddle on the real engine: steering by a held pointer through the real Input and
// InputDetect, the clamp, aiming, the three sizes, and contacts handed to the level controller
// (a real GameManager on an inactive object: no level starts, each test sets the state).

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/BoxCollider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Lifetime.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Rigidbody.h"
#include "engine/SignalBus.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/level/AimBallController.h"
#include "game/level/GameManager.h"
#include "game/level/GameStateController.h"
#include "game/level/IBonusManager.h"
#include "game/level/InputDetect.h"
#include "game/level/LevelHarness.h"
#include "game/level/LevelsManager.h"
#include "game/level/PaddleScript.h"
#include "platform/SqliteKeyValueStore.h"
#include "platform/StoreTestFolder.h"

namespace bw {
namespace {

// Plays a paddle frame by frame and checks where it ends up. A test queues pointer, key or pad
// events, and they take effect only when Run advances the engine; the paddle then moves according
// to the game state, and X() reads the result. State and position are set directly between frames,
// bypassing the input path. A held key or pointer stays held until its release is queued and a
// frame has run, so several tests rely on a press made many frames earlier.
constexpr float Dt = GameTime::FixedDeltaTime;
// The paddle's centre stops half a collider short of this: at 2.8 - 0.6 = 2.2 for the regular size
// and 2.8 - 1.3 = 1.5 for the extra large one.
constexpr float Limit = 2.8f;  // the limits' x: the paddle's collider stays within +-Limit

class PaddleTest : public ::testing::Test {
 protected:
  PaddleTest() {
    gm = &harness.BareLevel();  // the paddle is handed its rules
    gm->CurrentGameState = GameState::Playing;

    // InputDetect is created and bound before the paddle, which is built from the same services.
    auto& detect = engine.CreateObject("InputDetect").AddInjectedComponent<InputDetect>(Services());
    Services().BindInstance<InputDetect>(detect);
    GameObject& left = engine.CreateObject("LeftLimit");
    left.SetPosition({-Limit, -4.0f});
    GameObject& right = engine.CreateObject("RightLimit");
    right.SetPosition({Limit, -4.0f});
    paddle = &PaddleScript::Create(engine, Services(), {0.0f, -4.0f}, left, right, "art/level/paddle_0.svg");
    Run(1);  // the paddle's first frame
  }

  Container& Services() { return engine.CurrentScene().Services(); }
  void Run(int frames) {
    // Each frame advances by the same fixed step, so a number of frames is an exact time and the
    // expected distances can be computed from it.
    for (int i = 0; i < frames; ++i) engine.Frame(Dt);
  }
  // The event carries screen coordinates, so the world x goes through the camera and back. The
  // height of 0 is well above the paddle's row at -4.
  void Pointer(PointerPhase phase, float worldX) { input.QueuePointer(phase, camera.WorldToScreen({worldX, 0.0f})); }
  float X() const { return paddle->Object().Position().x; }
  // Nothing clamps the position here, so a test can put the paddle outside the limits and see what
  // the next frame does.
  void PlaceAt(float x) { paddle->Object().SetPosition({x, -4.0f}); }

  // The references below are initialised from the harness, so it must stay declared before them.
  LevelHarness harness;  // no level scene loaded: the paddle is made by the fixture
  Engine& engine = harness.GetEngine();
  Camera& camera = harness.MainCamera();
  Input& input = harness.GetInput();
  GameManager* gm = nullptr;
  PaddleScript* paddle = nullptr;
};

TEST_F(PaddleTest, FollowsAHeldPointerAThirdOfTheWayEachFrame) {
  Pointer(PointerPhase::Down, 1.5f);
  Run(1);
  // Each frame covers 35% of the remaining distance: from 0 towards 1.5 gives 0.525, then 0.525 +
  // 0.35 * 0.975 = 0.866. Turning back to -1.0 starts from there and gives about 0.213.
  EXPECT_NEAR(X(), 0.35f * 1.5f, 1e-4f);
  Run(1);
  const float second = 0.525f + 0.35f * (1.5f - 0.525f);
  EXPECT_NEAR(X(), second, 1e-4f);
  Pointer(PointerPhase::Move, -1.0f);  // dragging back
  Run(1);
  EXPECT_NEAR(X(), second + 0.35f * (-1.0f - second), 1e-4f);
  EXPECT_EQ(paddle->Object().Position().y, -4.0f) << "the height never changes";
}

TEST_F(PaddleTest, WithoutAFingerItNeitherMovesNorIsClamped) {
  Pointer(PointerPhase::Down, 1.5f);
  Run(2);
  Pointer(PointerPhase::Up, 1.5f);
  Run(1);
  const float released = X();
  Run(5);
  EXPECT_EQ(X(), released);
  Pointer(PointerPhase::Move, -2.0f);  // a mouse hovering over the field is no finger
  Run(3);
  EXPECT_EQ(X(), released);
  // 5.0 lies beyond the limit of 2.8, yet the paddle stays there: with no finger down, the clamp
  // does not run either.
  PlaceAt(5.0f);
  Run(3);
  EXPECT_EQ(X(), 5.0f);
}

TEST_F(PaddleTest, TheDesktopMouseSteersDirectlyWithOrWithoutAPress) {
  // The source is named here, while the Pointer helper leaves it at its default, with which the
  // paddle needs a press and trails behind.
  input.QueuePointer(PointerPhase::Move, camera.WorldToScreen({1.5f, 0.0f}), PointerSource::Mouse);
  Run(1);
  EXPECT_NEAR(X(), 1.5f, 1e-3f) << "a hovering mouse: no press, no trailing";
  Run(3);
  EXPECT_NEAR(X(), 1.5f, 1e-3f);
  PlaceAt(0.0f);
  Run(2);
  EXPECT_EQ(X(), 0.0f) << "a mouse that stays still leaves the keys (or nothing) in charge";
  // Both events fall into one frame, and the paddle ends at the later position, -2.0, not at the
  // press.
  input.QueuePointer(PointerPhase::Down, camera.WorldToScreen({-1.0f, 0.0f}), PointerSource::Mouse);
  input.QueuePointer(PointerPhase::Move, camera.WorldToScreen({-2.0f, 0.0f}), PointerSource::Mouse);
  Run(1);
  EXPECT_NEAR(X(), -2.0f, 1e-3f) << "dragging with the button held is as direct";
  input.QueuePointer(PointerPhase::Move, camera.WorldToScreen({9.0f, 0.0f}), PointerSource::Mouse);
  Run(1);
  EXPECT_NEAR(X(), Limit - 0.6f, 1e-3f) << "and clamped";
}

TEST_F(PaddleTest, KeysDpadAndStickCrossTheFieldInSixTenthsOfASecond) {
  // The speed is based on the full 5.6 between the limits, not on the 4.4 the centre of a regular
  // paddle can travel.
  const float speed = 2.0f * Limit / PaddleScript::KeysCrossingSeconds;  // the field between the limits
  // Hold presses or releases one control, so the same loop can test them all. The stick's tilt is
  // not passed on one to one: 0.6 gives half speed.
  const struct {
    const char* Name;
    std::function<void(bool)> Hold;
    float Direction;
  } cases[] = {
      {"Right", [this](bool on) { input.QueueKey(Key::Right, on); }, 1.0f},
      {"A", [this](bool on) { input.QueueKey(Key::A, on); }, -1.0f},
      {"d-pad left", [this](bool on) { input.QueuePadButton(PadButton::DpadLeft, on); }, -1.0f},
      {"stick half tilted right",
       [this](bool on) {
         input.QueuePadStick({on ? 0.6f : 0.0f, 0.0f});
       },
       0.5f},
  };
  for (const auto& c : cases) {
    PlaceAt(0.0f);
    c.Hold(true);
    // Ten frames must end short of the clamp at 2.2, or the distance would no longer show the
    // speed.
    Run(10);  // the first frame dispatches the key before the paddle moves
    EXPECT_NEAR(X(), c.Direction * speed * 10 * Dt, 1e-3f) << c.Name;
    c.Hold(false);
    // The release is dispatched in this frame, so the resting position is read only after it.
    Run(1);
    const float released = X();
    Run(3);
    EXPECT_EQ(X(), released) << c.Name << ": it stops with the key";
  }
  input.QueueKey(Key::Right, true);
  Run(60);
  EXPECT_NEAR(X(), Limit - 0.6f, 1e-3f) << "held long: at the right limit";
  input.QueueKey(Key::Right, false);
  gm->CurrentGameState = GameState::Pause;
  PlaceAt(0.0f);
  input.QueueKey(Key::Left, true);
  Run(5);
  EXPECT_EQ(X(), 0.0f) << "paused: the keys do not steer";
  input.QueueKey(Key::Left, false);
  Run(1);
}

TEST_F(PaddleTest, WhileAimingTheKeysTurnTheAimAndThePaddleStays) {
  gm->CurrentGameState = GameState::Start;
  input.QueueKey(Key::Tab, true);  // a keyboard player, who has never moved the mouse
  input.QueueKey(Key::Tab, false);
  Run(1);
  paddle->ActiveAimBall(true);
  Run(1);
  // No mouse or touch event is queued in this test: the keys move the pointer position itself,
  // which is why the aim can be read back from Input.
  const Vec2 up = camera.ScreenToWorld(input.PointerPosition());
  EXPECT_NEAR(up.x, 0.0f, 1e-2f) << "the aim starts straight up";
  EXPECT_NEAR(up.y, -4.0f + PaddleScript::KeysAimHeight, 1e-2f);
  input.QueueKey(Key::Right, true);
  Run(26);  // each frame moves the aim point for the next one: 25 moves by now
  const Vec2 turned = camera.ScreenToWorld(input.PointerPosition());
  EXPECT_NEAR(turned.x, PaddleScript::KeysAimSweep * 25 * Dt, 1e-2f);
  EXPECT_EQ(X(), 0.0f) << "the paddle stays locked in the middle";
  // Far more frames than the sweep needs, so the aim point must stop at its reach instead of
  // running on.
  Run(100);
  EXPECT_NEAR(camera.ScreenToWorld(input.PointerPosition()).x, PaddleScript::KeysAimReach, 1e-2f)
      << "as far as it goes";
  input.QueueKey(Key::Right, false);
  Run(1);
}

TEST_F(PaddleTest, SteersOnlyInStartPlayingAndPreWinButIsAlwaysClamped) {
  struct Case {
    GameState state;
    bool steers;
  };
  const Case cases[] = {{GameState::Start, true},  {GameState::Playing, true},  {GameState::PreWin, true},
                        {GameState::Pause, false}, {GameState::Lose, false},    {GameState::Won, false},
                        {GameState::Again, false}, {GameState::PreStart, false}};
  // The press is held through the whole loop, because the clamp does not run without one.
  Pointer(PointerPhase::Down, -1.0f);
  for (const Case& c : cases) {
    gm->CurrentGameState = c.state;
    PlaceAt(1.0f);
    Run(1);
    // Where steering is allowed, one frame goes from 1.0 to 1.0 + 0.35 * -2.0 = 0.3; elsewhere the
    // paddle stays at 1.0.
    EXPECT_NEAR(X(), c.steers ? 1.0f + 0.35f * (-1.0f - 1.0f) : 1.0f, 1e-4f) << static_cast<int>(c.state);
    // The start is far enough out to need the clamp even after steering: 5.0 + 0.35 * -6.0 = 2.9,
    // still beyond 2.2.
    PlaceAt(5.0f);
    Run(1);
    EXPECT_NEAR(X(), Limit - 0.6f, 1e-4f) << "clamped in state " << static_cast<int>(c.state);
  }
}

TEST_F(PaddleTest, AWiderPaddleIsPushedBackInsideTheLimits) {
  // The pointer is outside the limits, so without the clamp the paddle would settle near 4.0.
  Pointer(PointerPhase::Down, 4.0f);
  Run(30);
  EXPECT_NEAR(X(), Limit - 0.6f, 1e-4f);
  paddle->PaddleExtraLarge();
  // A single frame takes the centre from 2.2 to 1.5, because the clamp uses the collider's new
  // width and not the picture's.
  Run(1);
  EXPECT_NEAR(X(), Limit - 1.3f, 1e-4f) << "the collider is wider at once";
}

TEST_F(PaddleTest, AimingCentresAndLocksThePaddleUntilItIsSwitchedOff) {
  AimBallController* aim = paddle->AimController();
  ASSERT_NE(aim, nullptr);
  gm->CurrentGameState = GameState::Start;
  Pointer(PointerPhase::Down, 2.0f);
  Run(10);
  // Makes sure the paddle is well off centre, so that the 0 expected below comes from aiming.
  ASSERT_GT(X(), 1.0f);
  paddle->ActiveAimBall(true);
  // No frame has run since the call, so ActiveAimBall itself must centre the paddle.
  EXPECT_EQ(X(), 0.0f);
  EXPECT_TRUE(paddle->AimIsActive);
  EXPECT_TRUE(aim->AimActive());
  // All three states allow steering and the pointer is held at -2.0, so only the lock keeps the
  // paddle at 0.
  for (GameState state : {GameState::Start, GameState::Playing, GameState::PreWin}) {
    gm->CurrentGameState = state;
    Pointer(PointerPhase::Move, -2.0f);
    Run(5);
    EXPECT_EQ(X(), 0.0f) << static_cast<int>(state);
  }
  EXPECT_FALSE(aim->AimActive()) << "the arrow goes once play starts";
  EXPECT_TRUE(paddle->AimIsActive) << "the paddle stays locked";

  gm->CurrentGameState = GameState::Playing;
  paddle->ActiveAimBall(false);
  Run(1);
  // The pointer is still held at -2.0, so the first free frame moves the paddle to -0.7.
  EXPECT_NEAR(X(), 0.35f * -2.0f, 1e-4f);
}

TEST_F(PaddleTest, SizesStepFromRegularToLargeToExtraLargeAndBack) {
  GameObject& visual = *paddle->Visual();
  BoxCollider& box = *paddle->PaddleCollider();
  // The comparison is exact, so a size change must end on the configured values and not merely
  // close to them.
  auto expectSize = [&](Vec2 scale, Vec2 collider, const char* what) {
    EXPECT_EQ(visual.LocalScale(), scale) << what;
    EXPECT_EQ(box.Size(), collider) << what;
  };
  expectSize(paddle->paddleRegularSize, paddle->colliderRegularSize, "at start");

  paddle->PaddleLarge(0.8f);
  EXPECT_EQ(box.Size(), paddle->colliderLargeSize) << "the collider changes at once";
  // The frames must outlast the 0.8 passed as the growing time, since the picture's scale gets
  // there gradually.
  Run(45);
  expectSize(paddle->paddleLargeSize, paddle->colliderLargeSize, "large");

  // The capture starts after the first request, so the message can come only from the second one.
  Log::ScopedCapture capture;
  paddle->PaddleLarge(0.8f);  // a second large request
  EXPECT_TRUE(capture.Contains("PaddleLarge xxxxx"));
  Run(45);
  expectSize(paddle->paddleXLargeSize, paddle->colliderXLargeSize, "extra large");

  paddle->PaddleRegular();
  Run(35);
  expectSize(paddle->paddleRegularSize, paddle->colliderRegularSize, "regular again");

  paddle->PaddleLarge(0.0f);  // the weak-player help: at once
  expectSize(paddle->paddleLargeSize, paddle->colliderLargeSize, "large at once");

  // Back to regular first, because a request on a large paddle would go straight to extra large.
  paddle->PaddleRegular();
  Run(35);
  paddle->PaddleLarge(0.8f);
  // Too few frames to finish growing. The next request must still count this paddle as large,
  // whatever its picture's scale is at that moment.
  Run(10);
  paddle->PaddleLarge(0.8f);  // still growing: goes on to extra large
  Run(45);
  expectSize(paddle->paddleXLargeSize, paddle->colliderXLargeSize, "extra large from a growing paddle");
}

TEST_F(PaddleTest, WhatTouchesThePaddleGoesToTheLevelController) {
  // A falling "Star" bonus, once solid and once a trigger: the level scores it either way.
  int expected = 0;
  for (bool trigger : {false, true}) {
    GameObject& star = engine.CreateObject("Star");
    star.Tag = "Star";
    star.SetPosition({0.2f, -3.3f});
    auto& body = star.AddComponent<Rigidbody>(Rigidbody::BodyType::Dynamic);
    // Without gravity the star moves only by the velocity set below.
    body.SetGravityScale(0.0f);
    star.AddComponent<BoxCollider>(Vec2{0.3f, 0.3f}).SetTrigger(trigger);
    // The level may destroy the star on contact; this reference then yields null instead of
    // dangling.
    const Ref<GameObject> alive(&star);
    Run(1);
    body.SetVelocity({0.0f, -3.0f});
    expected += 100;
    // Stops at the first score, with 30 frames as the cap, so a missed contact fails the check
    // instead of looping forever.
    for (int i = 0; i < 30 && gm->Score.Value() < expected; ++i) Run(1);
    EXPECT_EQ(gm->Score.Value(), expected) << (trigger ? "trigger" : "solid");
    if (GameObject* left = alive.Get()) left->Destroy();  // the level may have removed it already
    // Lets the removal finish, so the first star cannot score again in the second round.
    Run(1);
  }
}

}  // namespace
}  // namespace bw
