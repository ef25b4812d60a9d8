// The aim arrow: its tilt limit, following the pointer through the real Input, and the dots'
// pulse running along the line.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/level/AimBallController.h"

namespace bw {
namespace {

// The fixture sets up one paddle and its aim on a small engine, without a level. Tests steer the
// arrow in two ways: by calling AimAt directly, or by queueing a screen position that Input hands
// out before the next frame. Camera and Input are bound before the aim is created from the scene's
// services, and one frame runs before a test begins. Aiming starts switched off, so a test calls
// ActiveAim(true) first.
class AimTest : public ::testing::Test {
 protected:
  AimTest() {
    engine.ProjectContainer().BindInstance<Camera>(camera);
    engine.ProjectContainer().BindInstance<Input>(input);
    engine.SetBeforeFrame([this](float) { input.Dispatch(); });
    GameObject& paddle = engine.CreateObject("Paddle");
    paddle.SetPosition({0.5f, -4.0f});
    aim = &AimBallController::Create(engine, engine.CurrentScene().Services(), paddle, {0.0f, 0.3f});
    engine.Frame(GameTime::FixedDeltaTime);
  }
  // A world point 3 units from the aim, `degrees` counter-clockwise from straight up.
  Vec2 PointAt(float degrees) const { return aim->Object().Position() + Vec2::Rotate({0.0f, 3.0f}, degrees); }
  GameObject& Arrow() const { return *aim->Object().FindChild("Aim"); }

  // Camera and Input are declared before the engine, so they are destroyed after it; the engine's
  // container and its frame callback refer to both.
  Camera camera{Screen{}, 5.0f};
  Input input;
  Engine engine;
  AimBallController* aim = nullptr;
};

TEST_F(AimTest, TheArrowRefusesToLeanMoreThanAbout74Degrees) {
  struct Case {
    float degrees;
    bool accepted;
  };
  // quaternion z = sin(angle / 2): 0.595 at 73 degrees, 0.602 at 74.
  const Case cases[] = {{0, true},   {45, true},   {-45, true}, {73, true},    {-73, true},
                        {74, false}, {-74, false}, {90, false}, {-120, false}, {180, false}};
  aim->ActiveAim(true);
  for (const Case& c : cases) {
    // Starting from 30 degrees gives a refusal something to show: asked for 74, the arrow must
    // still stand at 30, neither at 74 nor clamped to the limit.
    aim->AimAt(PointAt(30.0f));
    aim->AimAt(PointAt(c.degrees));
    const float expected = c.accepted ? c.degrees : 30.0f;  // refused: the last allowed direction
    EXPECT_TRUE(NearlyEqual(aim->AimUp(), Vec2::Rotate({0.0f, 1.0f}, expected), 1e-4f)) << c.degrees;
    EXPECT_NEAR(Arrow().Rotation(), expected, 1e-3f) << c.degrees;
  }
}

TEST_F(AimTest, WhileAimingTheArrowFollowsThePointer) {
  EXPECT_FALSE(Arrow().ActiveSelf()) << "hidden until aiming";
  aim->ActiveAim(true);
  EXPECT_TRUE(Arrow().ActiveSelf());
  // Pointer events carry screen positions, so the world point goes through the camera here and is
  // turned back on the way to the aim. The check below is looser for that reason.
  input.QueuePointer(PointerPhase::Move, camera.WorldToScreen(PointAt(-40.0f)));
  engine.Frame(GameTime::FixedDeltaTime);
  EXPECT_NEAR(Arrow().Rotation(), -40.0f, 1e-2f);

  aim->ActiveAim(false);
  EXPECT_FALSE(Arrow().ActiveSelf());
  // Switching off also puts the direction back to straight up, so the -40 degrees don't linger.
  EXPECT_EQ(aim->AimUp(), (Vec2{0.0f, 1.0f}));
  EXPECT_EQ(Arrow().Rotation(), 0.0f);
  input.QueuePointer(PointerPhase::Move, camera.WorldToScreen(PointAt(20.0f)));
  engine.Frame(GameTime::FixedDeltaTime);
  EXPECT_EQ(Arrow().Rotation(), 0.0f) << "not aiming: the pointer is ignored";
}

TEST_F(AimTest, TheDotsPulseOneAfterAnotherUpTheLine) {
  aim->ActiveAim(true);
  const auto& dots = Arrow().Children();
  // The indexes below run to DotCount - 1, so too few children must stop the test.
  ASSERT_GE(dots.size(), static_cast<std::size_t>(AimBallController::DotCount));
  for (int i = 0; i < 15; ++i) engine.Frame(GameTime::FixedDeltaTime);  // 0.3 s
  EXPECT_GT(dots[0]->LocalScale().x, 1.05f) << "the first dot is swelling";
  EXPECT_EQ(dots[5]->LocalScale().x, 1.0f) << "the sixth starts 0.6 s in";
  // Another 2 s, 2.3 s in all, so the sixth dot's start at 0.6 s is well past and the bounds are
  // checked in mid-pulse.
  for (int i = 0; i < 100; ++i) engine.Frame(GameTime::FixedDeltaTime);
  for (int i = 0; i < AimBallController::DotCount; ++i) {
    EXPECT_GE(dots[i]->LocalScale().x, 1.0f);
    EXPECT_LE(dots[i]->LocalScale().x, aim->ScaleToAnimation + 1e-4f);
  }
}

}  // namespace
}  // namespace bw
