// The lookups that live on the economy records: band bounds (inclusive for bonus drops,
// exclusive for adverts), booster prices through their cache, paddle sets by id.

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "game/economy/AdsEconomy.h"
#include "game/economy/BonusChancesEconomy.h"
#include "game/economy/BoostersEconomy.h"
#include "game/economy/GameEconomyInstaller.h"
#include "game/economy/PaddleSetsEconomy.h"
#include "game/economy/TasksEconomy.h"

namespace bw {
namespace {

TEST(RecordLookups, AdTimeBandsExcludeTheirLimitAndFallBackToTheLast) {
  AdsEconomy ads;
  ads.AdLevels = {{5, 10}, {10, 20}, {20, 30}};
  struct Case {
    int Level;
    int Seconds;
  };
  for (Case c : {Case{-3, 10}, Case{4, 10}, Case{5, 20}, Case{9, 20}, Case{10, 30}, Case{20, 30}, Case{500, 30}})
    EXPECT_EQ(ads.GetAdTimeByCurrentLevel(c.Level), c.Seconds) << "level " << c.Level;

  AdsEconomy none;
  Log::ScopedCapture capture;
  EXPECT_EQ(none.GetAdTimeByCurrentLevel(3), 0);
  EXPECT_TRUE(capture.Contains("AdLevels"));
}

TEST(RecordLookups, BonusBandsIncludeTheirLimitAndFallBackToTheLast) {
  BonusChancesEconomy bonus;
  EXPECT_EQ(bonus.GetBandForLevel(1), nullptr);
  bonus.GameBonusChances.resize(3);
  bonus.GameBonusChances[0].UntilLevel = 5;
  bonus.GameBonusChances[1].UntilLevel = 10;
  bonus.GameBonusChances[2].UntilLevel = 20;
  struct Case {
    int Level;
    int Band;
  };
  for (Case c : {Case{1, 0}, Case{5, 0}, Case{6, 1}, Case{7, 1}, Case{10, 1}, Case{20, 2}, Case{25, 2}})
    EXPECT_EQ(bonus.GetBandForLevel(c.Level), &bonus.GameBonusChances[c.Band]) << "level " << c.Level;
}

TEST(RecordLookups, BoosterPricesFollowTheListEvenAfterItChanges) {
  BoostersEconomy prices;
  prices.Boosters = {{BoosterType::Aim, 90, 3}, {BoosterType::Bomb, 180, 2}};
  ASSERT_NE(prices.GetBooster(BoosterType::Bomb), nullptr);
  EXPECT_EQ(prices.GetBooster(BoosterType::Bomb)->Price, 180);
  {
    Log::ScopedCapture capture;
    EXPECT_EQ(prices.GetBooster(BoosterType::Rocket), nullptr);
    EXPECT_TRUE(capture.Contains("Booster not found Rocket"));
  }

  // A remote text replaces the list: the old cache must not answer for it.
  prices.Boosters = {{BoosterType::Rocket, 240, 3}, {BoosterType::Aim, 50, 1}};
  ASSERT_NE(prices.GetBooster(BoosterType::Aim), nullptr);
  EXPECT_EQ(prices.GetBooster(BoosterType::Aim)->Price, 50);
  EXPECT_EQ(prices.GetBooster(BoosterType::Bomb), nullptr);

  // A copy answers from its own list, never from the original's storage.
  BoostersEconomy copy = prices;
  EXPECT_EQ(copy.GetBooster(BoosterType::Rocket), &copy.Boosters[0]);

  // The same kind twice: the first entry wins and the fault is logged.
  BoostersEconomy twice;
  twice.Boosters = {{BoosterType::Moves, 100, 1}, {BoosterType::Moves, 1, 1}};
  Log::ScopedCapture capture;
  EXPECT_EQ(twice.GetBooster(BoosterType::Moves)->Price, 100);
  EXPECT_TRUE(capture.Contains("twice"));
}

TEST(RecordLookups, PaddleSetIsTheFirstWithTheId) {
  PaddleSetsEconomy sets;
  sets.PaddlesSets = {
      {0, PaddleSetUnlockType::Free, 0}, {2, PaddleSetUnlockType::Gold, 500}, {2, PaddleSetUnlockType::Level, 9}};
  ASSERT_NE(sets.GetPaddleSet(2), nullptr);
  EXPECT_EQ(sets.GetPaddleSet(2)->UnlockType, PaddleSetUnlockType::Gold);
  EXPECT_EQ(sets.GetPaddleSet(1), nullptr);
}

TEST(RecordLookups, TaskChainsAndTheirCoinTotal) {
  TasksEconomy tasks;
  TaskItem item;
  item.Reward.Amount = 4;
  tasks.TasksItems1 = {item, item};
  tasks.TasksItems5 = {item};
  EXPECT_EQ(tasks.Chain(TaskNumberType::Task1).size(), 2u);
  EXPECT_TRUE(tasks.Chain(TaskNumberType::Task3).empty());
  EXPECT_EQ(&tasks.Chain(TaskNumberType::Task5), &tasks.TasksItems5);
  Log::ScopedCapture capture;
  EXPECT_EQ(tasks.CalculateCoinsTasks(), 12);
  EXPECT_TRUE(capture.Contains("Total Coins Reward = 12"));

  // Gold actually paid: each task truncated on its own, only the first tasks of each chain.
  GameEconomyInstaller installer;
  installer.TasksEconomy = tasks;
  installer.TasksEconomy.TasksItems1[1].Reward.Amount = 100;
  installer.GameEconomy.TasksRewardMultiplier = 2.5f;
  EXPECT_EQ(installer.PrintCalculateTotalTasksReward(1), 10 + 10);
  EXPECT_EQ(installer.PrintCalculateTotalTasksReward(5), 10 + 250 + 10);
  EXPECT_EQ(installer.PrintCalculateTotalTasksReward(0), 0);
}

}  // namespace
}  // namespace bw
