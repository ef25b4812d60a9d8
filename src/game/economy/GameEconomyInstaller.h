#pragma once
// The shipped economy: one instance of each of the nine records, read from data/economy.json.
// The remote configuration writes new values into it and then sets the service up again.

#include <string>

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

  // Reads every record from an object with one member per field above. All or nothing: on
  // the first problem *error (or the log, when error is null) gets one line and this
  // installer is left as it was.
  bool LoadFromJson(const nlohmann::json& json, std::string* error = nullptr);
  nlohmann::json ToJson() const;

  // The shipped values from data/economy.json; records stay at their construction defaults
  // (and an error is logged) when the file is missing or does not map.
  static GameEconomyInstaller Load(const Resources& resources);

  // Binds the installer (owned by the container), each of the nine records under its own
  // type, and IGameEconomyService.
  static void Install(Container& container, const Resources& resources);

  // Tuning aid: gold paid by the first `untilIndex` tasks of each chain (Amount x
  // TasksRewardMultiplier, truncated); logs "Total Coins Reward = <sum>".
  int PrintCalculateTotalTasksReward(int untilIndex) const;
};

}  // namespace bw
