// Paddle sets bought while the game is killed at random: the real game buys two gold sets in the
// paddle store and is killed right after a seeded count of its store writes, then started again
// on the same save. After every run the gold is exactly the start gold less the price of each set
// owned: a set is never paid without being owned, nor owned without being paid.

#include <gtest/gtest.h>

#include "support/KillHarness.h"

namespace bw {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int Saves = 2;
#else
constexpr int Saves = 4;
#endif
constexpr int StartGold = 4300;
constexpr int FrostPrice = 1200, RoyalPrice = 3000;  // the shipped sets 4 and 3

test::KillStep Buy(int set) {
  const std::string n = std::to_string(set);
  test::KillStep step;
  step.Name = "buy paddle set " + n;
  step.Scene = "Map";
  // A set bought in an earlier run has no buy button: the run then stops at its tap (exit 1).
  step.Script =
      "wait 0.5\ntap GoldBar\nwait_for StoreClose 3\nwait 0.5\ntap StoreTabPaddles\nwait 0.8\ntap PaddleBuy_" + n +
      "\nwait 0.8\nquit\n";
  step.MaxWrites = 5;  // a purchase run makes 5, the set and its gold landing as one
  return step;
}

TEST(PaddleStoreCrash, ASetKilledAnywhereInItsPurchaseIsPaidAndOwnedTogether) {
  test::KillPlan plan;
  plan.Seed = 1818;
  plan.Saves = Saves;
  plan.NewSave = [](IKeyValueStore& store) {
    store.SetInt("LastLevel", 12);
    store.SetInt("CurrentLevel", 12);
    store.SetInt("Gold", StartGold);
  };
  plan.Steps = {Buy(4), Buy(3), Buy(4), Buy(3)};
  int owned = 0;
  plan.Invariant = [&owned](const test::SaveState&, const test::SaveState& after, const test::KillRun&) {
    const int frost = after.Int("Paddle4"), royal = after.Int("Paddle3");
    EXPECT_TRUE(frost == 0 || frost == 1) << frost;
    EXPECT_TRUE(royal == 0 || royal == 1) << royal;
    EXPECT_EQ(after.Int("Gold"), StartGold - frost * FrostPrice - royal * RoyalPrice);
    owned = frost + royal;
  };
  const test::KillReport report = test::RunKillPlan(plan);
  EXPECT_GT(report.Kills(), 0);
  EXPECT_GT(owned, 0) << "the last save got a set through";
}

}  // namespace
}  // namespace bw
