#pragma once
// The player's record of store orders, by the store's order id, in the player's store: one
// text key per order, "Purchase." + order id, holding
//   {"productId":"item3","delivered":true,"gold":2200,"boostersEach":0}
// An order's goods and its "delivered" mark are written in one batch (Deliver), so a game killed
// at any moment has either both or neither; the store is told the order is complete only after
// that. An order already delivered is never delivered again, whatever the store reports.
// A payment still pending is noted with "delivered":false.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Container.h"

namespace bw {

class IKeyValueStore;

class PurchaseLedger final {
 public:
  static constexpr std::string_view KeyPrefix = "Purchase.";
  static constexpr std::size_t MaxOrderIdLength = 64;

  struct Entry {
    std::string OrderId;
    std::string ProductId;
    bool Delivered = false;
    int Gold = 0;          // what the delivery gave, for the record
    int BoostersEach = 0;  // of each bundle booster
  };
  enum class Outcome {
    Delivered,         // goods and mark are on disk
    AlreadyDelivered,  // nothing written
    NotSaved,          // nothing of it was kept (logged); the order stays to be delivered later
  };

  using Dependencies = Deps<IKeyValueStore>;
  explicit PurchaseLedger(IKeyValueStore& store) : _store(store) {}

  // Order ids the ledger takes: 1 to 64 of A-Z a-z 0-9 . _ - (anything else is refused before
  // it can reach a key).
  static bool IsValidOrderId(std::string_view orderId);

  std::optional<Entry> Find(std::string_view orderId);
  bool IsDelivered(std::string_view orderId);
  // Notes a pending order; an order already in the ledger is left as it is.
  bool RecordPending(std::string_view orderId, std::string_view productId);
  // Runs writeGoods (its store writes) and writes the entry as delivered, in one batch.
  Outcome Deliver(const Entry& entry, const std::function<void()>& writeGoods);
  // Every entry, ordered by key.
  std::vector<Entry> All();

 private:
  static std::string KeyOf(std::string_view orderId) { return std::string(KeyPrefix) + std::string(orderId); }
  static std::optional<Entry> Parse(std::string_view orderId, std::string_view text);
  static std::string Text(const Entry& entry);

  IKeyValueStore& _store;
};

}  // namespace bw
