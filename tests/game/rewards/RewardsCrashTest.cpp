// The returning-player rewards killed with SIGKILL at seeded moments (the kill harness,
// tests/support/KillHarness.h): the real game collects daily gifts, claims free gold for videos
// and collects welcome-back gifts on the same saves, and wherever it dies a gift is paid once with
// what guards it, or not at all, and a gift not paid is still there to take.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/KillHarness.h"

namespace bw {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int Saves = 1;
#else
constexpr int Saves = 4;
#endif

struct Reward {
  std::string Key;  // "Gold" or the booster kind's name
  int Amount = 0;
};

nlohmann::json ShippedEconomy() {
  std::ifstream in(std::filesystem::path(BRICKWORK_SOURCE_DATA_DIR) / "economy.json");
  return nlohmann::json::parse(in);
}

std::vector<Reward> Rewards(const nlohmann::json& list) {
  std::vector<Reward> rewards;
  for (const auto& r : list) rewards.push_back({r.at("RewardType").get<std::string>(), r.at("Amount").get<int>()});
  return rewards;
}

// How much of each kind the save gained from before to after.
std::map<std::string, int> Gained(const test::SaveState& before, const test::SaveState& after) {
  std::map<std::string, int> gained;
  for (const char* key : {"Gold", "Fireball", "Moves", "Paddle", "Bomb", "Aim", "Rocket"})
    if (int d = after.Int(key) - before.Int(key)) gained[key] = d;
  return gained;
}

std::map<std::string, int> AsGains(const std::vector<Reward>& rewards) {
  std::map<std::string, int> gains;
  for (const Reward& r : rewards) gains[r.Key] += r.Amount;
  return gains;
}

TEST(RewardsCrash, AGiftIsPaidOnceWithItsGuardOrNotAtAllWhereverTheGameDies) {
  const nlohmann::json economy = ShippedEconomy();
  std::vector<Reward> days;
  for (const auto& day : economy.at("DailyBonusEconomy").at("Reward"))
    days.push_back({day.at("RewardType").get<std::string>(), day.at("Amount").get<int>()});
  std::vector<std::vector<Reward>> bundles;
  for (const auto& bundle : economy.at("WelcomeBackEconomy").at("Rewards"))
    bundles.push_back(Rewards(bundle.at("Rewards")));
  const int n = static_cast<int>(days.size());
  int dailyPaid = 0, freeGoldPaid = 0, welcomePaid = 0;

  // The daily gift, and the next one a day (and an hour) later by the device clock.
  const std::string collect =
      "tap MapDailyBonusButton\nwait_for DailyBonusCollect 5\nwait 0.5\ntap DailyBonusCollect\n"
      "wait_for ChestRewardDim 5\nwait 1.2\ntap ChestRewardDim\nwait 0.6\nquit\n";
  test::KillStep daily;
  daily.Name = "daily gift";
  daily.Scene = "Map";
  daily.Script = "wait 0.5\n" + collect;
  daily.MaxWrites = 8;  // test::CountWrites on a new save: 8
  daily.Check = [&](const test::SaveState& before, const test::SaveState& after, const test::KillRun&) {
    const int collected = after.Int("TotalDaysBonus") - before.Int("TotalDaysBonus");
    ASSERT_TRUE(collected == 0 || collected == 1) << collected;
    if (collected == 0) {
      EXPECT_TRUE(Gained(before, after).empty()) << "paid without the collection saved";
      return;
    }
    // The day paid is the one before the saved next day; the next gift waits a day.
    const int paid = (after.Int("GotBonus") + n - 1) % n;
    EXPECT_EQ(Gained(before, after), AsGains({days[static_cast<std::size_t>(paid)]})) << "day " << paid + 1;
    EXPECT_NE(after.Text("bonusday"), before.Text("bonusday"));
    ++dailyPaid;
  };
  test::KillStep nextDay = daily;
  nextDay.Name = "the next day's gift";
  nextDay.Script = "clock advance 90000\nwait 1.2\n" + collect;

  // Two free-gold videos watched to the end.
  test::KillStep freeGold;
  freeGold.Name = "free gold";
  freeGold.Scene = "Map";
  freeGold.Options = {"--ads", "fill", "complete"};
  freeGold.Script =
      "wait 1.5\ntap MapFreeGoldButton\nwait 7\ntap ChestRewardDim\nwait 0.6\nwait 1.2\ntap MapFreeGoldButton\nwait 7\n"
      "quit\n";
  freeGold.MaxWrites = 10;  // 10
  freeGold.Check = [&](const test::SaveState& before, const test::SaveState& after, const test::KillRun&) {
    const int claims = after.Int("FreeGoldUsed") - before.Int("FreeGoldUsed");
    ASSERT_TRUE(claims >= 0 && claims <= 2) << claims;
    const std::map<std::string, int> gained = Gained(before, after);
    const int gold = gained.count("Gold") ? gained.at("Gold") : 0;
    EXPECT_EQ(gained.size(), gold ? 1u : 0u) << "free gold pays only gold";
    EXPECT_EQ(gold == 0, claims == 0) << "a claim and its gold are saved together";
    EXPECT_GE(gold, claims * 20);
    EXPECT_LE(gold, claims * 50);
    if (before.Int("FirstTimeFreeGold") == 0 && claims > 0) {
      EXPECT_EQ(after.Int("FirstTimeFreeGold"), 1);
    }
    freeGoldPaid += claims;
  };

  // The welcome-back gift after a long absence.
  test::KillStep welcome;
  welcome.Name = "welcome back";
  welcome.Scene = "Map";
  welcome.Script = "wait_for WelcomeBackCollect 5\nwait 0.5\ntap WelcomeBackCollect\nwait 1\nquit\n";
  welcome.MaxWrites = 6;  // 6
  welcome.Prepare = [](IKeyValueStore& store) { store.SetString("WelcomeBackDate", "2020-01-01T00:00:00+00:00"); };
  welcome.Check = [&](const test::SaveState& before, const test::SaveState& after, const test::KillRun&) {
    const int count = before.Int("welcomeBackCount");
    const int collected = after.Int("welcomeBackCount") - count;
    ASSERT_TRUE(collected == 0 || collected == 1) << collected;
    if (collected == 0) {
      EXPECT_TRUE(Gained(before, after).empty()) << "paid without the count saved";
      // Not collected, so not lost: the gift is still due.
      EXPECT_EQ(after.Text("WelcomeBackDate"), before.Text("WelcomeBackDate"));
      return;
    }
    EXPECT_EQ(Gained(before, after), AsGains(bundles[static_cast<std::size_t>(count)])) << "gift " << count + 1;
    ++welcomePaid;
  };

  test::KillPlan plan;
  plan.Seed = 20260301;
  plan.Saves = Saves;
  plan.NewSave = [](IKeyValueStore& store) {
    store.SetInt("LastLevel", 9);
    store.SetInt("CurrentLevel", 9);
  };
  plan.Steps = {daily, nextDay, freeGold, welcome, daily, welcome, freeGold, nextDay, welcome};
  const test::KillReport report = test::RunKillPlan(plan);

  EXPECT_GE(report.Kills(), Saves * static_cast<int>(plan.Steps.size()) / 2);
  EXPECT_GT(dailyPaid, 0);
  EXPECT_GT(freeGoldPaid, 0);
  EXPECT_GT(welcomePaid, 0);
}

}  // namespace
}  // namespace bw
