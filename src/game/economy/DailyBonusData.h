#pragma once
// What one day of the daily-bonus cycle pays.

#include <string>

#include "game/vocabulary/RewardType.h"

namespace bw {

struct DailyBonusData final {
  bw::RewardType RewardType = bw::RewardType::Gold;
  int Amount = 0;
  std::string GiftIcon;  // sprite path under data/, empty = the popup's default gift

  bool operator==(const DailyBonusData&) const = default;
};

}  // namespace bw
