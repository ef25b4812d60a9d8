#pragma once
// The shipped economy: one instance of each of the nine records, read from data/economy.json.
// The remote configuration writes new values into it and then sets the service up again.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/economy/AdsEconomy.h"
#include "game/economy/BonusChancesEconomy.h"
#include "game/economy/BoostersEconomy.h"
#include "game/economy/DailyBonusEconomy.h"
#include "game/economy/GameEconomy.h"
#include "game/economy/PaddleSetsEconomy.h"
#include "game/economy/SpecialOfferEconomy.h"
#include "game/economy/TasksEconomy.h"
#include "game/economy/WelcomeBackEconomy.h"

namespace bw {

class Container;
class Resources;

class GameEconomyInstaller final {
 public:
  static constexpr const char* DataPath = "economy.json";  // under data/

  // Field order is that of the data file.
  bw::GameEconomy GameEconomy;
  BonusChancesEconomy GameBonusEconomy;
  bw::BoostersEconomy BoostersEconomy;
  bw::DailyBonusEconomy DailyBonusEconomy;
  bw::AdsEconomy AdsEconomy;
  bw::TasksEconomy TasksEconomy;
  bw::WelcomeBackEconomy WelcomeBackEconomy;
  bw::PaddleSetsEconomy PaddleSetsEconomy;
  bw::SpecialOfferEconomy SpecialOfferEconomy;

  // Reads every record from an object with one member per field above, each on its own: a record
  // with a bad value (EconomyJson.h) keeps what it held, with one line in *problems (or the log,
  // when problems is null), and the others are read. True when every record was read.
  bool LoadFromJson(const nlohmann::json& json, std::vector<std::string>* problems = nullptr);
  nlohmann::json ToJson() const;

  // The shipped values from data/economy.json; a record stays at its construction defaults (and
  // one line is logged) when it does not map, every record when the file cannot be read.
  static GameEconomyInstaller Load(const Resources& resources);

  // Binds the installer (owned by the container), each of the nine records under its own
  // type, and IGameEconomyService.
  static void Install(Container& container, const Resources& resources);

  // Tuning aid: gold paid by the first `untilIndex` tasks of each chain (Amount x
  // TasksRewardMultiplier, truncated); logs "Total Coins Reward = <sum>".
  int PrintCalculateTotalTasksReward(int untilIndex) const;
};

}  // namespace bw
