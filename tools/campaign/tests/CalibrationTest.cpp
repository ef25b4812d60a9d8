// Star targets from the final scores of the bot's runs: the third star goes to a share of the
// runs and never to a clean win, and the second stays clear of it by a real margin.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "Calibration.h"
#include "CampaignChecker.h"

namespace bw::campaign {
namespace {

// n copies of a score.
std::vector<int> Times(int n, int score) { return std::vector<int>(static_cast<std::size_t>(n), score); }

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST(CalibrationTest, TheThirdStarGoesToAShareOfTheRunsAndTheSecondStaysClearOfIt) {
  struct Case {
    const char* What;
    std::vector<int> Wins;
    int Runs, MaxBrick;
    StarTargets Expected;
  } cases[] = {
      // At level 1 three runs in ten should reach the third star: 8 of 24 do at 2,100.
      {"a spread of bonuses",
       Join({Times(16, 2000), Times(4, 2100), Times(3, 2300), Times(1, 2600)}),
       24,
       20,
       {1500, 1990, 2100}},
      {"a bomb on the board keeps the second star more than 250 below",
       Join({Times(16, 2000), Times(4, 2100), Times(3, 2300), Times(1, 2600)}),
       24,
       250,
       {1500, 1840, 2100}},
      {"nobody beat a clean win: one caught star more", Times(24, 1500), 24, 20, {1100, 1500, 1600}},
      // 10 of 40 runs reach 2,100; counted over the wins alone it would be half of them.
      {"lost runs count as runs without three stars",
       Join({Times(10, 2000), Times(6, 2100), Times(4, 2200)}),
       40,
       20,
       {1500, 1990, 2100}},
  };
  for (const auto& c : cases) {
    const StarTargets t = Calibration::TargetsFor(c.Wins, c.Runs, 1, c.MaxBrick);
    EXPECT_EQ(t.Target1, c.Expected.Target1) << c.What;
    EXPECT_EQ(t.Target2, c.Expected.Target2) << c.What;
    EXPECT_EQ(t.Target3, c.Expected.Target3) << c.What;
    EXPECT_GT(t.Target3, *std::min_element(c.Wins.begin(), c.Wins.end())) << c.What;
    EXPECT_GE(t.Target3 - t.Target2, CampaignChecker::MinTargetGap(t.Target3, c.MaxBrick)) << c.What;
    EXPECT_LT(t.Target1, t.Target2) << c.What;
  }
}

TEST(CalibrationTest, SmallScoresStillGetThreeOrderedTargetsClearOfEachOther) {
  // A tiny board next to a bomb's score: the second star would fall below the first.
  const StarTargets t = Calibration::TargetsFor(Join({Times(20, 300), Times(4, 400)}), 24, 250, 250);
  EXPECT_GT(t.Target1, 0);
  EXPECT_LT(t.Target1, t.Target2);
  EXPECT_GE(t.Target3 - t.Target2, CampaignChecker::MinTargetGap(t.Target3, 250));
}

}  // namespace
}  // namespace bw::campaign
