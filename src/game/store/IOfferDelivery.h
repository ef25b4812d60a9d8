#pragma once
// Delivers a special offer's order when no offer popup took it (it was closed, or the store
// finished the payment after a restart): the store's background delivery hands offer products
// here instead of delivering them by the store's own table, where they give nothing.

#include <string>

#include "game/store/Product.h"
#include "game/store/PurchaseDelivery.h"

namespace bw {

class IOfferDelivery {
 public:
  struct Delivered {
    PurchaseDelivery::Result Result;  // through the ledger, as every delivery
    std::string Title;                // for the banner: "Rookie Offer arrived"
    std::string Text;                 // "+1,000 gold, 3 Fireball and 3 Aim"
  };

  virtual ~IOfferDelivery() = default;
  virtual bool SellsProduct(const std::string& productId) const = 0;
  virtual Delivered DeliverInBackground(const Product& product) = 0;
};

}  // namespace bw
