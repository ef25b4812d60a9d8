// The walls fitted to phones and tablets, and the paddle kept inside them.

#include <gtest/gtest.h>

#include "engine/BoxCollider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/level/GameConsts.h"
#include "game/level/InputDetect.h"
#include "game/level/LevelHarness.h"
#include "game/level/LimitScreenMove.h"
#include "game/level/PaddleScript.h"

namespace bw {
namespace {

// Puts the walls on five screens and checks them against the play field, then drags the paddle
// towards a wall. Each case builds its own engine, binds a Camera before creating the walls and
// runs one fixed step before reading positions. The paddle test takes its limits from the walls,
// so the walls are made first. D is half a wall's thickness, the distance from a wall's centre to
// its inner face.
constexpr float D = LimitScreenMove::WallThickness * 0.5f;

TEST(WallsTest, SideWallsMeetTheFieldEdgesAndTheTopWallTheTopLine) {
  struct Case {
    const char* device;
    Screen screen;
    float halfWidth;  // of the play field
  };
  const Case cases[] = {
      {"6.5-inch phone, 6 units wide", {1080, 1800, 323}, 3.0f},
      {"10-inch tablet, 7 units wide", {1400, 2000, 244}, 2.85f},  // clamped to 5.7
      {"7-inch phone, 8 units wide", {1440, 1800, 330}, 4.0f},     // a phone never clamps
      {"8-inch tablet, 5 units wide", {1200, 2400, 335}, 2.5f},    // narrow enough already
      {"5.5-inch phone", {1080, 1920, 400}, 2.8125f},
  };
  for (const Case& c : cases) {
    // 5 is half the visible height, so half the visible width is 5 * width / height: 1080 x 1800
    // gives 3.0, and 1400 x 2000 gives 3.5, which the tablet clamp cuts to 2.85.
    Camera camera{c.screen, 5.0f};
    Engine engine;
    engine.ProjectContainer().BindInstance<Camera>(camera);
    LimitScreenMove& walls = LimitScreenMove::Create(engine, engine.CurrentScene().Services());
    engine.Frame(GameTime::FixedDeltaTime);
    EXPECT_NEAR(walls.LeftSide()->Position().x, -(c.halfWidth + D), 1e-4f) << c.device;
    EXPECT_NEAR(walls.RightSide()->Position().x, c.halfWidth + D, 1e-4f) << c.device;
    EXPECT_NEAR(walls.TopBlock()->Position().y, GameConsts::TopLine(5.0f) + D, 1e-5f) << c.device;
    EXPECT_NEAR(walls.TopBlock()->Position().x, 0.0f, 1e-6f) << c.device;
    EXPECT_NEAR(walls.LeftLimit()->Position().x, -c.halfWidth, 1e-4f) << c.device;
    EXPECT_NEAR(walls.RightLimit()->Position().x, c.halfWidth, 1e-4f) << c.device;
    // The side walls are centred at halfWidth + D and are 2D thick, so their outer faces lie at
    // halfWidth + 2D. The top wall must span both, hence 2 * halfWidth + 4D.
    EXPECT_NEAR(walls.TopBlock()->GetComponent<BoxCollider>()->Size().x, 2.0f * c.halfWidth + 4.0f * D, 1e-4f)
        << "the top wall closes the corners: " << c.device;
    EXPECT_EQ(walls.LeftSide()->Tag, "WallLeft");
    EXPECT_EQ(walls.RightSide()->Tag, "WallRight");
  }
}

TEST(WallsTest, ThePaddleStopsAtTheWallsOnATablet) {
  LevelHarnessOptions o;
  o.DeviceScreen = Screen{1400, 2000, 244};
  // One frame per fixed step, so the 40 steps run below are 40 frames.
  o.FrameSeconds = GameTime::FixedDeltaTime;
  LevelHarness level(o);
  Engine& engine = level.GetEngine();
  Container& services = level.Services();
  services.BindInstance<InputDetect>(engine.CreateObject("InputDetect").AddInjectedComponent<InputDetect>(services));
  LimitScreenMove& walls = LimitScreenMove::Create(engine, services);
  PaddleScript& paddle = PaddleScript::Create(engine, services, {0.0f, -4.0f}, *walls.LeftLimit(), *walls.RightLimit(),
                                              "art/level/paddle_0.svg");
  level.GetInput().QueuePointer(PointerPhase::Down, {1399.0f, 1700.0f});  // the screen's right edge, beyond the wall
  level.Run(40 * GameTime::FixedDeltaTime);
  // The pointer is at about x = 3.495 in world units (1399 of 1400 pixels over 7 units). The
  // paddle's centre stops at 2.25, so its edge, 0.6 further on, touches the limit at 2.85.
  EXPECT_NEAR(paddle.Object().Position().x + 0.6f, 2.85f, 1e-4f);
}

}  // namespace
}  // namespace bw
