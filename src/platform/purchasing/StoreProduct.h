#pragma once
// A product as the purchasing service knows it once it has initialised: the id the game asked
// for, the store's title and its price in the player's storefront.

#include <cstdint>
#include <string>

namespace bw {

// What the game registers: every product the game sells is consumable (it can be bought again).
struct ProductDefinition {
  enum class Kind { Consumable };
  std::string Id;
  Kind Type = Kind::Consumable;
};

struct StoreProduct {
  std::string Id;                    // the definition's id
  std::string Title;                 // the store's name for it
  std::int64_t PriceMicros = 0;      // the price in millionths of the currency unit (1990000 = 1.99)
  std::string CurrencyCode;          // ISO 4217 ("USD")
  std::string LocalizedPriceString;  // the price as the store writes it, a plain decimal ("1.99", "300")
  bool AvailableToPurchase = false;  // false: listed but not sold in this storefront

  double LocalizedPrice() const { return static_cast<double>(PriceMicros) / 1e6; }
};

}  // namespace bw
