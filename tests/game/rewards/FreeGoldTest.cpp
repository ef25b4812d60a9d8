// Free gold for a video on the map, with a device clock the test drives and the house adverts
// behind the advert facade: claims up to the period's limit and none past it, the countdown, the
// new period, the first claim paying the most, videos closed early or missing, and a clock set
// back keeping the period's claims.

#include <gtest/gtest.h>

#include "RewardsKit.h"
#include "game/economy/AdsEconomy.h"
#include "game/rewards/FreeGoldRv.h"
#include "game/ui/NotifyView.h"

namespace bw {
namespace {

using test::RewardsKit;
using namespace std::chrono_literals;

// Shipped: 20..50 gold, 3 claims per period of 4 hours.
constexpr int MinGold = 20, MaxGold = 50, Claims = 3;
constexpr auto Period = 4h;
const AdScript Watched{.Fill = true, .End = AdScript::VideoEnd::Complete};

class FreeGoldTest : public ::testing::Test {
 protected:
  void SetUp() override { kit.Save({{"LastLevel", 9}, {"CurrentLevel", 9}}); }
  // Taps the button and lets the video play out (and the chest show and close when it pays).
  void Claim() {
    kit.Script("wait 1.2\ntap MapFreeGoldButton\nwait 7");  // the next video loads first
    if (kit.Popups().IsOpen(PopupType::ChestReward)) kit.Script("wait 0.5\ntap ChestRewardDim\nwait 0.6");
  }
  FreeGoldRv& Button() { return *kit.Find<FreeGoldRv>(FreeGoldRv::ButtonName); }
  std::string Top() { return kit.Label("MapFreeGoldButtonTitle"); }
  std::string Count() { return kit.Label("MapFreeGoldButtonLine"); }
  std::string Badge() {
    NotifyView* badge = Button()._notifyView;
    return badge->IsShowing() ? kit.Label("MapFreeGoldButtonBadgeText") : "";
  }

  RewardsKit kit;
};

TEST_F(FreeGoldTest, ClaimsUpToTheLimitThenACountdownThenANewPeriod) {
  kit.Visit(false, Watched);
  EXPECT_EQ(Top(), "Free Gold");
  EXPECT_EQ(Count(), "0/3");
  EXPECT_EQ(Badge(), "3");

  int gold = 0;
  for (int claim = 1; claim <= Claims; ++claim) {
    SCOPED_TRACE("claim " + std::to_string(claim));
    Claim();
    const int paid = kit.Int("Gold") - gold;
    gold += paid;
    if (claim == 1)
      EXPECT_EQ(paid, MaxGold);  // the first claim ever pays the most
    else
      EXPECT_TRUE(paid >= MinGold && paid <= MaxGold) << paid;
    EXPECT_EQ(kit.Int("FreeGoldUsed"), claim);
    EXPECT_EQ(kit.FreeGoldSignals, claim);
    const nlohmann::ordered_json event = kit.LastEvent("rv_free_gold");
    EXPECT_EQ(event.value("gold_received", -1), paid);
    EXPECT_EQ(event.value("counter", -1), claim);
  }
  // All used: the period restarts from the last claim and the button counts down to its end.
  EXPECT_EQ(kit.Moment("FreeGoldTime"), kit.Clock.Now() + Period);
  kit.Clock.Advance(1h);
  kit.Run(0.1f);
  EXPECT_FALSE(kit.Enabled("MapFreeGoldButton"));
  EXPECT_EQ(Top(), "03:00:00");
  EXPECT_EQ(Count(), "");
  EXPECT_EQ(Badge(), "");
  // Past the limit nothing is asked of the adverts, nothing paid.
  Button().OnClickFreeGold();
  kit.Run(7.0f);
  EXPECT_EQ(kit.Int("Gold"), gold);
  EXPECT_EQ(kit.Int("FreeGoldUsed"), Claims);

  // The period's end: the counter starts again, in the frame after it is seen.
  kit.Clock.Advance(3h);
  kit.Run(0.1f);
  EXPECT_EQ(Count(), "0/3");
  EXPECT_EQ(Badge(), "3");
  EXPECT_TRUE(kit.Enabled("MapFreeGoldButton"));
  Claim();
  EXPECT_EQ(kit.Int("FreeGoldUsed"), 1);
  EXPECT_GE(kit.Int("Gold") - gold, MinGold);
}

TEST_F(FreeGoldTest, AVideoNotWatchedToTheEndOrNotThereGivesNothing) {
  struct Case {
    const char* What;
    AdScript Ads;
    bool NoVideoPopup;
  };
  for (const Case& c : {Case{"closed early", {.Fill = true, .End = AdScript::VideoEnd::CloseEarly}, false},
                        Case{"no advert to show", {.Fill = false}, true}}) {
    SCOPED_TRACE(c.What);
    kit.Visit(false, c.Ads);
    kit.Script("wait 1.2\ntap MapFreeGoldButton\nwait 8");
    EXPECT_EQ(kit.Popups().IsOpen(PopupType::NoVideo), c.NoVideoPopup);
    EXPECT_EQ(kit.Int("Gold"), 0);
    EXPECT_EQ(kit.Int("FreeGoldUsed"), 0);
    EXPECT_EQ(kit.Int("FirstTimeFreeGold"), 0);
    EXPECT_EQ(kit.FreeGoldSignals, 0);
    kit.Leave();
  }
}

TEST_F(FreeGoldTest, AClockSetBackKeepsThePeriodsClaims) {
  kit.Visit(false, Watched);
  for (int claim = 0; claim < Claims; ++claim) Claim();
  kit.Clock.Advance(-24h * 7);
  kit.Visit(false, Watched);
  // The period's end a week ahead is brought back to one period from now, its claims kept.
  EXPECT_EQ(kit.Int("FreeGoldUsed"), Claims);
  EXPECT_EQ(kit.Moment("FreeGoldTime"), kit.Clock.Now() + Period);
  EXPECT_FALSE(kit.Enabled("MapFreeGoldButton"));
  kit.Clock.Advance(Period);
  kit.Run(0.1f);
  EXPECT_TRUE(kit.Enabled("MapFreeGoldButton"));
}

}  // namespace
}  // namespace bw
