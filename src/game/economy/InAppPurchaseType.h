#pragma once
// The store's products; a product's id is its member name exactly as written.

#include <cstdint>

namespace bw {

enum class InAppPurchaseType : std::int32_t {
  item1 = 1,
  item2 = 2,
  item3 = 3,
  item4 = 4,
  item5 = 5,
  item6 = 6,
  bundle1 = 7,
  bundle2 = 8,
  bundle3 = 9,
  bundle4 = 10,
  offer1 = 11,
  offer2 = 12,
  offer3 = 13,
  offer4 = 14,
};

}  // namespace bw
