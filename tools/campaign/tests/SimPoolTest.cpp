// Runs spread over worker processes come back complete and in job order, the same as when
// played one after another in this process.

#include <gtest/gtest.h>

#include "SimPool.h"

namespace bw::campaign {
namespace {

TEST(SimPoolTest, WorkersReturnTheSameResultsInJobOrder) {
  LevelData small;
  small.Rows = 2;
  small.Cols = 10;
  small.Moves = 40;
  small.Target1 = 100, small.Target2 = 200, small.Target3 = 300;
  small.Board = {0, 0, 10, 10, 10, 10, 10, 10, 0, 0, 0, 0, 11, 11, 11, 11, 11, 11, 0, 0};
  std::vector<SimJob> jobs;
  for (int i = 0; i < 5; ++i) {
    SimJob j;
    j.Options.Level = 2 + i;
    j.Options.Data = small;
    j.Options.Seed = 7 + static_cast<std::uint64_t>(i);
    if (i == 3) j.Options.MaxSeconds = 2.0f;  // one that stops early, to tell the results apart
    jobs.push_back(j);
  }
  const auto here = RunSims(jobs, 1);
  const auto spread = RunSims(jobs, 3);
  ASSERT_EQ(spread.size(), jobs.size());
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(spread[i].Level, jobs[i].Options.Level);
    EXPECT_EQ(spread[i].Seed, jobs[i].Options.Seed);
    EXPECT_EQ(spread[i].Result, here[i].Result);
    EXPECT_EQ(spread[i].Score, here[i].Score);
    EXPECT_EQ(spread[i].PaddleHits, here[i].PaddleHits);
    EXPECT_EQ(spread[i].MovesLeft, here[i].MovesLeft);
  }
  EXPECT_EQ(spread[3].Result, LevelCommands::Outcome::Timeout);
  EXPECT_EQ(spread[0].Result, LevelCommands::Outcome::Won);
}

}  // namespace
}  // namespace bw::campaign
