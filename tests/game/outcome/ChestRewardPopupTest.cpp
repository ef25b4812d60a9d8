// The chest reward popup: what it shows, when it credits, and that a reward is paid exactly
// once however the player leaves it.

#include <gtest/gtest.h>

#include "OutcomeSession.h"
#include "engine/GameObject.h"
#include "engine/ui/UiCanvas.h"
#include "game/outcome/ChestRewardPopup.h"
#include "game/outcome/ItemReward.h"
#include "game/outcome/RewardsView.h"

namespace bw {
namespace {

using test::OutcomeSession;

// Gives null when the popup's object was not created, which callers assert first. No frame runs
// here, so the credit's one-second delay is still ahead on return.
ChestRewardPopup* OpenChest(OutcomeSession& s, int amount, RewardType type) {
  s.Editor().OpenChestReward(amount, type);
  GameObject* root = s.GetEngine().Find("ChestRewardPopup");
  return root ? root->GetComponent<ChestRewardPopup>() : nullptr;
}

// The checks stand at 0.9 and 1.1 seconds, on both sides of the moment the gold is due, so a
// credit that is early or late fails.
TEST(ChestRewardPopupTest, GoldShowsWithSeparatorsAndIsCreditedOneSecondAfterOpening) {
  OutcomeSession s({{"Gold", 40}});
  ChestRewardPopup* chest = OpenChest(s, 1500, RewardType::Gold);
  ASSERT_NE(chest, nullptr);
  s.Run(0.9f);
  EXPECT_EQ(s.TextOf("ChestRewardGoldAmount"), "1,500");
  EXPECT_FALSE(s.Visible("ChestRewardBombAmount"));
  EXPECT_EQ(s.Gold().Gold().Value(), 40) << "not before the second has passed";
  s.Run(0.2f);
  EXPECT_EQ(s.Gold().Gold().Value(), 1540);
  // The popup closes after it has paid, so closing must know that the credit is done.
  s.Script("tap ChestRewardDim\nwait 1");
  EXPECT_EQ(s.Gold().Gold().Value(), 1540) << "closing after the credit pays nothing more";
  EXPECT_FALSE(s.Popups().HasPopupOpen());
}

TEST(ChestRewardPopupTest, EachBoosterRewardCreditsTheBoosterOfTheSameName) {
  struct Case {
    RewardType Reward;
    BoosterType Booster;
    const char* Amount;
  };
  const Case cases[] = {{RewardType::Fireball, BoosterType::Fireball, "ChestRewardFireballAmount"},
                        {RewardType::Moves, BoosterType::Moves, "ChestRewardMovesAmount"},
                        {RewardType::Paddle, BoosterType::Paddle, "ChestRewardPaddleAmount"},
                        {RewardType::Bomb, BoosterType::Bomb, "ChestRewardBombAmount"},
                        {RewardType::Aim, BoosterType::Aim, "ChestRewardAimAmount"},
                        {RewardType::Rocket, BoosterType::Rocket, "ChestRewardRocketAmount"}};
  // One session serves all the cases, so amounts add up over them and each case compares with the
  // amount just before it.
  OutcomeSession s({{"Gold", 10}, {"Bomb", 1}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Amount);
    const int before = s.Boosters().GetBoosterAmount(c.Booster);
    ASSERT_NE(OpenChest(s, 2, c.Reward), nullptr);
    s.Run(1.1f);
    EXPECT_EQ(s.TextOf(c.Amount), "2");
    EXPECT_EQ(s.Boosters().GetBoosterAmount(c.Booster), before + 2);
    // The wait lets this popup close before the next case opens its own under the same object
    // name.
    s.Script("tap ChestRewardDim\nwait 0.7");
  }
  // The saved 1 plus the reward of 2.
  EXPECT_EQ(s.Boosters().GetBoosterAmount(BoosterType::Bomb), 3);
  EXPECT_EQ(s.Gold().Gold().Value(), 10) << "booster rewards pay no gold";
}

TEST(ChestRewardPopupTest, ClosingBeforeTheCreditIsDueStillCreditsExactlyOnce) {
  OutcomeSession s({{"Gold", 0}});
  ASSERT_NE(OpenChest(s, 1500, RewardType::Gold), nullptr);
  // The tap comes at 0.3 seconds, with 0.7 still to go, and no wait follows it: the gold has to be
  // there as soon as the popup is told to close.
  s.Script("wait 0.3\ntap ChestRewardDim");
  EXPECT_EQ(s.Gold().Gold().Value(), 1500) << "credited as it closes";
  // Runs well past the second at which the delayed credit would have come.
  s.Run(2.0f);
  EXPECT_EQ(s.Gold().Gold().Value(), 1500) << "the delayed credit does not pay again";
}

// The scene change takes the popup away without a tap on it, so the credit cannot depend on the
// player closing it.
TEST(ChestRewardPopupTest, LeavingTheSceneBeforeTheCreditIsDueStillCreditsOnce) {
  OutcomeSession s({{"Bomb", 0}});
  ASSERT_NE(OpenChest(s, 2, RewardType::Bomb), nullptr);
  s.Run(0.2f);
  s.GetEngine().LoadScene("Start");
  // With the 0.2 seconds before, this passes the time the credit was due, so a second payment
  // would show as 4.
  s.Run(1.5f);
  EXPECT_EQ(s.Boosters().GetBoosterAmount(BoosterType::Bomb), 2);
}

// The view only displays; unlike the chest popup, it leaves gold and boosters untouched.
TEST(RewardsViewTest, ShowsOneRewardAndCreditsNothing) {
  OutcomeSession s({{"Gold", 5}});
  GameObject& canvas = s.GetEngine().CreateObject("RewardsCanvas");
  canvas.AddComponent<UiCanvas>();
  RewardsView& view = RewardsView::Create(s.GetEngine(), canvas, 60);
  view.ShowReward(RewardType::Rocket, 3);
  // The second call replaces the first, so the Rocket's amount must be gone while the gold's is
  // shown.
  view.ShowReward(RewardType::Gold, 12345);
  s.Run(0.1f);
  ASSERT_NE(view.Shown(), nullptr);
  EXPECT_EQ(view.Shown(), view._itemRewards.at(RewardType::Gold));
  EXPECT_EQ(s.TextOf("RewardsViewGoldAmount"), "12,345");
  EXPECT_FALSE(s.Visible("RewardsViewRocketAmount"));
  EXPECT_EQ(s.Gold().Gold().Value(), 5);
  EXPECT_EQ(s.Boosters().GetBoosterAmount(BoosterType::Rocket), 0);
}

}  // namespace
}  // namespace bw
