#pragma once
// The daily-bonus rewards, one entry per day of the cycle, in day order.

#include <string_view>
#include <vector>

#include "game/economy/DailyBonusData.h"
#include "game/economy/IGameEconomy.h"

namespace bw {

class DailyBonusEconomy final : public IGameEconomy {
 public:
  static constexpr std::string_view TypeName = "DailyBonusEconomy";

  std::vector<DailyBonusData> Reward;

  bool operator==(const DailyBonusEconomy&) const = default;
};

}  // namespace bw
