// The economy: the input as each record's text (as the remote configuration hands them over) and
// as the whole shipped file.

#include <string>

#include "FuzzTarget.h"
#include "engine/JsonText.h"
#include "game/economy/EconomyJson.h"
#include "game/economy/GameEconomyInstaller.h"

namespace {

template <class T>
void Read(std::string_view text) {
  T record;
  std::string error;
  if (bw::FromJsonText(text, record, &error)) (void)bw::ToJson(record).dump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bw::fuzz::Quiet();
  const std::string_view text = bw::fuzz::Text(data, size);
  Read<bw::GameEconomy>(text);
  Read<bw::BonusChancesEconomy>(text);
  Read<bw::BoostersEconomy>(text);
  Read<bw::DailyBonusEconomy>(text);
  Read<bw::AdsEconomy>(text);
  Read<bw::TasksEconomy>(text);
  Read<bw::WelcomeBackEconomy>(text);
  Read<bw::PaddleSetsEconomy>(text);
  Read<bw::SpecialOfferEconomy>(text);
  if (auto json = bw::ParseJson(text, nullptr)) {
    bw::GameEconomyInstaller installer;
    std::vector<std::string> problems;
    installer.LoadFromJson(*json, &problems);
    if (const bw::AdsEconomy* ads = &installer.AdsEconomy; !ads->AdLevels.empty()) ads->GetAdTimeByCurrentLevel(7);
    (void)installer.BoostersEconomy.GetBooster(bw::BoosterType::Aim);
  }
  return 0;
}
