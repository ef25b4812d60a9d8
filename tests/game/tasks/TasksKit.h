#pragma once
// The project's services as the game composes them (real SQLite store in a folder, the signal
// bus, the wallet, the economy from data/economy.json, the toast service and the tasks
// system), without a screen: toasts asked for wait in the toast service, where a test reads
// them. Shape the task chains before the tasks system is first asked for.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Container.h"
#include "engine/Resources.h"
#include "engine/SignalBus.h"
#include "game/app/CoreInstaller.h"
#include "game/economy/GameEconomy.h"
#include "game/economy/IGoldSystem.h"
#include "game/economy/TasksEconomy.h"
#include "game/level/BlockBase.h"
#include "game/level/LevelSignals.h"
#include "game/meta/MetaSignals.h"
#include "game/tasks/ITasksSystem.h"
#include "game/ui/ToastService.h"
#include "platform/DisplaySettings.h"
#include "platform/SqliteKeyValueStore.h"

namespace bw::test {

inline TaskItem Task(TaskType type, int target, int amount = 6, std::string description = {}) {
  TaskItem t;
  t.TaskType = type;
  t.Target = target;
  t.Reward.Amount = amount;
  t.Description = description.empty() ? "task " + std::to_string(target) : std::move(description);
  return t;
}

class TasksKit {
 public:
  explicit TasksKit(const std::filesystem::path& save) {
    auto opened = SqliteKeyValueStore::Open(save);
    _store = std::move(opened.Store);
    _resources = std::make_unique<Resources>(Resources::FindDataRoot());
    _container.BindInstance<IKeyValueStore>(*_store);
    _container.BindInstance<DisplaySettings>(_display);
    _container.BindInstance<Resources>(*_resources);
    CoreInstaller::Install(_container, *_resources);
  }

  IKeyValueStore& Store() { return *_store; }
  TasksEconomy& Chains() { return _container.Resolve<TasksEconomy>(); }
  GameEconomy& Economy() { return _container.Resolve<GameEconomy>(); }
  // Made on first use, like the game does at start.
  ITasksSystem& Tasks() { return _container.Resolve<ITasksSystem>(); }
  SignalBus& Bus() { return _container.Resolve<SignalBus>(); }
  IGoldSystem& Gold() { return _container.Resolve<IGoldSystem>(); }
  ToastService& Toasts() { return _container.Resolve<ToastService>(); }

  // Descriptions of the toasts asked for so far, in the order asked.
  std::vector<std::string> ToastTexts() {
    std::vector<std::string> texts;
    for (const ToastItem& t : Toasts().Waiting()) texts.push_back(t.Task.Description);
    return texts;
  }

  // A won level: its board's blocks of these kinds, the score and the stars newly earned.
  void Win(int level, const std::vector<BrickType>& bricks, int score = 0, int stars = 0) {
    std::vector<std::unique_ptr<BlockBase>> blocks;
    LevelCompleteSignal signal{level, {}, score, stars};
    for (BrickType kind : bricks) {
      blocks.push_back(std::make_unique<BlockBase>());
      blocks.back()->SetCurrentBrickType(kind);
      signal.Bricks.push_back(blocks.back().get());
    }
    Bus().Fire(signal);
  }
  void Start(int level, std::vector<BoosterType> boosters) { Bus().Fire(LevelStartSignal{level, std::move(boosters)}); }

 private:
  std::unique_ptr<IKeyValueStore> _store;
  std::unique_ptr<Resources> _resources;
  DisplaySettings _display;
  Container _container;  // goes first: its services use the store
};

}  // namespace bw::test
