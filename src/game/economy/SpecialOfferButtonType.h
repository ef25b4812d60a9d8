#pragma once
// Style of a special offer's buy button.

#include <cstdint>

namespace bw {

enum class SpecialOfferButtonType : std::int32_t { BuyNow = 0, Buy = 1, Cost = 2 };

}  // namespace bw
