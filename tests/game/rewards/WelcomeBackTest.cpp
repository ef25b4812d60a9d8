// The welcome-back gift with a device clock the test drives: offered once at least `Hours` whole
// hours passed since the last visit of the map, the bundle of the gift's number up to MaxTimes,
// an economy with too few bundles, only the kinds the gift gives, and a gift never lost to a
// close of the game.

#include <gtest/gtest.h>

#include "RewardsKit.h"
#include "game/economy/WelcomeBackEconomy.h"
#include "game/rewards/WelcomeBackGift.h"

namespace bw {
namespace {

using test::RewardsKit;
using namespace std::chrono_literals;

constexpr int Hours = 48;  // shipped
const std::string Long_ago = "2026-01-01T00:00:00+00:00";

class WelcomeBackTest : public ::testing::Test {
 protected:
  void SetUp() override { kit.Save({{"LastLevel", 12}, {"CurrentLevel", 12}}); }
  bool Offered() { return kit.Popups().IsOpen(PopupType::WelcomeBack); }

  RewardsKit kit;
};

TEST_F(WelcomeBackTest, OfferedAfterAtLeastHoursWholeHoursAway) {
  struct Case {
    std::chrono::minutes Away;
    bool Offered;
  };
  for (const Case c :
       {Case{0min, false}, Case{(Hours - 1) * 60min + 59min, false}, Case{Hours * 60min, true}, Case{24h * 30, true}}) {
    SCOPED_TRACE(std::to_string(c.Away.count()) + " minutes away");
    kit.Save({}, {{WelcomeBackGift::DateKey, ""}});
    kit.Clock.Set(RewardsKit::Start);
    kit.Visit();  // the first visit ever: nothing offered, the visit noted
    EXPECT_FALSE(Offered());
    EXPECT_EQ(kit.Moment(WelcomeBackGift::DateKey), RewardsKit::Start + std::chrono::hours(Hours));

    kit.Clock.Advance(c.Away);
    kit.Visit();
    EXPECT_EQ(Offered(), c.Offered);
    if (!c.Offered) {
      EXPECT_EQ(kit.Moment(WelcomeBackGift::DateKey), kit.Clock.Now() + std::chrono::hours(Hours));
    }
    kit.Leave();
  }
}

TEST_F(WelcomeBackTest, EachGiftPaysItsBundleUpToMaxTimes) {
  // Shipped: MaxTimes 3, four bundles of 150, 200, 300 and 400 gold.
  const int gold[] = {150, 200, 300, 400};
  int held = 0;
  for (int k = 0; k <= 4; ++k) {
    SCOPED_TRACE("gift " + std::to_string(k + 1));
    kit.Save({}, {{WelcomeBackGift::DateKey, Long_ago}});
    kit.Visit();
    if (k == 4) {  // count 4 > MaxTimes: nothing offered, the date left as it was
      EXPECT_FALSE(Offered());
      EXPECT_EQ(kit.Text(WelcomeBackGift::DateKey), Long_ago);
      break;
    }
    ASSERT_TRUE(Offered());
    kit.Script("wait 0.5\ntap WelcomeBackCollect\nwait 0.8");
    held += gold[k];
    EXPECT_EQ(kit.Int("Gold"), held);
    EXPECT_EQ(kit.Int(WelcomeBackGift::CountKey), k + 1);
    EXPECT_EQ(kit.Moment(WelcomeBackGift::DateKey), kit.Clock.Now() + std::chrono::hours(Hours));
    EXPECT_EQ(kit.LastEvent("welcome_back_collected").value("number_of_collected", -1), k);
    EXPECT_FALSE(Offered());
  }
}

TEST_F(WelcomeBackTest, AnEconomyWithTooFewBundlesStopsAtItsLast) {
  kit.Save({{WelcomeBackGift::CountKey, 1}}, {{WelcomeBackGift::DateKey, Long_ago}});
  kit.Visit(false, {.Fill = false}, [](GameApp& app) {
    auto& economy = app.GetEngine().ProjectContainer().Resolve<WelcomeBackEconomy>();
    economy.MaxTimes = 5;
    economy.Rewards.resize(1);
  });
  EXPECT_FALSE(Offered());
  EXPECT_EQ(kit.Int("Gold"), 0);
}

TEST_F(WelcomeBackTest, OnlyGoldFireballMovesAndPaddleAreShownAndPaid) {
  kit.Save({}, {{WelcomeBackGift::DateKey, Long_ago}});
  kit.Visit(false, {.Fill = false}, [](GameApp& app) {
    auto& economy = app.GetEngine().ProjectContainer().Resolve<WelcomeBackEconomy>();
    economy.Rewards[0].Rewards = {{RewardType::Bomb, 2}, {RewardType::Gold, 100}, {RewardType::Paddle, 3}};
  });
  ASSERT_TRUE(Offered());
  kit.Run(0.5f);
  EXPECT_TRUE(kit.Visible("WelcomeBackGold"));
  EXPECT_EQ(kit.Label("WelcomeBackGoldAmount"), "100");
  EXPECT_TRUE(kit.Visible("WelcomeBackPaddle"));
  EXPECT_FALSE(kit.Visible("WelcomeBackFireball"));
  EXPECT_FALSE(kit.Visible("WelcomeBackMoves"));
  kit.Script("tap WelcomeBackCollect\nwait 0.8");
  EXPECT_EQ(kit.Int("Gold"), 100);
  EXPECT_EQ(kit.Int("Paddle"), 3);
  EXPECT_EQ(kit.Int("Bomb"), 0);
}

TEST_F(WelcomeBackTest, ClosedItPaysNothingLeftOnScreenItIsOfferedAgain) {
  kit.Save({}, {{WelcomeBackGift::DateKey, Long_ago}});
  kit.Visit();
  ASSERT_TRUE(Offered());
  kit.Leave();  // the game closes (or dies) with the gift on screen: nothing paid, nothing noted
  kit.Visit();
  ASSERT_TRUE(Offered());
  kit.Script("wait 0.5\ntap WelcomeBackClose\nwait 0.8");
  EXPECT_EQ(kit.Int("Gold"), 0);
  EXPECT_EQ(kit.Int(WelcomeBackGift::CountKey), 0);
  EXPECT_EQ(kit.Moment(WelcomeBackGift::DateKey), kit.Clock.Now() + std::chrono::hours(Hours));
  kit.Visit();
  EXPECT_FALSE(Offered());
}

TEST_F(WelcomeBackTest, AClockSetBackCountsAsAVisitNow) {
  kit.Visit();  // noted: offered from Start + 48 h
  kit.Clock.Advance(-24h * 7);
  {
    Log::ScopedCapture log;
    kit.Visit();
    EXPECT_TRUE(log.Contains("the clock went back"));
  }
  EXPECT_FALSE(Offered());
  EXPECT_EQ(kit.Moment(WelcomeBackGift::DateKey), kit.Clock.Now() + std::chrono::hours(Hours));
  kit.Clock.Advance(std::chrono::hours(Hours));
  kit.Visit();
  EXPECT_TRUE(Offered());
}

}  // namespace
}  // namespace bw
