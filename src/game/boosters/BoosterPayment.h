#pragma once
// How one in-level use of a booster was paid for.

#include <cstdint>

namespace bw {

enum class BoosterPayment : std::int32_t {
  Refused = 0,      // no booster owned and not enough gold: nothing was taken
  WithBooster = 1,  // one owned booster was taken
  WithGold = 2,     // the booster's gold price was charged
};

}  // namespace bw
