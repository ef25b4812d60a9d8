#pragma once
// What the player is paying for when an offer's buy button is pressed: the offer as it was
// shown, kept by product id until its order is delivered. The store may finish the payment
// later - after the popup closed, after a restart, after the configuration changed the
// offers - and the player still gets what the popup showed.
//
// Key (plain store, text): "OfferCheckout", a JSON object from product id to the offer in the
// economy's JSON form, {"offer1":{"Id":1,...,"Rewards":[...],"PaddlesSetsRewards":[...]}}.
// A text that does not read counts as empty (one log line).

#include <optional>
#include <string_view>

#include "game/economy/SpecialOfferData.h"

namespace bw {

class IKeyValueStore;

class OfferCheckout final {
 public:
  static constexpr const char* Key = "OfferCheckout";

  explicit OfferCheckout(IKeyValueStore& store) : _store(store) {}

  // Notes the offer the product is bought for now (replacing an earlier one of that product).
  void Record(const SpecialOfferData& offer);
  // The offer last recorded for a product id.
  std::optional<SpecialOfferData> Find(std::string_view productId);
  // Forgets the product's offer; written in the delivery's batch, so it goes with the goods.
  void Clear(std::string_view productId);

 private:
  IKeyValueStore& _store;
};

}  // namespace bw
