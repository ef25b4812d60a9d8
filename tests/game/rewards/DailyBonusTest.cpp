// The daily bonus on the map with a device clock the test drives: a gift a day, refused before
// its 24 hours, the streak lost after a further 24, the cycle's last day, the page of seven days,
// the lock below level 6, the popup opening by itself, a clock set back and a change of time zone.

#include <gtest/gtest.h>

#include "RewardsKit.h"
#include "game/economy/DailyBonusEconomy.h"
#include "game/popups/Popup.h"
#include "game/rewards/DailyBonus.h"
#include "game/rewards/DailyBonusPopup.h"
#include "game/rewards/DailyModel.h"
#include "game/ui/NotifyView.h"

namespace bw {
namespace {

using test::RewardsKit;
using namespace std::chrono_literals;

// The shipped cycle: 40 gold, Fireball, 60 gold, Aim, 80 gold, Bomb, 200 gold.
constexpr int ShippedDays = 7;

class DailyBonusTest : public ::testing::Test {
 protected:
  // A player past level 5 who has had every welcome-back gift (it would open over the daily bonus).
  void SetUp() override { kit.Save({{"LastLevel", 8}, {"CurrentLevel", 8}, {"welcomeBackCount", 99}}); }

  // Opens the popup from the map's button and collects when the button lets it: whether it did.
  bool TryCollect() {
    kit.Script("tap MapDailyBonusButton\nwait_for DailyBonusCollect 2\nwait 0.5");
    const bool open = kit.Enabled("DailyBonusCollect");
    if (open) kit.Script("tap DailyBonusCollect\nwait_for ChestRewardDim 2\nwait 1.2\ntap ChestRewardDim\nwait 0.6");
    kit.Script("tap DailyBonusClose\nwait 0.6");
    return open;
  }
  std::string ButtonLine() { return kit.Label("MapDailyBonusButtonLine"); }
  bool Badge() { return kit.Find<DailyBonus>(DailyBonus::ButtonName)->_notifyView->IsShowing(); }

  RewardsKit kit;
};

TEST_F(DailyBonusTest, OneGiftADayTheStreakLostAfterAFurther24Hours) {
  struct Step {
    const char* What;
    std::chrono::hours Later;  // since the step before
    bool Collects;
    int Gold, Fireball;  // held after the step
    int GotBonus;
  };
  const Step steps[] = {
      {"day 1 at once for a player past level 5", 0h, true, 40, 0, 1},
      {"23 h later: not yet", 23h, false, 40, 0, 1},
      {"24 h after day 1: day 2", 1h, true, 40, 1, 2},
      {"48 h after day 2: the streak holds, day 3", 48h, true, 100, 1, 3},
      {"49 h after day 3: the streak is lost, day 1 again", 49h, true, 140, 1, 1},
  };
  int collected = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.What);
    kit.Clock.Advance(s.Later);
    kit.Visit();
    if (!s.Collects) {
      EXPECT_NE(ButtonLine(), "Get Bonus Now!");
    }
    EXPECT_EQ(TryCollect(), s.Collects);
    collected += s.Collects ? 1 : 0;
    EXPECT_EQ(kit.Int("Gold"), s.Gold);
    EXPECT_EQ(kit.Int("Fireball"), s.Fireball);
    EXPECT_EQ(kit.Int("GotBonus"), s.GotBonus);
    EXPECT_EQ(kit.Int("TotalDaysBonus"), collected);
  }
  // The last gift was collected now: the next one 24 h from now, counted down on the button.
  EXPECT_EQ(kit.Moment("bonusday"), kit.Clock.Now() + 24h);
  kit.Clock.Advance(2h + 30min);
  kit.Run(1.1f);
  EXPECT_EQ(ButtonLine(), "21:30:00");
  EXPECT_FALSE(Badge());
  EXPECT_EQ(kit.DaySignals, (std::vector<int>{0}));  // only this visit's collection is heard
  const nlohmann::ordered_json event = kit.LastEvent("DailyBonus");
  EXPECT_EQ(event.value("day", -9), 1);
  EXPECT_EQ(event.value("totalCollected", -9), 4);
}

TEST_F(DailyBonusTest, TheTablesLastDayStartsTheCycleAgain) {
  kit.Save({{"GotBonus", ShippedDays - 1}, {"TotalDaysBonus", 6}});
  kit.Visit();
  ASSERT_TRUE(TryCollect());
  EXPECT_EQ(kit.Int("Gold"), 200);
  EXPECT_EQ(kit.Int("GotBonus"), 0);
  EXPECT_EQ(kit.DaySignals, (std::vector<int>{-1}));

  // The next day the page starts again at day 1, nothing marked collected.
  kit.Clock.Advance(24h);
  kit.Visit();
  kit.Script("tap MapDailyBonusButton\nwait_for DailyBonusCollect 2");
  DailyModel* first = kit.Find<DailyModel>("DailyBonusDay1");
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->IsCurrent());
  EXPECT_FALSE(first->IsUsed());
}

TEST_F(DailyBonusTest, ThePageIsTheBlockOfSevenDaysHoldingTheDayToCollect) {
  struct Case {
    int Days, GotBonus;
    int FirstShown, Current;  // day numbers (from 1)
    int Shown;                // day views shown on the page
  };
  for (const Case c : {Case{14, 9, 8, 10, 7}, Case{10, 8, 8, 9, 3}, Case{7, 4, 1, 5, 7}}) {
    SCOPED_TRACE(std::to_string(c.Days) + " days, GotBonus " + std::to_string(c.GotBonus));
    kit.Save({{"GotBonus", c.GotBonus}});
    kit.Visit(false, {.Fill = false}, [&](GameApp& app) {
      auto& table = app.GetEngine().ProjectContainer().Resolve<DailyBonusEconomy>().Reward;
      while (static_cast<int>(table.size()) < c.Days)
        table.push_back({RewardType::Gold, 10 * (int(table.size()) + 1), {}});
    });
    kit.Script("tap MapDailyBonusButton\nwait_for DailyBonusCollect 2\nwait 0.5");
    int shown = 0;
    for (int day = c.FirstShown; day < c.FirstShown + DailyBonusPopup::DaysPerPage; ++day) {
      DailyModel* view = kit.Find<DailyModel>("DailyBonusDay" + std::to_string(day));
      if (!view || !view->Object().ActiveInHierarchy()) continue;
      ++shown;
      EXPECT_EQ(view->IsUsed(), day < c.Current) << "day " << day;
      EXPECT_EQ(view->IsCurrent(), day == c.Current) << "day " << day;
    }
    EXPECT_EQ(shown, c.Shown);
    // Collecting pays the day shown as current.
    const int gold = kit.Int("Gold");
    kit.Script("tap DailyBonusCollect\nwait 0.3");
    const auto& table = kit.App().GetEngine().ProjectContainer().Resolve<DailyBonusEconomy>().Reward;
    EXPECT_EQ(kit.Int("Gold") - gold, table[static_cast<std::size_t>(c.Current - 1)].Amount);
    EXPECT_EQ(kit.Int("GotBonus"), c.Current < c.Days ? c.Current : 0);
    kit.Leave();
    kit.Clock.Advance(24h);
  }
}

TEST_F(DailyBonusTest, LockedUntilLevelFiveIsWon) {
  kit.Save({{"LastLevel", 5}, {"CurrentLevel", 5}});
  kit.Visit();
  EXPECT_EQ(kit.Label("MapDailyBonusButtonTitle"), "Win Level 5\nTo Unlock");
  EXPECT_EQ(ButtonLine(), "");
  EXPECT_FALSE(kit.Enabled("MapDailyBonusButton"));
  EXPECT_TRUE(kit.Visible("MapDailyBonusButtonLock"));
  EXPECT_FALSE(Badge());
  // Opened all the same (as the map does after level 5 is won, before "LastLevel" reads 6),
  // the popup cannot collect.
  kit.Popups().OpenPopup<Popup>(PopupType::DailyBonus);
  kit.Run(0.5f);
  EXPECT_FALSE(kit.Enabled("DailyBonusCollect"));
  EXPECT_EQ(kit.Label("DailyBonusCollectText"), "WIN LEVEL 5");
  EXPECT_EQ(kit.Int("GotBonus"), 0);
  EXPECT_EQ(kit.Int("Gold"), 0);
}

TEST_F(DailyBonusTest, OpensByItselfBackFromTheStartScreenFromLevelSevenWhenReady) {
  struct Case {
    int Level;
    std::chrono::hours SinceCollected;
    bool Opens;
  };
  for (const Case c : {Case{7, 24h, true}, Case{7, 23h, false}, Case{6, 24h, false}}) {
    SCOPED_TRACE("level " + std::to_string(c.Level) + ", " + std::to_string(c.SinceCollected.count()) + " h");
    kit.Save({{"LastLevel", c.Level}, {"CurrentLevel", c.Level}},
             {{"bonusday", DateTimeText::Format(kit.Clock.Now() - c.SinceCollected + 24h)}});
    kit.Visit(/*fromStartScreen=*/true);
    EXPECT_EQ(kit.Popups().IsOpen(PopupType::DailyBonus), c.Opens);
    kit.Leave();
  }
}

TEST_F(DailyBonusTest, AClockSetBackAWeekNeverPaysTwiceAndKeepsTheStreak) {
  kit.Visit();
  ASSERT_TRUE(TryCollect());  // day 1
  kit.Clock.Advance(-24h * 7);
  {
    Log::ScopedCapture log;
    kit.Visit();
    EXPECT_TRUE(log.Contains("the clock went back"));
  }
  // The saved moment a week and a day ahead is brought back to 24 h from now: no gift now, nor
  // before a whole day has passed, and the streak goes on.
  EXPECT_EQ(kit.Moment("bonusday"), kit.Clock.Now() + 24h);
  EXPECT_EQ(ButtonLine(), "01:00:00:00");
  EXPECT_FALSE(TryCollect());
  kit.Clock.Advance(23h);
  kit.Visit();
  EXPECT_FALSE(TryCollect());
  kit.Clock.Advance(1h);
  kit.Visit();
  EXPECT_TRUE(TryCollect());
  EXPECT_EQ(kit.Int("Fireball"), 1);  // day 2
  EXPECT_EQ(kit.Int("TotalDaysBonus"), 2);
}

TEST_F(DailyBonusTest, AChangeOfTimeZoneNeitherMovesAGiftNorBreaksTheStreak) {
  // Day 1 collected at 20:00 UTC; the moment was written on a device in another zone, with its
  // offset: the same instant.
  kit.Save({{"GotBonus", 1}, {"TotalDaysBonus", 1}});
  for (const char* nextDay : {"2026-03-03T05:00:00+09:00", "2026-03-02T15:00:00-05:00"}) {
    SCOPED_TRACE(nextDay);
    kit.Clock.Set(RewardsKit::Start);
    kit.Save({{"GotBonus", 1}}, {{"bonusday", nextDay}});  // 2 March, 20:00 UTC
    kit.Clock.Advance(24h - 1min);
    kit.Visit();
    EXPECT_EQ(ButtonLine(), "00:01:00");
    kit.Clock.Advance(1min + 24h);  // 48 h after the collection: the streak holds
    kit.Visit();
    EXPECT_EQ(kit.Int("GotBonus"), 1);
    EXPECT_EQ(ButtonLine(), "Get Bonus Now!");
    kit.Leave();
  }
}

}  // namespace
}  // namespace bw
