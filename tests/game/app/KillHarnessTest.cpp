// The kill harness itself: it kills the game right after the counted store write, and it reports
// a save whose progress went back.

#include <fmt/format.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/StoreTestFolder.h"
#include "support/KillHarness.h"

namespace bw {
namespace {

constexpr int GoldWrites = 8;

// Sets the gold to 1, 2, ... GoldWrites, one store write each.
test::KillStep GoldStep() {
  test::KillStep step;
  step.Name = "gold";
  step.Scene = "gallery";
  for (int n = 1; n <= GoldWrites; ++n) step.Script += fmt::format("kv set Gold int {}\n", n);
  step.Script += "quit\n";
  return step;
}

TEST(KillHarness, TheGameDiesRightAfterTheCountedWrite) {
  // Writes the game makes on its own before the script's first command.
  storetest::StoreTestFolder probe;
  test::KillStep quiet = GoldStep();
  quiet.Script = "quit\n";
  const int own = test::CountWrites(probe.Path(), quiet).Writes;
  ASSERT_GE(own, 0) << "the game did not log its count of writes";

  test::KillStep gold = GoldStep();
  gold.MaxWrites = own + GoldWrites;
  gold.Check = [&](const test::SaveState&, const test::SaveState& after, const test::KillRun& run) {
    if (!run.Killed) {
      EXPECT_EQ(after.Int("Gold"), GoldWrites);
      return;
    }
    EXPECT_EQ(after.Int("Gold"), std::max(0, run.KillAfter - own)) << "not killed right after write " << run.KillAfter;
  };
  test::KillPlan plan;
  plan.Seed = 7;
  plan.Saves = 6;
  plan.Steps = {gold};
  const test::KillReport report = test::RunKillPlan(plan);
  ASSERT_EQ(report.Runs.size(), 6u);
  EXPECT_EQ(report.Kills(), 6) << "every count falls within the run's writes";
}

TEST(KillHarness, ProgressGoingBackFailsTheTest) {
  test::KillStep step;
  step.Name = "level 3 back to reached";
  step.Scene = "gallery";
  step.Script = "kv set 3 int 1\nkv set LastLevel int 2\nquit\n";
  step.MaxWrites = 1;
  test::KillPlan plan;
  plan.NewSave = [](IKeyValueStore& store) {
    store.SetInt("3", 4);
    store.SetInt("LastLevel", 4);
    // Task progress already saved: the game then writes nothing before the script's first line.
    store.SetString("Tasks", R"({"TasksIndexes":[0,0,0,0,0],"TasksBalance":{}})");
  };
  plan.Steps = {step};

  ::testing::TestPartResultArray failures;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    test::RunKillPlan(plan);
  }
  std::string reported;
  for (int i = 0; i < failures.size(); ++i) reported += failures.GetTestPartResult(i).message();
  EXPECT_NE(reported.find("3 went back"), std::string::npos) << reported;
  EXPECT_EQ(reported.find("LastLevel went back"), std::string::npos) << "killed after the first write: " << reported;
}

}  // namespace
}  // namespace bw
