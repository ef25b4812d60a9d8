#include "game/app/CoreInstaller.h"

#include "engine/Container.h"
#include "engine/Log.h"
#include "engine/SignalBus.h"
#include "game/boosters/BoosterSystem.h"
#include "game/economy/GameEconomyInstaller.h"
#include "game/economy/GoldSystem.h"
#include "game/level/GameStateController.h"
#include "game/level/LevelSignals.h"
#include "game/meta/MetaSignals.h"
#include "game/tasks/TasksSystem.h"
#include "game/ui/SceneFader.h"
#include "game/ui/ToastService.h"
#include "platform/DisplaySettings.h"

namespace bw {

void CoreInstaller::Install(Container& project, const Resources& resources) {
  if (auto* display = project.TryResolve<DisplaySettings>())
    display->VSync = false;
  else
    Log::Error("No display settings to switch vertical sync off in");

  project.BindSingle<GameStateController>();  // the run's switches (the remote configuration writes some)
  project.BindSingle<IBoosterSystem, BoosterSystem>(/*nonLazy=*/true);
  project.BindAlias<IPreLevelBoosters, IBoosterSystem>();  // the level applies the boosters switched on before it
  project.BindSingle<IGoldSystem, GoldSystem>(/*nonLazy=*/true);
  GameEconomyInstaller::Install(project, resources);  // the records and IGameEconomyService

  project.BindSingle<SignalBus>();
  SignalBus& bus = project.Resolve<SignalBus>();
  bus.DeclareSignal<LevelCompleteSignal>();
  bus.DeclareSignal<LevelStartSignal>();
  bus.DeclareSignal<LevelFailSignal>();
  bus.DeclareSignal<BonusCaughtSignal>();
  bus.DeclareSignal<WatchFreeGoldSignal>();
  bus.DeclareSignal<CollectedDailyBonusSignal>();

  // The tasks count from the signals above and announce what is reached with a toast.
  project.BindSingle<ToastService>();
  project.BindAlias<IToastService, ToastService>();
  project.BindSingle<ITasksSystem, TasksSystem>(/*nonLazy=*/true);
}

void CoreInstaller::FadeIn(Container& scene) {
  if (auto* fader = scene.TryResolve<SceneFader>()) fader->FadeIn();
}

void CoreInstaller::FadeOut(Container& scene) {
  if (auto* fader = scene.TryResolve<SceneFader>()) fader->FadeOut(nullptr);
}

}  // namespace bw
