/*
 * Keeps the offers being paid for as one JSON object in the key-value store, one entry per product
 * id. Nothing is cached: Record, Find and Clear each read the whole text again through Read, and
 * the two that change it write it back. An offer must be recorded before Find can return it.
 */
#include "game/offers/OfferCheckout.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "game/economy/EconomyEnumNames.h"
#include "game/economy/EconomyJson.h"
#include "platform/IKeyValueStore.h"

namespace bw {

namespace {

nlohmann::json Read(IKeyValueStore& store) {
  const std::string text = store.GetString(OfferCheckout::Key, "");
  if (text.empty()) return nlohmann::json::object();
  nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) {
    Log::Error("Special offers: the offers being bought (\"{}\") do not read; taken as none", OfferCheckout::Key);
    return nlohmann::json::object();
  }
  return j;
}

}  // namespace

void OfferCheckout::Record(const SpecialOfferData& offer) {
  // If the old text does not read, this starts from an empty object, and the write replaces that
  // text.
  nlohmann::json all = Read(_store);
  all[std::string(EnumName(offer.PurchaseType))] = ToJson(offer);
  _store.SetString(Key, all.dump());
}

std::optional<SpecialOfferData> OfferCheckout::Find(std::string_view productId) {
  const nlohmann::json all = Read(_store);
  auto it = all.find(std::string(productId));
  if (it == all.end()) return std::nullopt;
  SpecialOfferData offer;
  std::string error;
  if (!FromJson(*it, offer, &error)) {
    Log::Error("Special offers: the offer being bought with '{}' does not read: {}", productId, error);
    return std::nullopt;
  }
  return offer;
}

void OfferCheckout::Clear(std::string_view productId) {
  nlohmann::json all = Read(_store);
  // An unknown product id leaves the store unwritten.
  if (all.erase(std::string(productId)) == 0) return;
  if (all.empty())
    _store.DeleteKey(Key);
  else
    _store.SetString(Key, all.dump());
}

}  // namespace bw
