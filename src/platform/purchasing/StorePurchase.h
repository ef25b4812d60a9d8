#pragma once
// One paid order as the purchasing service reports it. The receipt is the store's signed
// statement of the order (see Receipt.h); the other fields are what the store claims and are
// trusted only once the receipt has been verified against them.

#include <cstdint>
#include <string>

namespace bw {

struct StorePurchase {
  std::string OrderId;            // the store's id of the order, unique per payment
  std::string ProductId;          // the product bought
  std::int64_t PurchaseTime = 0;  // unix seconds, when the payment went through
  std::int64_t PriceMicros = 0;   // what was paid, in millionths of the currency unit
  std::string CurrencyCode;       // ISO 4217
  std::string Receipt;            // the signed receipt text
};

}  // namespace bw
