// Claims killed at random: the real game claims two finished tasks on the map and is killed
// right after a seeded count of its store writes, then started again on the same save. After
// every run the gold is exactly the start gold plus the rewards of the slots that moved on: a
// claim is never paid twice, and never paid without its slot moving (or moved without pay).

#include <gtest/gtest.h>

#include <chrono>

#include "game/tasks/TasksModel.h"
#include "game/tasks/TasksSystem.h"
#include "platform/DateTimeText.h"
#include "support/KillHarness.h"

namespace bw {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int Saves = 1;
#else
constexpr int Saves = 3;
#endif
constexpr int StartGold = 100;
constexpr int BlueReward = 6 * 5, ScoreReward = 8 * 5;  // the shipped first tasks of slots 1 and 2

test::KillStep Claim(int slot) {
  const std::string n = std::to_string(slot);
  test::KillStep step;
  step.Name = "claim task " + n;
  step.Scene = "Map";
  // A slot claimed before has no claim button: the run then stops at wait_for (exit 1).
  step.Script = "wait 0.5\ntap MapTasksButton\nwait_for TaskClaim" + n + " 5\nwait 1\ntap TaskClaim" + n +
                "\nwait_for ChestRewardDim 5\nwait 1.2\ntap ChestRewardDim\nwait 1\nquit\n";
  step.MaxWrites = 5;
  return step;
}

TEST(TasksCrash, AClaimKilledAnywhereIsPaidOnceOrNotAtAll) {
  test::KillPlan plan;
  plan.Seed = 1616;
  plan.Saves = Saves;
  plan.NewSave = [](IKeyValueStore& store) {
    store.SetInt("LastLevel", 7);
    store.SetInt("CurrentLevel", 7);
    store.SetInt("Gold", StartGold);
    store.SetString(TasksSystem::TasksKey,
                    R"({"TasksIndexes":[0,0,0,0,0],"TasksBalance":{"BlueBrick":30,"ReachScore":1}})");
    // A player who has seen the map before: its rewards' first moments are noted already, so
    // the kills fall around the claims.
    const auto now = std::chrono::system_clock::now();
    store.SetString("bonusday", DateTimeText::Format(now + std::chrono::hours(24)));
    store.SetString("FreeGoldTime", DateTimeText::Format(now + std::chrono::hours(4)));
    store.SetString("WelcomeBackDate", DateTimeText::Format(now + std::chrono::hours(48)));
  };
  plan.Steps = {Claim(1), Claim(2), Claim(1), Claim(2)};
  int claimed = 0;
  plan.Invariant = [&claimed](const test::SaveState&, const test::SaveState& after, const test::KillRun&) {
    TasksModel model;
    ASSERT_TRUE(TasksModel::FromJson(after.Text(TasksSystem::TasksKey), model, nullptr))
        << after.Text(TasksSystem::TasksKey);
    const bool blue = model.TasksIndexes[0] == 1, score = model.TasksIndexes[1] == 1;
    EXPECT_LE(model.TasksIndexes[0], 1);
    EXPECT_LE(model.TasksIndexes[1], 1);
    EXPECT_EQ(after.Int("Gold"), StartGold + (blue ? BlueReward : 0) + (score ? ScoreReward : 0));
    EXPECT_EQ(model.GetBalance(TaskType::BlueBrick), blue ? 0 : 30) << "the count goes with its claim";
    EXPECT_EQ(model.GetBalance(TaskType::ReachScore), score ? 0 : 1);
    claimed = (blue ? 1 : 0) + (score ? 1 : 0);
  };
  const test::KillReport report = test::RunKillPlan(plan);
  EXPECT_GT(report.Kills(), 0);
  EXPECT_GT(claimed, 0) << "the last save got at least one claim through";
}

}  // namespace
}  // namespace bw
