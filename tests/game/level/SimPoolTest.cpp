// Runs spread over worker processes come back complete and in job order, field for field the
// same as when played one after another in this process; a worker that dies costs only time,
// and a batch stopped early leaves no child behind.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "game/level/SimPool.h"

namespace bw {
namespace {

// Runs batches of small simulated levels through SimPool and compares them with the same jobs
// played by a single worker. The jobs differ in level number and seed, so a result in the wrong
// place shows up, and the fourth gets a short time limit. Results are compared as encoded lines,
// the form that the last test checks field by field. Each batch test ends by looking for leftover
// child processes of the whole test process.
std::vector<LevelCommands::SimOptions> SmallJobs(int count) {
  LevelData small;
  small.Rows = 2;
  small.Cols = 10;
  small.Moves = 40;
  small.Target1 = 100, small.Target2 = 200, small.Target3 = 300;
  small.Board = {0, 0, 10, 10, 10, 10, 10, 10, 0, 0, 0, 0, 11, 11, 11, 11, 11, 11, 0, 0};
  std::vector<LevelCommands::SimOptions> jobs;
  for (int i = 0; i < count; ++i) {
    LevelCommands::SimOptions j;
    j.Level = 2 + i;
    j.Data = small;
    j.Seed = 7 + static_cast<std::uint64_t>(i);
    if (i == 3) j.MaxSeconds = 2.0f;  // one that stops early, to tell the results apart
    jobs.push_back(j);
  }
  return jobs;
}

// waitpid returns 0 for a child still running and a pid for one that ended but was not collected.
// Only -1 with ECHILD means there are no children at all, so both leftovers are caught.
bool NoChildrenLeft() {
  errno = 0;
  return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

TEST(SimPoolTest, WorkersReturnTheSameResultsInJobOrder) {
  const auto jobs = SmallJobs(5);
  const auto here = SimPool::RunAll(jobs, 1);
  // Five jobs do not divide evenly among 2 or 3 workers, and 8 workers are more than there are
  // jobs.
  for (int workers : {2, 3, 8}) {
    SCOPED_TRACE(workers);
    const auto spread = SimPool::RunAll(jobs, workers);
    ASSERT_EQ(spread.size(), jobs.size());
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(spread[i].Level, jobs[i].Level);
      EXPECT_EQ(spread[i].Seed, jobs[i].Seed);
      EXPECT_EQ(SimPool::Encode(spread[i]), SimPool::Encode(here[i]));
      EXPECT_EQ(LevelCommands::SimResultJson(spread[i]), LevelCommands::SimResultJson(here[i]));
    }
    EXPECT_TRUE(NoChildrenLeft());
  }
  // Pins two different outcomes, so the batches cannot agree merely by all failing alike.
  EXPECT_EQ(here[3].Result, LevelCommands::Outcome::Timeout);
  EXPECT_EQ(here[0].Result, LevelCommands::Outcome::Won);
}

TEST(SimPoolTest, AWorkerThatDiesHasItsRunsPlayedHere) {
  const auto jobs = SmallJobs(5);
  const pid_t parent = ::getpid();
  std::vector<std::size_t> order;
  std::vector<LevelCommands::SimResult> results;
  // With two workers, the second plays runs 1 and 3: it dies as it starts run 1.
  SimPool::Run(
      jobs.size(), 2,
      [&](std::size_t i) {
        // The same callback runs again in this process when the lost run is replayed; without the
        // pid check that would end the test itself. _Exit skips exit handlers and buffered output
        // inherited from the parent.
        if (i == 1 && ::getpid() != parent) std::_Exit(3);
        return jobs[i];
      },
      [&](std::size_t i, const LevelCommands::SimResult& r) {
        order.push_back(i);
        results.push_back(r);
        return true;
      });
  EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
  const auto here = SimPool::RunAll(jobs, 1);
  for (std::size_t i = 0; i < results.size(); ++i) EXPECT_EQ(SimPool::Encode(results[i]), SimPool::Encode(here[i]));
  EXPECT_TRUE(NoChildrenLeft());
}

TEST(SimPoolTest, StoppingEarlyEndsTheBatchAndItsWorkers) {
  const auto jobs = SmallJobs(6);
  std::vector<std::size_t> taken;
  SimPool::Run(
      jobs.size(), 3, [&](std::size_t i) { return jobs[i]; },
      [&](std::size_t i, const LevelCommands::SimResult&) {
        taken.push_back(i);
        // Returning false for run 1 ends the batch after that run was delivered, so 0 and 1 arrive
        // and nothing later does.
        return i < 1;
      });
  EXPECT_EQ(taken, (std::vector<std::size_t>{0, 1}));
  EXPECT_TRUE(NoChildrenLeft());
}

TEST(SimPoolTest, AResultCrossesThePipeExactly) {
  LevelCommands::SimResult r;
  r.Level = 260;
  // The largest 64-bit value would be rounded if it passed through a double.
  r.Seed = std::numeric_limits<std::uint64_t>::max();
  r.Result = LevelCommands::Outcome::Error;
  r.Fail = FailType::OutOfBalls;
  r.Score = 3350, r.Stars = 2, r.SavedStars = 3, r.MovesLeft = 40, r.BricksLeft = 1;
  r.TimeGameplay = 449.83099f;
  r.PaddleHits = 195, r.SafeAreaRescues = 2;
  // This sum is not exactly 0.3, so a shortened decimal would change it.
  r.GameSeconds = 0.1 + 0.2;
  r.WallTimeout = true;
  // A quote, a line break and a byte that is not valid UTF-8. The break must be escaped, because a
  // result has to stay on one line.
  r.Error = "Levels/Level_9.json: \"Board\" broken\nsecond line \xff";
  const std::string line = SimPool::Encode(r);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  LevelCommands::SimResult back;
  ASSERT_TRUE(SimPool::Decode(line, &back));
  EXPECT_EQ(SimPool::Encode(back), line);
  EXPECT_EQ(back.Seed, r.Seed);
  EXPECT_EQ(back.TimeGameplay, r.TimeGameplay);
  EXPECT_EQ(back.GameSeconds, r.GameSeconds);
  EXPECT_EQ(back.Fail, r.Fail);

  // JSON has no number for NaN, and NaN never equals itself, hence isnan.
  r.TimeGameplay = std::numeric_limits<float>::quiet_NaN();
  ASSERT_TRUE(SimPool::Decode(SimPool::Encode(r), &back));
  EXPECT_TRUE(std::isnan(back.TimeGameplay));

  // The last two have all 15 values, but 9 as the outcome and 7 as the fail type must be refused.
  for (const char* bad : {"", "[1,2,3]", "{not json", "[260,1,9,0,0,0,0,0,0,1.5,0,0,1.5,false,\"\"]",
                          "[260,1,0,7,0,0,0,0,0,1.5,0,0,1.5,false,\"\"]"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(SimPool::Decode(bad, &back));
  }
}

}  // namespace
}  // namespace bw
