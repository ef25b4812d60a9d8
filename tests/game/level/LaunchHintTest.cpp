// The first levels' hint in the real level scene: shown to a player who has not reached level
// 3, a hand that presses under the paddle, drags to both sides and lets go, gone at the launch
// and not back after a continue.

#include <gtest/gtest.h>

#include <algorithm>

#include "LevelTestBoards.h"
#include "engine/GameObject.h"
#include "game/level/GameManager.h"
#include "game/level/LaunchHint.h"
#include "game/level/LevelHarness.h"
#include "game/level/LevelScene.h"

namespace bw {
namespace {

// The hint, shown or not.
LaunchHint* Hint(LevelHarness& level) {
  for (const auto& o : level.GetEngine().Objects())
    if (!o->IsDestroyed())
      if (auto* hint = o->GetComponent<LaunchHint>()) return hint;
  return nullptr;
}

TEST(LaunchHintTest, ShownUntilTheThirdLevelIsReached) {
  struct Case {
    int LastLevel;
    bool Shown;
  } cases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {40, false}};
  for (const Case& c : cases) {
    LevelHarness level;
    level.Store().SetInt("LastLevel", c.LastLevel);
    ASSERT_TRUE(level.Open(test::Board(4, {10, 10, 10, 10})));
    LaunchHint* hint = Hint(level);
    ASSERT_TRUE(hint) << "the level scene has its hint";
    EXPECT_EQ(hint->Object().ActiveInHierarchy(), c.Shown) << "LastLevel " << c.LastLevel;
  }
}

TEST(LaunchHintTest, TheHandDragsBothWaysAndLetsGoThenTheLaunchEndsItForTheLevel) {
  LevelHarness level;
  level.Store().SetInt("LastLevel", 1);
  ASSERT_TRUE(level.Open(test::Board(4, {10, 10, 10, 10})));
  LaunchHint* hint = Hint(level);
  ASSERT_TRUE(hint && hint->Object().ActiveInHierarchy());
  float left = 0.0f, right = 0.0f, lifted = 1.0f, lowestTip = 100.0f;
  for (float t = 0.0f; t < LaunchHint::LoopSeconds; t += 0.02f) {
    level.Frame();
    const auto& pose = hint->Current();
    left = std::min(left, pose.Tip.x);
    right = std::max(right, pose.Tip.x);
    lifted = std::max(lifted, pose.HandScale);
    lowestTip = std::min(lowestTip, pose.Tip.y);
  }
  EXPECT_LT(left, -LaunchHint::Reach * 0.9f);
  EXPECT_GT(right, LaunchHint::Reach * 0.9f);
  EXPECT_GT(lifted, 1.1f) << "the hand lifts as it lets go";
  EXPECT_LT(lowestTip, LevelSceneLayout::PaddleY) << "the finger presses below the paddle, not on it";

  // The hint takes no touch: the tap launches through it, and the hint is gone.
  ASSERT_TRUE(level.Launch());
  EXPECT_FALSE(hint->Object().ActiveInHierarchy());
  level.Game()->RestBallPaddle();  // a continue puts a new ball on the paddle
  level.Run(3.0f);
  EXPECT_EQ(level.Game()->CurrentGameState.Value(), GameState::Start);
  EXPECT_FALSE(hint->Object().ActiveInHierarchy()) << "once launched, the level shows it no more";
}

}  // namespace
}  // namespace bw
