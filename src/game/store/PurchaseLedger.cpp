/*
 * Keeps one JSON text per order id in the player's store and decides from it whether an order's
 * goods may still be written. Find checks the id, loads the text and parses it; IsDelivered,
 * RecordPending and Deliver build on its answer. Deliver puts the check, the caller's goods and
 * the mark inside one batch, so the writes are committed or dropped together.
 */
#include "game/store/PurchaseLedger.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/JsonText.h"
#include "engine/Log.h"
#include "platform/IKeyValueStore.h"
#include "platform/KeyValueBatch.h"

namespace bw {

bool PurchaseLedger::IsValidOrderId(std::string_view orderId) {
  if (orderId.empty() || orderId.size() > MaxOrderIdLength) return false;
  // The cast matters: isalnum is undefined for a negative char, which a non-ASCII byte can be.
  for (char c : orderId)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return false;
  return true;
}

std::optional<PurchaseLedger::Entry> PurchaseLedger::Parse(std::string_view orderId, std::string_view text) {
  // Text that is not JSON gives a discarded value instead of an exception, and is_object is then
  // false.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!j.is_object()) return std::nullopt;
  Entry e;
  e.OrderId = std::string(orderId);
  if (auto it = j.find("productId"); it != j.end() && it->is_string()) e.ProductId = it->get<std::string>();
  if (auto it = j.find("delivered"); it != j.end() && it->is_boolean()) e.Delivered = it->get<bool>();
  if (auto it = j.find("gold"); it != j.end()) e.Gold = JsonInt(*it).value_or(0);  // never wrapped
  if (auto it = j.find("boostersEach"); it != j.end()) e.BoostersEach = JsonInt(*it).value_or(0);
  return e;
}

std::string PurchaseLedger::Text(const Entry& e) {
  nlohmann::ordered_json j;
  j["productId"] = e.ProductId;
  j["delivered"] = e.Delivered;
  // Amounts are written only once delivered; a pending item3 is stored as
  // {"productId":"item3","delivered":false}.
  if (e.Delivered) {
    j["gold"] = e.Gold;
    j["boostersEach"] = e.BoostersEach;
  }
  return j.dump();
}

std::optional<PurchaseLedger::Entry> PurchaseLedger::Find(std::string_view orderId) {
  // An id outside the accepted form looks the same to the caller as one with no entry.
  if (!IsValidOrderId(orderId)) return std::nullopt;
  const std::string key = KeyOf(orderId);
  if (!_store.HasKey(key)) return std::nullopt;
  const std::string text = _store.GetString(key);
  auto entry = Parse(orderId, text);
  if (!entry) {
    // An entry that does not read is counted as delivered: paying out twice is the worse mistake,
    // and the line says which order to look at.
    Log::Error("Purchase ledger: the entry of order {} does not read ({}); it counts as delivered", orderId,
               QuoteForLog(text));
    return Entry{std::string(orderId), {}, true, 0, 0};
  }
  return entry;
}

bool PurchaseLedger::IsDelivered(std::string_view orderId) {
  auto entry = Find(orderId);
  return entry && entry->Delivered;
}

bool PurchaseLedger::RecordPending(std::string_view orderId, std::string_view productId) {
  if (!IsValidOrderId(orderId)) return false;
  // Also true for a delivered order, so a late pending notice cannot overwrite its mark and open
  // it to a second delivery.
  if (Find(orderId)) return true;
  return _store.SetString(KeyOf(orderId), Text({std::string(orderId), std::string(productId), false, 0, 0}));
}

PurchaseLedger::Outcome PurchaseLedger::Deliver(const Entry& entry, const std::function<void()>& writeGoods) {
  if (!IsValidOrderId(entry.OrderId)) {
    Log::Error("Purchase ledger: order id '{}' is not one it keeps; nothing delivered", entry.OrderId);
    return Outcome::NotSaved;
  }
  // Opened before the goods are written, so that they and the mark both fall inside it; a write
  // made earlier would not be undone with them.
  KeyValueBatch batch(_store);
  if (IsDelivered(entry.OrderId)) return Outcome::AlreadyDelivered;  // the batch rolls back: nothing written
  if (writeGoods) writeGoods();
  Entry delivered = entry;
  delivered.Delivered = true;
  _store.SetString(KeyOf(entry.OrderId), Text(delivered));
  if (!batch.Commit()) {
    Log::Error("Purchase ledger: order {} ({}) could not be saved with its goods; it is delivered later", entry.OrderId,
               entry.ProductId);
    return Outcome::NotSaved;
  }
  return Outcome::Delivered;
}

std::vector<PurchaseLedger::Entry> PurchaseLedger::All() {
  std::vector<Entry> out;
  for (const KeyValueEntry& row : _store.Entries()) {
    if (!row.Key.starts_with(KeyPrefix) || row.Type != KeyValueEntry::ValueType::Text) continue;
    const std::string_view orderId = std::string_view(row.Key).substr(KeyPrefix.size());
    // Unlike in Find, an entry that does not read is left out here.
    if (auto e = Parse(orderId, row.TextValue)) out.push_back(std::move(*e));
  }
  return out;
}

}  // namespace bw
