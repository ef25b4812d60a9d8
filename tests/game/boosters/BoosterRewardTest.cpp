// The booster-for-a-video side panel without an advert network: it waits off screen showing
// one booster, and neither opening nor a click does anything that needs a video.

#include <gtest/gtest.h>

#include "../outcome/OutcomeSession.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/UiCanvas.h"
#include "game/boosters/BoosterReward.h"

namespace bw {
namespace {

TEST(BoosterRewardTest, WithoutAdvertsItStaysOffScreenAndPaysNothing) {
  test::OutcomeSession s;
  Engine& engine = s.GetEngine();
  GameObject& canvas = engine.CreateObject("RewardCanvas");
  canvas.AddComponent<UiCanvas>();
  BoosterReward& panel = BoosterReward::Create(engine, canvas);
  int rewards = 0;
  auto sub = panel.OnRewardBooster.Subscribe([&rewards](const Booster&) { ++rewards; });
  s.Run(0.1f);

  EXPECT_FLOAT_EQ(panel.Object().LocalPosition().x, -400.0f);
  int shown = 0;
  for (GameObject* picture : panel._boosters) shown += picture->ActiveSelf() ? 1 : 0;
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(panel._boosterChoosed, Booster::Fireball);

  panel.Open();  // no video can be ready
  s.Run(0.5f);
  EXPECT_FLOAT_EQ(panel.Object().LocalPosition().x, -400.0f);

  panel.OnClickReward(1);
  EXPECT_EQ(panel._boosterChoosed, Booster::Paddle);
  Log::ScopedCapture capture;
  panel.OnClickReward(7);
  EXPECT_EQ(panel._boosterChoosed, Booster::Paddle) << "an unknown booster is refused";
  EXPECT_EQ(capture.Lines().size(), 1u);
  s.Run(0.5f);
  EXPECT_EQ(rewards, 0);
}

}  // namespace
}  // namespace bw
