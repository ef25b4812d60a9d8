// The economy: the input as each record's text (as the remote configuration hands them over) and
// as the whole shipped file.

#include <string>

#include "FuzzTarget.h"
#include "engine/JsonText.h"
#include "game/economy/EconomyJson.h"
#include "game/economy/GameEconomyInstaller.h"

namespace {

template <class T>
void Read(const nlohmann::json& json) {
  T record;
  std::string error;
  if (bw::FromJson(json, record, &error)) (void)bw::ToJson(record).dump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bw::fuzz::Quiet();
  const std::string_view text = bw::fuzz::Text(data, size);
  bw::GameEconomy economy;
  bw::FromJsonText(text, economy, nullptr);  // the remote texts' way in
  const std::optional<nlohmann::json> json = bw::ParseJson(text, nullptr);
  if (!json) return 0;
  Read<bw::GameEconomy>(*json);
  Read<bw::BonusChancesEconomy>(*json);
  Read<bw::BoostersEconomy>(*json);
  Read<bw::DailyBonusEconomy>(*json);
  Read<bw::AdsEconomy>(*json);
  Read<bw::TasksEconomy>(*json);
  Read<bw::WelcomeBackEconomy>(*json);
  Read<bw::PaddleSetsEconomy>(*json);
  Read<bw::SpecialOfferEconomy>(*json);
  bw::GameEconomyInstaller installer;
  std::vector<std::string> problems;
  installer.LoadFromJson(*json, &problems);
  if (!installer.AdsEconomy.AdLevels.empty()) (void)installer.AdsEconomy.GetAdTimeByCurrentLevel(7);
  (void)installer.BoostersEconomy.GetBooster(bw::BoosterType::Aim);
  return 0;
}
