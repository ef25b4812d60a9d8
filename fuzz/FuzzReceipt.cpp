// Purchase receipts: the input as a whole receipt (checked against the store's key: it is read up
// to its signature), and, split at "\n--\n", as a store name and a payload that a test key signs,
// so the payload's own reading is reached too.

#include <sodium.h>

#include <array>
#include <string>

#include "FuzzTarget.h"
#include "platform/purchasing/Receipt.h"

namespace {

struct Keys {
  std::array<std::uint8_t, 32> Public{};
  std::array<std::uint8_t, 64> Secret{};
  Keys() {
    if (sodium_init() < 0) return;
    std::array<std::uint8_t, 32> seed{};
    seed.fill(7);  // a fixed test key: the same signatures on every run
    crypto_sign_seed_keypair(Public.data(), Secret.data(), seed.data());
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Keys keys;
  const std::string_view input = bw::fuzz::Text(data, size);
  std::string why;
  (void)bw::Receipt::Verify(input, keys.Public, &why);

  std::string_view parts[2];
  bw::fuzz::Split(input, parts);
  std::array<std::uint8_t, 64> signature{};
  crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(parts[1].data()),
                       parts[1].size(), keys.Secret.data());
  const std::string receipt = bw::Receipt::Compose(parts[0], parts[1], signature);
  (void)bw::Receipt::Verify(receipt, keys.Public, &why);
  return 0;
}
