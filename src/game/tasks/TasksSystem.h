#pragma once
// The tasks system: one for the whole run, made at start-up. It counts from the signals
//   LevelCompleteSignal        bricks of the won board by colour or metal, the score, the stars
//                              newly earned, the level reached
//   LevelStartSignal           the boosters a level started with
//   WatchFreeGoldSignal        a free-gold video watched
//   CollectedDailyBonusSignal  a daily gift collected
//   BonusCaughtSignal          a bonus caught with the paddle (large paddle, fire ball, bomb,
//                              silver and gold stars)
// each only for the kinds of the current tasks, and only while unlocked ("LastLevel" at least
// UnlockAtLevel; the first win at that level unlocks). A kind's count moves once per event
// however many current tasks share it; each task whose target it crosses shows its toast.
//
// Key (plain store, text): "Tasks", the TasksModel as JSON. Saved after every counted event,
// every unlock and every claim. A text that cannot be read starts a new model (one log line);
// a slot beyond its chain's end (a shorter chain in a newer economy) stays empty.
// Reads "LastLevel" (int); a claim writes "Gold" (int) in the same batch as "Tasks".

#include <vector>

#include "engine/Container.h"
#include "engine/Subscription.h"
#include "game/level/GameEnums.h"
#include "game/tasks/ITasksSystem.h"

namespace bw {

class BlockBase;
class IGameEconomyService;
class IGoldSystem;
class IKeyValueStore;
class IToastService;
class SignalBus;
class TasksEconomy;
struct BonusCaughtSignal;
struct CollectedDailyBonusSignal;
struct LevelCompleteSignal;
struct LevelStartSignal;

class TasksSystem final : public ITasksSystem {
 public:
  static constexpr const char* TasksKey = "Tasks";
  static constexpr int MAX_TASKS = TasksModel::MAX_TASKS;

  using Dependencies = Deps<TasksEconomy, SignalBus, IToastService, IKeyValueStore, IGoldSystem, IGameEconomyService>;
  // Every dependency is not owned and must outlive the system. Loads the model and subscribes.
  TasksSystem(TasksEconomy& tasksEconomy, SignalBus& signalBus, IToastService& toastService, IKeyValueStore& store,
              IGoldSystem& goldSystem, IGameEconomyService& gameEconomyService);
  ~TasksSystem() override;
  TasksSystem(const TasksSystem&) = delete;
  TasksSystem& operator=(const TasksSystem&) = delete;

  TasksModel& GetTasksModel() override { return _model; }
  void SetTasksModel(TasksModel model) override;
  std::vector<TaskItem> GetCurrentTasks() const override;
  std::vector<TaskSlot> CurrentSlots() const override;
  std::optional<TaskItem> ProcessNextTask(int taskIndex, TaskType taskType) override;
  bool SaveModel() override;
  void ShowToastTaskComplete(const TaskItem& taskItem, int amount) override;
  int CountTasksCompleted() const override;
  bool IsLocked() const override;
  int UnlockAtLevel() const override;
  std::optional<TaskClaim> ClaimTask(int slot) override;
  Observable<int>& TasksReady() override { return _tasksReady; }

  // The gold a claimed task pays: Amount x multiplier truncated toward zero, at least 1.
  static int RewardGold(int amount, float multiplier);

 private:
  void LoadModel();
  void OnLevelComplete(const LevelCompleteSignal& signal);
  void OnLevelStart(const LevelStartSignal& signal);
  void OnWatchFreeGold();
  void OnCollectedDailyBonus();
  void OnBonusCaught(const BonusCaughtSignal& signal);

  void CheckLevel(const std::vector<TaskItem>& tasks);  // the level task, when unlocked
  void HandleBrickTask(const std::vector<TaskItem>& tasks, const std::vector<BlockBase*>& bricks);
  void HandleScoreTask(const std::vector<TaskItem>& tasks, int score);
  void HandleLevelTask(const std::vector<TaskItem>& tasks, int level);
  void HandleUseBoosterTask(const std::vector<TaskItem>& tasks, const std::vector<BoosterType>& usedBoosters);
  void HandleWatchFreeGold(const std::vector<TaskItem>& tasks);
  void HandleCollectStars(const std::vector<TaskItem>& tasks, int starCollected);
  void HandleCollectDailyBonus(const std::vector<TaskItem>& tasks);
  void HandleLootTask(const std::vector<TaskItem>& tasks, BonusType bonus);
  // Adds `added` to the kind's count once, then toasts every task of that kind whose target
  // the count crossed (from below it to at least it).
  void AddToKind(const std::vector<TaskItem>& tasks, TaskType type, int added);
  void RefreshTasksReady();
  int ReadLastLevel() const;

  TasksEconomy& _tasksEconomy;
  SignalBus& _signalBus;
  IToastService& _toastService;
  IKeyValueStore& _store;
  IGoldSystem& _goldSystem;
  IGameEconomyService& _gameEconomyService;
  TasksModel _model;
  int _userLevel = 0;  // the level used for unlocking and for level tasks
  Observable<int> _tasksReady{0};
  SubscriptionBag _subscriptions;
};

}  // namespace bw
