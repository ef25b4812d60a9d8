/*
 * Builds signed store receipts and checks them. PayloadText writes an order's fields as JSON, and
 * Compose wraps a payload text with its signature. Verify goes the other way: it unwraps the
 * receipt, checks the signature over the payload's exact bytes and only then reads the fields. The
 * payload therefore travels as a string inside the outer JSON; a nested object could come back
 * with other spacing or key order and no longer match.
 */
#include "platform/purchasing/Receipt.h"

#include <sodium.h>

#include <nlohmann/json.hpp>

namespace bw::Receipt {

namespace {

// sodium_init gives 0 on the first start, 1 when already started and -1 on failure. The result is
// kept, so a failed start is not tried again.
bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::string Base64(const std::uint8_t* bytes, std::size_t size) {
  // The macro counts the closing NUL: 64 bytes make 88 characters, so 89 are allotted and the
  // resize below drops the last.
  std::string out(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
  out.resize(std::char_traits<char>::length(out.c_str()));
  return out;
}

}  // namespace

std::string PayloadText(const ReceiptFields& fields) {
  // ordered_json writes the keys in the order they are set here. Reordering these lines changes
  // the text, and with it the signature it needs.
  nlohmann::ordered_json j;
  j["orderId"] = fields.OrderId;
  j["productId"] = fields.ProductId;
  j["purchaseTime"] = fields.PurchaseTime;
  j["priceMicros"] = fields.PriceMicros;
  j["currency"] = fields.Currency;
  return j.dump();
}

std::string Compose(std::string_view store, std::string_view payload, const std::array<std::uint8_t, 64>& signature) {
  nlohmann::ordered_json j;
  j["Store"] = store;
  j["Payload"] = payload;
  j["Signature"] = Base64(signature.data(), signature.size());
  // A payload that is not UTF-8 cannot be written as JSON as it stands: its bad bytes are
  // replaced, so the receipt fails its check rather than the store throwing.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<ReceiptFields> Verify(std::string_view receipt, const std::array<std::uint8_t, 32>& publicKey,
                                    std::string* why) {
  auto refuse = [why](const char* reason) -> std::optional<ReceiptFields> {
    if (why) *why = reason;
    return std::nullopt;
  };
  if (!SodiumReady()) return refuse("the signature library could not start");
  if (receipt.size() > MaxBytes) return refuse("the receipt is too long");
  // A failed parse gives a discarded value instead of throwing, and the is_object test then
  // refuses it.
  const nlohmann::json outer = nlohmann::json::parse(receipt, nullptr, /*allow_exceptions=*/false);
  if (!outer.is_object()) return refuse("the receipt is not JSON");
  auto payloadIt = outer.find("Payload");
  auto signatureIt = outer.find("Signature");
  if (payloadIt == outer.end() || !payloadIt->is_string() || signatureIt == outer.end() || !signatureIt->is_string())
    return refuse("the receipt has no payload or no signature");
  // Both references point into `outer`, which must stay alive and unchanged while they are used.
  const std::string& payload = payloadIt->get_ref<const std::string&>();
  const std::string& signatureText = signatureIt->get_ref<const std::string&>();

  std::array<std::uint8_t, crypto_sign_BYTES> signature{};
  std::size_t signatureSize = 0;
  // With no end pointer, trailing characters are an error; with no ignore list, so is a line
  // break. Shorter text can decode without error, say to 32 bytes, hence the separate size test.
  if (sodium_base642bin(signature.data(), signature.size(), signatureText.data(), signatureText.size(), nullptr,
                        &signatureSize, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      signatureSize != signature.size())
    return refuse("the signature is not 64 bytes of base64");
  if (crypto_sign_verify_detached(signature.data(), reinterpret_cast<const unsigned char*>(payload.data()),
                                  payload.size(), publicKey.data()) != 0)
    return refuse("the signature does not match the store's key");

  const nlohmann::json fields = nlohmann::json::parse(payload, nullptr, /*allow_exceptions=*/false);
  if (!fields.is_object()) return refuse("the signed payload is not JSON");
  ReceiptFields out;
  auto text = [&fields](const char* key, std::string& into) {
    auto it = fields.find(key);
    if (it == fields.end() || !it->is_string()) return false;
    into = it->get<std::string>();
    return true;
  };
  // Only JSON integers pass: 1990000 does, 1990000.0 and the quoted "1990000" do not.
  auto number = [&fields](const char* key, std::int64_t& into) {
    auto it = fields.find(key);
    if (it == fields.end() || !it->is_number_integer()) return false;
    into = it->get<std::int64_t>();
    return true;
  };
  // One missing or mistyped field refuses the whole receipt, so a partly filled `out` is never
  // returned.
  if (!text("orderId", out.OrderId) || !text("productId", out.ProductId) || !text("currency", out.Currency) ||
      !number("purchaseTime", out.PurchaseTime) || !number("priceMicros", out.PriceMicros))
    return refuse("the signed payload lacks an order field");
  return out;
}

}  // namespace bw::Receipt
