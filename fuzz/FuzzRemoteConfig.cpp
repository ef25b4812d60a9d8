// The remote configuration document, as a server's answer: the service's check of the document,
// then what the game reads from it (the economy texts under their keys, the switches).

#include <string>

#include "FuzzTarget.h"
#include "game/economy/EconomyJson.h"
#include "platform/http/RemoteConfigService.h"

namespace {

template <class T>
void Apply(const nlohmann::json& values, const char* key) {
  auto it = values.find(key);
  if (it == values.end()) return;
  const std::string text = it->is_string() ? it->get<std::string>() : it->dump();
  T record;
  bw::FromJsonText(text, record, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bw::fuzz::Quiet();
  std::string why;
  const std::optional<nlohmann::json> values = bw::RemoteConfigService::ParseDocument(bw::fuzz::Text(data, size), &why);
  if (!values) return 0;
  (void)values->dump();  // the kept copy is written like this
  Apply<bw::GameEconomy>(*values, "gameEconomy");
  Apply<bw::AdsEconomy>(*values, "adsEconomy");
  Apply<bw::BoostersEconomy>(*values, "boostersEconomy_1");
  Apply<bw::PaddleSetsEconomy>(*values, "paddlesSets");
  Apply<bw::SpecialOfferEconomy>(*values, "specialOffers");
  return 0;
}
