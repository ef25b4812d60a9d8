// The small effects around bonuses and boosters: the board shake, the message banner, the spin.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/UiText.h"
#include "game/level/BoardShake.h"
#include "game/level/MessageBanner.h"
#include "game/level/RotateScript.h"

namespace bw {
namespace {

// Each test puts one component on objects in a bare Engine, without a level, and moves time on by
// calling Frame with a fixed step. Durations therefore become frame counts, at 50 frames a second,
// and the checks read the component's visible result after a known time.
constexpr float Dt = 0.02f;

TEST(BoardShakeTest, TheBoardShakesAroundItsRestPointFadingOutAndRestsThereAgain) {
  Engine engine;
  GameObject& board = engine.CreateObject("Board");
  board.SetLocalPosition(Vec2{1.0f, 2.0f});
  GameObject& holder = engine.CreateObject("Shaker");
  auto& shake = holder.AddComponent<BoardShake>(&board);
  shake.Duration = 0.4f;
  shake.Strength = 0.2f;
  engine.Frame(Dt);

  const Vec2 rest{1.0f, 2.0f};
  shake.ShakeBoard();
  // Ten frames are 0.2 s, half of the shake's 0.4 s.
  for (int i = 0; i < 10; ++i) engine.Frame(Dt);
  EXPECT_NE(board.LocalPosition(), rest);
  // A second shake in the middle of the first starts again from the same rest point.
  shake.ShakeBoard();
  float early = 0.0f, late = 0.0f;
  // Nineteen frames are 0.38 s, just inside the duration. The first five give the early peak and
  // those from 0.32 s on the late one; the two frames after the loop reach 0.42 s, past the end.
  for (int i = 0; i < 19; ++i) {
    engine.Frame(Dt);
    const float off = (board.LocalPosition() - rest).Length();
    EXPECT_LE(off, 0.2f + 1e-4f);
    if (i < 5) early = std::max(early, off);
    if (i >= 15) late = std::max(late, off);
  }
  EXPECT_GT(early, 0.1f);  // a strong start
  EXPECT_LT(late, 0.06f);  // faded by the last fifth
  engine.Frame(Dt);
  engine.Frame(Dt);
  EXPECT_FALSE(shake.IsShaking());
  EXPECT_EQ(board.LocalPosition(), rest);
}

TEST(MessageBannerTest, DescriptionsPileUpUntilAResetAndTheBannerHidesAgain) {
  Engine engine;
  GameObject& object = engine.CreateObject("Banner");
  auto& mainText = object.AddComponent<UiText>("");
  auto& descriptionText = object.AddComponent<UiText>("");
  auto& banner = object.AddComponent<MessageBanner>(&mainText, &descriptionText);
  banner.ShowSeconds = 1.0f;

  // True clears the earlier descriptions before adding this one, false appends to them. The main
  // text is replaced either way.
  banner.ShowMessage("Aim", "Aim the next ball", true);
  banner.ShowMessage("Bombs", "Two bombs on the board", false);
  EXPECT_EQ(mainText.Text, "Bombs");
  EXPECT_EQ(descriptionText.Text, "Aim the next ball\nTwo bombs on the board\n");
  banner.ShowMessage("Rocket", "A rocket strike", true);
  EXPECT_EQ(banner.Description, "A rocket strike\n");
  EXPECT_EQ(banner.MainMessage, "Rocket");

  EXPECT_TRUE(banner.IsShown());
  // 55 frames are 1.1 s, just over ShowSeconds.
  for (int i = 0; i < 55; ++i) engine.Frame(Dt);
  EXPECT_FALSE(banner.IsShown());
}

TEST(RotateScriptTest, ItSpinsAtItsSpeedInEitherDirection) {
  Engine engine;
  // After one second the angle in degrees equals the speed, sign included.
  for (float speed : {90.0f, -45.0f}) {
    GameObject& glow = engine.CreateObject("Glow");
    glow.AddComponent<RotateScript>(speed);
    for (int i = 0; i < 50; ++i) engine.Frame(Dt);  // 1 s
    EXPECT_NEAR(glow.LocalRotation(), speed, 0.5f);
  }
}

}  // namespace
}  // namespace bw
