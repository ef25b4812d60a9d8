#pragma once
// Purchase receipts: the store's signed statement of one order.
//
//   {"Store":"Sandbox","Payload":"{\"orderId\":..,\"productId\":..,\"purchaseTime\":..,
//    \"priceMicros\":..,\"currency\":..}","Signature":"<base64 of 64 bytes>"}
//
// The signature is Ed25519 over the payload's bytes exactly as they stand. Only the store holds
// the secret key; the game checks receipts with the store's public key (IPurchasingService::
// ReceiptKey) before it grants anything.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bw {

struct ReceiptFields {
  std::string OrderId;
  std::string ProductId;
  std::int64_t PurchaseTime = 0;  // unix seconds
  std::int64_t PriceMicros = 0;
  std::string Currency;
  bool operator==(const ReceiptFields&) const = default;
};

namespace Receipt {

inline constexpr std::size_t MaxBytes = 8192;  // a longer text is refused unread

// The payload text a receipt signs.
std::string PayloadText(const ReceiptFields& fields);
// The receipt from a payload text and its 64-byte signature.
std::string Compose(std::string_view store, std::string_view payload, const std::array<std::uint8_t, 64>& signature);

// The receipt's fields when its signature holds for publicKey; nullopt and *why otherwise.
std::optional<ReceiptFields> Verify(std::string_view receipt, const std::array<std::uint8_t, 32>& publicKey,
                                    std::string* why);

}  // namespace Receipt
}  // namespace bw
