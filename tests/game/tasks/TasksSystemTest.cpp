// The tasks system on the game's real services (SQLite store in a temporary folder, signal bus,
// wallet, economy): what each task kind counts from the signals, counts shared by kind, claims
// along a chain, the lock, and stored progress that cannot be used as it is.

#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "TasksKit.h"
#include "engine/Log.h"
#include "game/tasks/TasksSystem.h"
#include "platform/StoreTestFolder.h"

namespace bw {
namespace {

using test::Task;
using test::TasksKit;

// One chain with one task, every other chain empty.
void OnlyTask(TasksEconomy& e, TaskItem task) {
  // The tests that store a "LastLevel" of 7 are therefore unlocked, while 4 is still locked.
  e.UnlockAtLevel = 5;
  e.TasksItems1 = {std::move(task)};
  e.TasksItems2.clear();
  e.TasksItems3.clear();
  e.TasksItems4.clear();
  e.TasksItems5.clear();
}

// Table of one event per row, each run against a single current task. Count is the balance
// expected afterwards, and Toast doubles as the expected finished state, because a toast and a
// completed task must appear together.
TEST(TasksSystemTest, EachKindCountsFromItsOwnSignal) {
  using B = BrickType;
  struct Case {
    const char* Name;
    TaskItem Task;
    std::function<void(TasksKit&)> Event;
    int Count;   // the kind's count afterwards
    bool Toast;  // its target was reached by this event
  };
  const Case cases[] = {
      {"blue bricks: only plain blue ones, whatever their state", Task(TaskType::BlueBrick, 3),
       [](TasksKit& k) {
         // Three of the six bricks are plain Blue; the tiny one, the block and the grey one are
         // left out, so the count is exactly the target of 3.
         k.Win(7, {B::Blue, B::Blue, B::BlueTiny, B::BlueBlock, B::Grey, B::Blue});
       },
       3, true},
      {"gold metal bricks by the kind they are now", Task(TaskType::GoldBrick, 5),
       [](TasksKit& k) {
         // Two of the four are Gold when the win is reported, which leaves the count at 2 of 5 and
         // shows no toast.
         k.Win(7, {B::Gold, B::Silver, B::Broken, B::Gold});
       },
       2, false},
      {"a score reached counts 1", Task(TaskType::ReachScore, 5000), [](TasksKit& k) { k.Win(7, {}, 5000); }, 1, true},
      {"a score short of it counts nothing", Task(TaskType::ReachScore, 5000), [](TasksKit& k) { k.Win(7, {}, 4999); },
       0, false},
      {"stars newly earned", Task(TaskType::CollectStars, 10), [](TasksKit& k) { k.Win(7, {}, 0, 2); }, 2, false},
      {"the level reached by a win", Task(TaskType::ReachLevel, 8), [](TasksKit& k) { k.Win(7, {}); }, 8, true},
      {"fire balls a level started with", Task(TaskType::UseFireball, 1),
       [](TasksKit& k) {
         // Only the fireball counts here; the next row starts with the same two boosters and
         // counts both.
         k.Start(7, {BoosterType::Fireball, BoosterType::Bomb});
       },
       1, true},
      {"every booster a level started with", Task(TaskType::UseBoosters, 10),
       [](TasksKit& k) {
         k.Start(7, {BoosterType::Fireball, BoosterType::Bomb});
       },
       2, false},
      {"large paddles", Task(TaskType::UseExtraPaddle, 2),
       [](TasksKit& k) {
         k.Start(7, {BoosterType::Paddle, BoosterType::Moves});
       },
       1, false},
      {"extra moves", Task(TaskType::UseExtraMoves, 1), [](TasksKit& k) { k.Start(7, {BoosterType::Moves}); }, 1, true},
      {"a free-gold video", Task(TaskType::WatchFreeGold, 1), [](TasksKit& k) { k.Bus().Fire(WatchFreeGoldSignal{}); },
       1, true},
      {"a daily gift collected", Task(TaskType::CollectDailyBonus, 3),
       [](TasksKit& k) { k.Bus().Fire(CollectedDailyBonusSignal{2}); }, 1, false},
      {"a bomb bonus caught", Task(TaskType::LootBombs, 1),
       [](TasksKit& k) { k.Bus().Fire(BonusCaughtSignal{BonusType::Bomb}); }, 1, true},
      {"a gold star caught is not a silver one", Task(TaskType::LootExtraSilverScore, 2),
       [](TasksKit& k) { k.Bus().Fire(BonusCaughtSignal{BonusType::GoldScore}); }, 0, false},
      {"a win counts nothing for a booster task", Task(TaskType::UseFireball, 1),
       [](TasksKit& k) { k.Win(7, {B::Blue}, 90000, 3); }, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new folder and kit for each row, so no count or waiting toast carries over from the row
    // before.
    storetest::StoreTestFolder save;
    TasksKit kit(save.Path());
    // The chains are set before the first kit.Tasks() call, which is what creates the system that
    // reads them.
    OnlyTask(kit.Chains(), c.Task);
    kit.Store().SetInt("LastLevel", 7);
    ITasksSystem& tasks = kit.Tasks();
    const std::string before = kit.Store().GetString(TasksSystem::TasksKey);
    c.Event(kit);
    EXPECT_EQ(tasks.GetTasksModel().GetBalance(c.Task.TaskType), c.Count);
    // With no screen to show them, toasts stay in the service's waiting list, so its size is the
    // number asked for.
    EXPECT_EQ(kit.ToastTexts().size(), c.Toast ? 1u : 0u);
    EXPECT_EQ(tasks.CountTasksCompleted(), c.Toast ? 1 : 0);
    // What was counted is on disk at once.
    TasksModel stored;
    // Parses the stored text again instead of asking the live model, so a count kept only in
    // memory would fail here.
    ASSERT_TRUE(TasksModel::FromJson(kit.Store().GetString(TasksSystem::TasksKey), stored, nullptr));
    EXPECT_EQ(stored.GetBalance(c.Task.TaskType), c.Count);
  }
}

// The balance is kept per task kind and not per slot: two slots asking for blue bricks read the
// same number and differ only in their targets.
TEST(TasksSystemTest, TwoSlotsOfOneKindShareOneCountThatMovesOncePerEvent) {
  storetest::StoreTestFolder save;
  TasksKit kit(save.Path());
  OnlyTask(kit.Chains(), Task(TaskType::BlueBrick, 4, 6, "four blue"));
  // Slot 3 gets the second blue task while slot 2 stays empty, so slots[1] below is the third
  // slot: CurrentSlots skips empty ones.
  kit.Chains().TasksItems3 = {Task(TaskType::BlueBrick, 10, 6, "ten blue")};
  kit.Store().SetInt("LastLevel", 7);
  ITasksSystem& tasks = kit.Tasks();

  kit.Win(7, {BrickType::Blue, BrickType::Blue, BrickType::Blue, BrickType::Blue, BrickType::Blue});
  EXPECT_EQ(tasks.GetTasksModel().GetBalance(TaskType::BlueBrick), 5) << "five bricks, not ten";
  const std::vector<TaskSlot> slots = tasks.CurrentSlots();
  ASSERT_EQ(slots.size(), 2u);
  EXPECT_EQ(slots[0].Progress, 5);
  EXPECT_TRUE(slots[0].Claimable);
  EXPECT_EQ(slots[1].Progress, 5);
  EXPECT_FALSE(slots[1].Claimable);
  EXPECT_EQ(kit.ToastTexts(), std::vector<std::string>{"four blue"});

  // The shared count goes from 5 to 10. That crosses the target of 10 for the first time, while
  // the target of 4 was already passed, so only "ten blue" is added.
  kit.Win(8, std::vector<BrickType>(5, BrickType::Blue));
  EXPECT_EQ(tasks.GetTasksModel().GetBalance(TaskType::BlueBrick), 10);
  EXPECT_EQ(kit.ToastTexts(), (std::vector<std::string>{"four blue", "ten blue"})) << "each target toasts once";
}

// Walks a chain of two tasks from unfinished to empty. Each claim has to pay, reset the claimed
// kind's count and advance the index together, and a refused claim must leave the gold as it was.
TEST(TasksSystemTest, AClaimPaysItsGoldAndMovesTheSlotAlongItsChainToTheEnd) {
  storetest::StoreTestFolder save;
  TasksKit kit(save.Path());
  OnlyTask(kit.Chains(), Task(TaskType::BlueBrick, 2, 7));
  // The second task has a reward of 0, which sets up the minimum payment checked at the end.
  kit.Chains().TasksItems1.push_back(Task(TaskType::ReachLevel, 9, 0));
  kit.Store().SetInt("LastLevel", 7);
  kit.Gold().SetGold(100);
  ITasksSystem& tasks = kit.Tasks();

  EXPECT_FALSE(tasks.ClaimTask(0)) << "not finished yet";
  EXPECT_EQ(kit.Gold().Gold().Value(), 100);

  kit.Win(7, {BrickType::Blue, BrickType::Blue, BrickType::Blue});  // "LastLevel" 8 once saved
  // Firing the win signal does not write the level, so the test saves it as the game would. The
  // new level task then starts from this 8 and not from 0.
  kit.Store().SetInt("LastLevel", 8);
  std::optional<TaskClaim> claim = tasks.ClaimTask(0);
  ASSERT_TRUE(claim);
  EXPECT_EQ(claim->Gold, 35) << "7 x the multiplier 5";
  EXPECT_EQ(kit.Gold().Gold().Value(), 135);
  ASSERT_TRUE(claim->Next);
  EXPECT_EQ(claim->Next->TaskType, TaskType::ReachLevel);
  EXPECT_EQ(tasks.GetTasksModel().GetBalance(TaskType::BlueBrick), 0) << "the claimed kind starts again";
  EXPECT_EQ(tasks.GetTasksModel().GetBalance(TaskType::ReachLevel), 8) << "a new level task counts the level at once";
  EXPECT_FALSE(tasks.ClaimTask(0)) << "a second claim of the same task pays nothing";
  EXPECT_EQ(kit.Gold().Gold().Value(), 135);

  // The last task of the chain: a reward of 0 still pays 1 gold, then the slot is empty.
  kit.Win(8, {});
  // Winning level 8 means level 9 is reached, which meets the target of 9.
  claim = tasks.ClaimTask(0);
  ASSERT_TRUE(claim);
  EXPECT_EQ(claim->Gold, 1);
  EXPECT_FALSE(claim->Next);
  EXPECT_TRUE(tasks.GetCurrentTasks().empty());
  EXPECT_FALSE(tasks.ClaimTask(0));
  EXPECT_EQ(kit.Gold().Gold().Value(), 136);

  // Saved as one: a game started again on this save stands where the claims left it.
  TasksModel stored;
  ASSERT_TRUE(TasksModel::FromJson(kit.Store().GetString(TasksSystem::TasksKey), stored, nullptr));
  // Index 2 is one past the chain's two tasks, which is how a finished chain is stored.
  EXPECT_EQ(stored.TasksIndexes[0], 2);
  EXPECT_EQ(kit.Store().GetInt("Gold"), 136);
}

// Covers the edges of the reward sum: 3 x 1.5 is 4.5 and is cut to 4, zero and negative products
// are raised to 1, and 1000000000 x 5 would overflow an int, so it stops at 2147483647.
TEST(TasksSystemTest, TheGoldOfAClaimIsTheTruncatedProductAndAtLeastOne) {
  struct Case {
    int Amount;
    float Multiplier;
    int Gold;
  };
  for (const Case& c :
       {Case{7, 5.0f, 35}, Case{3, 1.5f, 4}, Case{0, 5.0f, 1}, Case{-4, 5.0f, 1}, Case{1000000000, 5.0f, 2147483647}}) {
    SCOPED_TRACE(testing::Message() << c.Amount << " x " << c.Multiplier);
    EXPECT_EQ(TasksSystem::RewardGold(c.Amount, c.Multiplier), c.Gold);
  }
}

// The lock follows the saved "LastLevel" and not the level named in a signal. While it is below 5,
// signals change no count, write nothing, ask for no toast, and even a finished task cannot be
// claimed.
TEST(TasksSystemTest, LockedBelowTheUnlockLevelUntilTheWinAtIt) {
  storetest::StoreTestFolder save;
  TasksKit kit(save.Path());
  OnlyTask(kit.Chains(), Task(TaskType::BlueBrick, 1));
  kit.Chains().TasksItems2 = {Task(TaskType::UseBoosters, 1)};
  kit.Store().SetInt("LastLevel", 4);
  // A finished count kept from before (an economy whose unlock level was raised).
  kit.Store().SetString(TasksSystem::TasksKey, R"({"TasksIndexes":[0,0,0,0,0],"TasksBalance":{"BlueBrick":1}})");
  ITasksSystem& tasks = kit.Tasks();
  EXPECT_TRUE(tasks.IsLocked());
  EXPECT_FALSE(tasks.ClaimTask(0)) << "nothing is claimed while locked";
  EXPECT_FALSE(tasks.CurrentSlots()[0].Claimable);
  // Taken after the system is created, so any rewrite done while loading is not mistaken for a
  // save caused by the signals below.
  const std::string stored = kit.Store().GetString(TasksSystem::TasksKey);

  kit.Start(4, {BoosterType::Fireball});
  // Neither the fireball nor the blue brick may count, so the balances stay at the stored 1 and at
  // 0.
  kit.Win(4, {BrickType::Blue});  // "LastLevel" is still 4 while the win is reported
  EXPECT_EQ(tasks.GetTasksModel().GetBalance(TaskType::BlueBrick), 1);
  EXPECT_EQ(tasks.GetTasksModel().GetBalance(TaskType::UseBoosters), 0);
  EXPECT_EQ(kit.Store().GetString(TasksSystem::TasksKey), stored) << "nothing to save";
  EXPECT_TRUE(kit.ToastTexts().empty());
  EXPECT_EQ(tasks.TasksReady().Value(), 0);

  // Changing the stored level is enough to unlock the same running system; it does not have to be
  // made again.
  kit.Store().SetInt("LastLevel", 5);  // the win was saved
  EXPECT_FALSE(tasks.IsLocked());
  kit.Start(5, {});
  EXPECT_EQ(kit.Store().GetString(TasksSystem::TasksKey), stored) << "a start without boosters saves nothing";
  kit.Win(5, {BrickType::Blue});
  EXPECT_EQ(tasks.GetTasksModel().GetBalance(TaskType::BlueBrick), 2) << "the first win at the unlock level counts";
  // Only the blue task is ready: its kept 1 plus this brick makes 2 against a target of 1, while
  // the booster task is still at 0.
  EXPECT_EQ(tasks.TasksReady().Value(), 1);
  EXPECT_TRUE(tasks.ClaimTask(0));
}

TEST(TasksSystemTest, AFreshSaveStartsEverySlotAtItsFirstTask) {
  storetest::StoreTestFolder save;
  TasksKit kit(save.Path());
  // Called only for its effect: creating the system on an empty store writes the starting progress
  // that is read next.
  kit.Tasks();
  // Compared as parsed JSON, so spacing and key order in the stored text do not matter.
  const auto stored = nlohmann::json::parse(kit.Store().GetString(TasksSystem::TasksKey));
  EXPECT_EQ(stored, nlohmann::json::parse(R"({"TasksIndexes":[0,0,0,0,0],"TasksBalance":{"UseFireball":0}})"));
  EXPECT_EQ(kit.Tasks().GetCurrentTasks().size(), 5u) << "one task from each shipped chain";
}

// Unusable progress is dropped whole, never partly kept. Every text but the last has a 1 in its
// first slot, so reading even part of it would show up as an index other than 0.
TEST(TasksSystemTest, StoredProgressThatCannotBeUsedStartsOverWithOneLogLine) {
  struct Case {
    const char* Name;
    const char* Text;
  };
  const Case cases[] = {
      {"not JSON", R"({"TasksIndexes":[1,2)"},
      {"a sixth slot", R"({"TasksIndexes":[1,0,0,0,0,2],"TasksBalance":{}})"},
      {"a kind that does not exist", R"({"TasksIndexes":[1,0,0,0,0],"TasksBalance":{"CatchFish":3}})"},
      {"a negative count", R"({"TasksIndexes":[1,0,0,0,0],"TasksBalance":{"BlueBrick":-3}})"},
      {"a position that is not a number", R"({"TasksIndexes":["1",0,0,0,0],"TasksBalance":{}})"},
      {"no slots", R"({"TasksBalance":{"BlueBrick":3}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    storetest::StoreTestFolder save;
    TasksKit kit(save.Path());
    kit.Store().SetInt("LastLevel", 7);
    kit.Store().SetString(TasksSystem::TasksKey, c.Text);
    // Opened after the bad text is stored and before the system is created, because loading
    // happens on that first kit.Tasks() call.
    Log::ScopedCapture log;
    ITasksSystem& tasks = kit.Tasks();
    // Each matching line adds 1, so the check also fails if the same problem is logged twice.
    int lines = 0;
    for (const std::string& line : log.Lines())
      lines += line.find("saved progress cannot be read") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(tasks.GetTasksModel().TasksIndexes, (std::array<int, 5>{}));
    EXPECT_EQ(tasks.GetTasksModel().GetBalance(TaskType::BlueBrick), 0);
    EXPECT_EQ(tasks.GetCurrentTasks().size(), 5u);
    TasksModel stored;
    EXPECT_TRUE(TasksModel::FromJson(kit.Store().GetString(TasksSystem::TasksKey), stored, nullptr))
        << "the fresh model replaced the text";
  }
}

// A stored index past the end of its chain is pulled back to the chain's length, which means an
// empty slot, and the other slots keep their places and counts.
TEST(TasksSystemTest, AChainThatBecameShorterLeavesItsSlotEmpty) {
  storetest::StoreTestFolder save;
  TasksKit kit(save.Path());
  // The stored index for this slot is 3, so with two tasks left it must become 2.
  kit.Chains().TasksItems2.resize(2);
  kit.Store().SetInt("LastLevel", 7);
  kit.Store().SetString(TasksSystem::TasksKey,
                        R"({"TasksIndexes":[1,3,0,0,0],"TasksBalance":{"RedBrick":12,"CollectStars":4}})");
  ITasksSystem& tasks = kit.Tasks();
  EXPECT_EQ(tasks.GetTasksModel().TasksIndexes[1], 2) << "at the chain's end, not past it";
  EXPECT_EQ(tasks.GetTasksModel().TasksIndexes[0], 1);
  EXPECT_EQ(tasks.GetTasksModel().GetBalance(TaskType::RedBrick), 12) << "the rest of the progress is kept";
  std::vector<int> slots;
  for (const TaskSlot& s : tasks.CurrentSlots()) slots.push_back(s.Slot);
  // Slot numbers start at 0 and keep their original positions, so the empty second slot leaves a
  // gap at 1 instead of shifting the later ones down.
  EXPECT_EQ(slots, (std::vector<int>{0, 2, 3, 4}));
  // An empty slot refuses a claim even though the tasks are unlocked at level 7.
  EXPECT_FALSE(tasks.ClaimTask(1));
}

}  // namespace
}  // namespace bw
