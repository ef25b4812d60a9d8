#pragma once
// A product bought from the store, as the store reports it to the popups that deliver goods:
// its id (one of the InAppPurchaseType names, or another id the store sent), the order it was
// paid in, the receipt, and its price in the player's storefront.

#include <string>

namespace bw {

struct Product {
  struct PriceMetadata {
    std::string LocalizedPriceString;  // the store's text of the price ("1.99")
    std::string IsoCurrencyCode;       // "USD"
    double LocalizedPrice = 0.0;       // 1.99
  };

  std::string DefinitionId;  // "item3"
  std::string OrderId;       // the store's order, the ledger's key
  std::string Receipt;       // verified before the product reaches anyone
  PriceMetadata Metadata;
};

}  // namespace bw
