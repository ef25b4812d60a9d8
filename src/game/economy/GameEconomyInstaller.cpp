/*
 * Turns the economy data file into one installer object and registers it for the rest of the game.
 * Install calls Load first, moves the result into the container, then binds the records held in
 * that object and, last, the service built on top of them. The reward total is a separate
 * calculation over the loaded task chains.
 */
#include "game/economy/GameEconomyInstaller.h"

#include <memory>

#include "engine/Container.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/economy/GameEconomyService.h"

namespace bw {

GameEconomyInstaller GameEconomyInstaller::Load(const Resources& resources) {
  GameEconomyInstaller installer;
  std::string error;
  auto json = resources.ReadJson(DataPath, &error);
  if (!json) {
    Log::Error("Economy data: {}", error);
    return installer;
  }
  std::vector<std::string> problems;
  // The returned bool is ignored because each record that fails leaves its own line in problems.
  installer.LoadFromJson(*json, &problems);
  for (const std::string& problem : problems)
    Log::Error("Economy data {}: {}; that record keeps its defaults", DataPath, problem);
  return installer;
}

void GameEconomyInstaller::Install(Container& container, const Resources& resources) {
  auto owned = std::make_unique<GameEconomyInstaller>(Load(resources));
  GameEconomyInstaller& installer = *owned;
  // The reference was taken before the move: moving the unique_ptr leaves the object where it is,
  // so installer stays usable below, while owned must not be touched again.
  container.BindInstance<GameEconomyInstaller, GameEconomyInstaller>(std::move(owned));
  container.BindInstance<bw::GameEconomy>(installer.GameEconomy);
  container.BindInstance<bw::BonusChancesEconomy>(installer.GameBonusEconomy);
  container.BindInstance<bw::BoostersEconomy>(installer.BoostersEconomy);
  container.BindInstance<bw::DailyBonusEconomy>(installer.DailyBonusEconomy);
  container.BindInstance<bw::AdsEconomy>(installer.AdsEconomy);
  container.BindInstance<bw::TasksEconomy>(installer.TasksEconomy);
  container.BindInstance<bw::WelcomeBackEconomy>(installer.WelcomeBackEconomy);
  container.BindInstance<bw::PaddleSetsEconomy>(installer.PaddleSetsEconomy);
  container.BindInstance<bw::SpecialOfferEconomy>(installer.SpecialOfferEconomy);
  // The service takes the installer as its dependency, which is bound above.
  container.BindSingle<IGameEconomyService, GameEconomyService>(/*nonLazy=*/true);
}

int GameEconomyInstaller::PrintCalculateTotalTasksReward(int untilIndex) const {
  int sum = 0;
  for (const auto* chain : {&TasksEconomy.TasksItems1, &TasksEconomy.TasksItems2, &TasksEconomy.TasksItems3,
                            &TasksEconomy.TasksItems4, &TasksEconomy.TasksItems5}) {
    // untilIndex is a count, so 2 covers indexes 0 and 1, and a shorter chain simply ends early.
    // Truncation is per task, before adding: at a multiplier of 1.5, two amounts of 1 give 1 + 1 =
    // 2, not 3.
    for (int i = 0; i < untilIndex && i < static_cast<int>(chain->size()); ++i)
      sum += static_cast<int>(GameEconomy.TasksRewardMultiplier * static_cast<float>((*chain)[i].Reward.Amount));
  }
  Log::Info("Total Coins Reward = {}", sum);
  return sum;
}

}  // namespace bw
