#pragma once
// Bonus-drop chances by level band, in ascending order of UntilLevel.

#include <string_view>
#include <vector>

#include "game/economy/BonusChances.h"
#include "game/economy/IGameEconomy.h"

namespace bw {

class BonusChancesEconomy final : public IGameEconomy {
 public:
  static constexpr std::string_view TypeName = "BonusChancesEconomy";

  std::vector<BonusChances> GameBonusChances;

  // The first band whose UntilLevel >= level, else the last band; null when there are none.
  const BonusChances* GetBandForLevel(int level) const;

  bool operator==(const BonusChancesEconomy&) const = default;
};

}  // namespace bw
