/*
 * Keeps the player's place in five task chains and the counts of the task kinds, and pays for
 * finished tasks. The constructor loads the model, subscribes to game signals and brings the level
 * count up to date. Each signal handler checks the lock, takes the current tasks, passes them to
 * the Handle methods that change the counts, then saves. Most counting ends in AddToKind, while
 * score and level tasks set their count directly. ClaimTask moves a slot on and adds the gold in
 * one batch. RefreshTasksReady publishes the number of finished tasks to listeners such as the map
 * button.
 */
#include "game/tasks/TasksSystem.h"
#include "game/app/PlayerProgress.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Log.h"
#include "engine/SignalBus.h"
#include "game/economy/EconomyEnumNames.h"
#include "game/economy/GameEconomy.h"
#include "game/economy/IGameEconomyService.h"
#include "game/economy/IGoldSystem.h"
#include "game/economy/TasksEconomy.h"
#include "game/level/BlockBase.h"
#include "game/level/LevelSignals.h"
#include "game/meta/MetaSignals.h"
#include "game/ui/IToastService.h"
#include "platform/IKeyValueStore.h"
#include "platform/KeyValueBatch.h"

namespace bw {

namespace {

// Compares enum positions: each kind up to and including GoldBrick passes, so the brick kinds must
// stay together at the start of TaskType.
bool IsBrickTask(TaskType type) { return static_cast<int>(type) <= static_cast<int>(TaskType::GoldBrick); }

bool IsBoosterTask(TaskType type) {
  return type == TaskType::UseFireball || type == TaskType::UseExtraPaddle || type == TaskType::UseExtraMoves ||
         type == TaskType::UseBoosters;
}

// The brick task a block counts for, by its current kind; nothing for tiny bricks, grey,
// switchers and specials.
std::optional<TaskType> BrickTaskOf(BrickType brick) {
  switch (brick) {
    case BrickType::Blue:
      return TaskType::BlueBrick;
    case BrickType::Red:
      return TaskType::RedBrick;
    case BrickType::Yellow:
      return TaskType::YellowBrick;
    case BrickType::Purple:
      return TaskType::PurpleBrick;
    case BrickType::Green:
      return TaskType::GreenBrick;
    case BrickType::Broken:
      return TaskType::BrokenBrick;
    case BrickType::Silver:
      return TaskType::SilverBrick;
    case BrickType::Gold:
      return TaskType::GoldBrick;
    default:
      return std::nullopt;
  }
}

// The task kind a caught bonus counts for; nothing for the extra-moves bonus.
std::optional<TaskType> LootTaskOf(BonusType bonus) {
  switch (bonus) {
    case BonusType::Paddle:
      return TaskType::LootPaddle;
    case BonusType::FireBall:
      return TaskType::LootFireball;
    case BonusType::Bomb:
      return TaskType::LootBombs;
    case BonusType::GoldScore:
      return TaskType::LootExtraGoldScore;
    case BonusType::SilverScore:
      return TaskType::LootExtraSilverScore;
    default:
      return std::nullopt;
  }
}

// Whether a booster the level started with counts for a booster task.
bool CountsFor(TaskType task, BoosterType booster) {
  switch (task) {
    case TaskType::UseBoosters:
      return true;
    case TaskType::UseFireball:
      return booster == BoosterType::Fireball;
    case TaskType::UseExtraPaddle:
      return booster == BoosterType::Paddle;
    case TaskType::UseExtraMoves:
      return booster == BoosterType::Moves;
    default:
      return false;
  }
}

// The distinct kinds of `tasks` that pass `keep`, in slot order.
template <class Keep>
std::vector<TaskType> KindsOf(const std::vector<TaskItem>& tasks, Keep keep) {
  std::vector<TaskType> kinds;
  for (const TaskItem& t : tasks)
    if (keep(t.TaskType) && std::find(kinds.begin(), kinds.end(), t.TaskType) == kinds.end())
      kinds.push_back(t.TaskType);
  return kinds;
}

}  // namespace

// A score task's Target is the score to reach, while its count is only 0 or 1; comparing the two
// directly would leave a target of 5000 unfinished for good.
int DisplayedTarget(const TaskItem& task) { return task.TaskType == TaskType::ReachScore ? 1 : task.Target; }

TasksSystem::TasksSystem(TasksEconomy& tasksEconomy, SignalBus& signalBus, IToastService& toastService,
                         IKeyValueStore& store, IGoldSystem& goldSystem, IGameEconomyService& gameEconomyService)
    : _tasksEconomy(tasksEconomy),
      _signalBus(signalBus),
      _toastService(toastService),
      _store(store),
      _goldSystem(goldSystem),
      _gameEconomyService(gameEconomyService) {
  // The model has to be loaded before the level check and the ready count below, which both read
  // it.
  LoadModel();
  _subscriptions +=
      _signalBus.Subscribe<LevelCompleteSignal>([this](const LevelCompleteSignal& s) { OnLevelComplete(s); });
  _subscriptions += _signalBus.Subscribe<LevelStartSignal>([this](const LevelStartSignal& s) { OnLevelStart(s); });
  _subscriptions +=
      _signalBus.Subscribe<WatchFreeGoldSignal>([this](const WatchFreeGoldSignal&) { OnWatchFreeGold(); });
  _subscriptions += _signalBus.Subscribe<CollectedDailyBonusSignal>(
      [this](const CollectedDailyBonusSignal&) { OnCollectedDailyBonus(); });
  _subscriptions += _signalBus.Subscribe<BonusCaughtSignal>([this](const BonusCaughtSignal& s) { OnBonusCaught(s); });
  _userLevel = ReadLastLevel();
  CheckLevel(GetCurrentTasks());
  RefreshTasksReady();
}

TasksSystem::~TasksSystem() = default;

void TasksSystem::LoadModel() {
  const std::string text = _store.GetString(TasksKey);
  std::string error;
  // An empty text is a first start and passes without a warning. In both cases the fresh model is
  // saved at once.
  if (text.empty() || !TasksModel::FromJson(text, _model, &error)) {
    if (!text.empty()) Log::Warning("Tasks: the saved progress cannot be read ({}); the tasks start over", error);
    _model = TasksModel{};
    _model.TasksBalance[TaskType::UseFireball] = 0;
    SaveModel();
  }
  // A chain that became shorter in a newer economy: its slot is used up, not past its end.
  for (int slot = 0; slot < MAX_TASKS; ++slot) {
    const int size = static_cast<int>(_tasksEconomy.Chain(static_cast<TaskNumberType>(slot)).size());
    // A position equal to the chain's size is valid and means used up. Position 7 in a chain of 5
    // becomes 5, so a sixth task added later would be the slot's next one.
    if (_model.TasksIndexes[slot] > size) {
      Log::Info("Tasks: slot {} stood at task {} of a chain of {}; it has no task left", slot + 1,
                _model.TasksIndexes[slot] + 1, size);
      _model.TasksIndexes[slot] = size;
    }
  }
}

void TasksSystem::SetTasksModel(TasksModel model) {
  // Replaces the model in memory and announces the new ready count, but neither saves it nor
  // checks its positions against the chains.
  _model = std::move(model);
  RefreshTasksReady();
}

int TasksSystem::ReadLastLevel() const { return PlayerProgress(_store).LastLevel(); }

int TasksSystem::UnlockAtLevel() const { return _tasksEconomy.UnlockAtLevel; }

// The level is read anew on each call, so the lock opens as soon as the stored progress reaches
// it: with an unlock level of 5, a last level of 4 is locked and 5 is open.
bool TasksSystem::IsLocked() const { return ReadLastLevel() < UnlockAtLevel(); }

std::vector<TaskItem> TasksSystem::GetCurrentTasks() const {
  std::vector<TaskItem> tasks;
  for (int slot = 0; slot < MAX_TASKS; ++slot) {
    const auto& chain = _tasksEconomy.Chain(static_cast<TaskNumberType>(slot));
    const int index = _model.TasksIndexes[slot];
    // A used-up slot adds nothing, so the list can be shorter than five and its index is not the
    // slot number; use TaskNumberType for that.
    if (index < 0 || index >= static_cast<int>(chain.size())) continue;
    TaskItem task = chain[static_cast<std::size_t>(index)];
    task.TaskNumberType = static_cast<TaskNumberType>(slot);  // the chain it is in, whatever the data says
    tasks.push_back(std::move(task));
  }
  return tasks;
}

std::vector<TaskSlot> TasksSystem::CurrentSlots() const {
  const bool locked = IsLocked();
  std::vector<TaskSlot> slots;
  for (TaskItem& task : GetCurrentTasks()) {
    TaskSlot s;
    s.Slot = static_cast<int>(task.TaskNumberType);
    s.Progress = _model.GetBalance(task.TaskType);
    s.Target = DisplayedTarget(task);
    s.Claimable = !locked && s.Progress >= s.Target;
    // Moved last, because the lines above still read the task.
    s.Task = std::move(task);
    slots.push_back(std::move(s));
  }
  return slots;
}

int TasksSystem::CountTasksCompleted() const {
  int n = 0;
  for (const TaskItem& task : GetCurrentTasks())
    if (_model.GetBalance(task.TaskType) >= DisplayedTarget(task)) ++n;
  return n;
}

void TasksSystem::RefreshTasksReady() { _tasksReady.SetValue(IsLocked() ? 0 : CountTasksCompleted()); }

bool TasksSystem::SaveModel() { return _store.SetString(TasksKey, _model.ToJson()); }

void TasksSystem::ShowToastTaskComplete(const TaskItem& taskItem, int amount) {
  _toastService.ShowTaskToast(taskItem, amount);
}

std::optional<TaskItem> TasksSystem::ProcessNextTask(int taskIndex, TaskType taskType) {
  if (taskIndex < 0 || taskIndex >= MAX_TASKS) {
    Log::Error("Tasks: there is no slot {}", taskIndex);
    return std::nullopt;
  }
  // The count belongs to the kind, so the next task starts from 0 even if it is of the same kind,
  // and another slot's task of this kind starts again too. Nothing is saved here; the caller does
  // that.
  _model.TasksBalance.erase(taskType);
  _model.TasksIndexes[taskIndex] += 1;
  CheckLevel(GetCurrentTasks());  // a new level task counts the level reached at once
  const auto& chain = _tasksEconomy.Chain(static_cast<TaskNumberType>(taskIndex));
  const int index = _model.TasksIndexes[taskIndex];
  if (index >= static_cast<int>(chain.size())) return std::nullopt;
  TaskItem next = chain[static_cast<std::size_t>(index)];
  next.TaskNumberType = static_cast<TaskNumberType>(taskIndex);
  return next;
}

int TasksSystem::RewardGold(int amount, float multiplier) {
  const double gold = static_cast<double>(multiplier) * amount;
  // Written as a negated comparison because NaN fails every comparison and so ends up here. A
  // claim thus pays at least 1: 25 at a factor of 1.5 gives 37, and 0 gives 1.
  if (!(gold >= 1.0)) return 1;  // also a factor that is not a number
  if (gold >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(gold);  // toward zero
}

std::optional<TaskClaim> TasksSystem::ClaimTask(int slot) {
  if (IsLocked()) {
    Log::Warning("Tasks: a claim while the tasks are locked pays nothing");
    return std::nullopt;
  }
  std::optional<TaskItem> task;
  for (TaskItem& t : GetCurrentTasks())
    if (static_cast<int>(t.TaskNumberType) == slot) task = std::move(t);
  // The finished test is made again here instead of relying on the card, so a second claim in a
  // row is refused unless the next task is already finished as well.
  if (!task || _model.GetBalance(task->TaskType) < DisplayedTarget(*task)) {
    Log::Warning("Tasks: slot {} has no finished task to claim", slot + 1);
    return std::nullopt;
  }
  const GameEconomy* economy = _gameEconomyService.GetEconomy<GameEconomy>();
  const int gold =
      RewardGold(task->Reward.Amount, economy ? economy->TasksRewardMultiplier : GameEconomy{}.TasksRewardMultiplier);

  // The gold and the slot's move are kept together: a game killed in between pays once or not
  // at all, and the task is claimable again only when it did not pay.
  const TasksModel before = _model;
  KeyValueBatch batch(_store);
  std::optional<TaskItem> next = ProcessNextTask(slot, task->TaskType);
  const bool saved = SaveModel();
  // Added as long long and capped, so a purse near the int limit stays at the limit instead of
  // overflowing.
  const long long total = static_cast<long long>(_goldSystem.Gold().Value()) + gold;
  _goldSystem.SetGold(static_cast<int>(std::min<long long>(total, std::numeric_limits<int>::max())));
  if (!saved || !batch.Commit()) {
    _model = before;
    _goldSystem.Init();  // show what is stored
    Log::Error("Tasks: the claim of \"{}\" could not be saved with its gold; nothing was paid", task->Description);
    RefreshTasksReady();
    return std::nullopt;
  }
  // Published only once the claim is settled, so listeners don't count a slot's move that is then
  // undone.
  RefreshTasksReady();
  return TaskClaim{slot, std::move(*task), gold, std::move(next)};
}

// ---- counting ----

void TasksSystem::CheckLevel(const std::vector<TaskItem>& tasks) {
  // Below the unlock level the level count stays untouched here; OnLevelComplete handles the win
  // that reaches it.
  if (_userLevel >= UnlockAtLevel()) HandleLevelTask(tasks, _userLevel);
}

void TasksSystem::OnLevelComplete(const LevelCompleteSignal& signal) {
  _userLevel = ReadLastLevel();  // still the value before this win is saved
  const int unlockAt = UnlockAtLevel();
  // At exactly the unlock level the level task is first set to that level, then the normal path
  // below raises it to the level this win opens.
  if (_userLevel == unlockAt) {
    CheckLevel(GetCurrentTasks());
    SaveModel();
  }
  if (_userLevel < unlockAt) {
    // The win that reaches the unlock level counts nothing, but its level task shows the level
    // reached from the moment the tasks open.
    if (signal.Level + 1 >= unlockAt) {
      _userLevel = signal.Level + 1;
      HandleLevelTask(GetCurrentTasks(), _userLevel);
      SaveModel();
    }
    return;
  }
  const std::vector<TaskItem> tasks = GetCurrentTasks();
  // The max keeps a replay from lowering the level: at level 8, winning level 3 again gives max(8,
  // 4) = 8.
  _userLevel = std::max(_userLevel, signal.Level + 1);
  CheckLevel(tasks);
  HandleBrickTask(tasks, signal.Bricks);
  HandleScoreTask(tasks, signal.Score);
  HandleCollectStars(tasks, signal.StarCollected);
  SaveModel();
  RefreshTasksReady();
}

void TasksSystem::OnLevelStart(const LevelStartSignal& signal) {
  _userLevel = ReadLastLevel();
  // A start without boosters cannot change a count, so it leaves without writing the store.
  if (_userLevel < UnlockAtLevel() || signal.UsedBoosters.empty()) return;
  HandleUseBoosterTask(GetCurrentTasks(), signal.UsedBoosters);
  SaveModel();
  RefreshTasksReady();
}

void TasksSystem::OnWatchFreeGold() {
  if (IsLocked()) return;
  HandleWatchFreeGold(GetCurrentTasks());
  SaveModel();  // at once: a video watched is not lost with the next kill
  RefreshTasksReady();
}

void TasksSystem::OnCollectedDailyBonus() {
  if (IsLocked()) return;
  HandleCollectDailyBonus(GetCurrentTasks());
  SaveModel();
  RefreshTasksReady();
}

void TasksSystem::OnBonusCaught(const BonusCaughtSignal& signal) {
  const std::optional<TaskType> kind = LootTaskOf(signal.Bonus);
  if (!kind || IsLocked()) return;
  const std::vector<TaskItem> tasks = GetCurrentTasks();
  // Leaves before the save when no current task wants this bonus, so such catches cost no write.
  // HandleLootTask relies on this test, as it makes none itself.
  if (std::none_of(tasks.begin(), tasks.end(), [&](const TaskItem& t) { return t.TaskType == *kind; })) return;
  HandleLootTask(tasks, signal.Bonus);
  SaveModel();
  RefreshTasksReady();
}

// Does not check that `type` is among the tasks; callers must, or a kind would gather counts
// before its task comes up. The count may pass the target and stops only at the int limit.
void TasksSystem::AddToKind(const std::vector<TaskItem>& tasks, TaskType type, int added) {
  if (added <= 0) return;
  const int before = _model.GetBalance(type);
  const long long sum = static_cast<long long>(before) + added;
  const int after = static_cast<int>(std::min<long long>(sum, std::numeric_limits<int>::max()));
  _model.TasksBalance[type] = after;
  for (const TaskItem& task : tasks) {
    // The toast belongs to the step that crosses the target: going from 8 to 13 passes a target of
    // 10 and shows it, and a later step from 13 does not.
    if (task.TaskType != type || !(before < task.Target && task.Target <= after)) continue;
    Log::Debug("Show Toast");
    ShowToastTaskComplete(task, task.Target);
  }
}

void TasksSystem::HandleBrickTask(const std::vector<TaskItem>& tasks, const std::vector<BlockBase*>& bricks) {
  // Goes through distinct kinds because the count is shared: with two BlueBrick tasks, 12 blue
  // bricks must add 12, not 24.
  for (TaskType kind : KindsOf(tasks, IsBrickTask)) {
    int matching = 0;
    for (const BlockBase* block : bricks)
      if (block && BrickTaskOf(block->CurrentBrickType()) == kind) ++matching;
    AddToKind(tasks, kind, matching);
  }
}

void TasksSystem::HandleScoreTask(const std::vector<TaskItem>& tasks, int score) {
  auto it =
      std::find_if(tasks.begin(), tasks.end(), [](const TaskItem& t) { return t.TaskType == TaskType::ReachScore; });
  // Scores don't add up over levels. One level has to reach the target by itself, and a lower
  // score leaves the count as it was.
  if (it == tasks.end() || score < it->Target) return;
  if (_model.GetBalance(TaskType::ReachScore) < 1) {
    Log::Debug("Show Toast");
    ShowToastTaskComplete(*it, 1);
  }
  _model.TasksBalance[TaskType::ReachScore] = 1;
}

void TasksSystem::HandleLevelTask(const std::vector<TaskItem>& tasks, int level) {
  bool any = false;
  // Taken before the loop, so every level task is compared with the same old count.
  const int before = _model.GetBalance(TaskType::ReachLevel);
  for (const TaskItem& task : tasks) {
    if (task.TaskType != TaskType::ReachLevel) continue;
    any = true;
    // The toast needs the exact level. If a new task asks for level 10 while the player is at 12,
    // the count becomes 12 and the task is claimable without a toast.
    if (before < level && level == task.Target) {
      Log::Debug("Show Level Toast");
      ShowToastTaskComplete(task, task.Target);
    }
  }
  // The level replaces the count rather than adding to it, and no entry is made when no level task
  // is current.
  if (any) _model.TasksBalance[TaskType::ReachLevel] = level;
}

void TasksSystem::HandleUseBoosterTask(const std::vector<TaskItem>& tasks,
                                       const std::vector<BoosterType>& usedBoosters) {
  // One booster can serve two kinds: starting with a fireball and extra moves adds 2 to
  // UseBoosters and 1 to UseFireball, if both are current. A kind with no match passes 0, which
  // AddToKind ignores.
  for (TaskType kind : KindsOf(tasks, IsBoosterTask)) {
    const auto uses =
        std::count_if(usedBoosters.begin(), usedBoosters.end(), [kind](BoosterType b) { return CountsFor(kind, b); });
    AddToKind(tasks, kind, static_cast<int>(uses));
  }
}

void TasksSystem::HandleWatchFreeGold(const std::vector<TaskItem>& tasks) {
  if (!KindsOf(tasks, [](TaskType t) { return t == TaskType::WatchFreeGold; }).empty())
    AddToKind(tasks, TaskType::WatchFreeGold, 1);
}

void TasksSystem::HandleCollectStars(const std::vector<TaskItem>& tasks, int starCollected) {
  // The kind is tested first so that stars won before such a task is current are not stored for
  // it.
  if (!KindsOf(tasks, [](TaskType t) { return t == TaskType::CollectStars; }).empty())
    AddToKind(tasks, TaskType::CollectStars, starCollected);
}

void TasksSystem::HandleLootTask(const std::vector<TaskItem>& tasks, BonusType bonus) {
  if (const std::optional<TaskType> kind = LootTaskOf(bonus)) AddToKind(tasks, *kind, 1);
}

void TasksSystem::HandleCollectDailyBonus(const std::vector<TaskItem>& tasks) {
  if (!KindsOf(tasks, [](TaskType t) { return t == TaskType::CollectDailyBonus; }).empty())
    AddToKind(tasks, TaskType::CollectDailyBonus, 1);
}

}  // namespace bw
