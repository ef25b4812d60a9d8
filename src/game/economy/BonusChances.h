#pragma once
// Bonus-drop chances of one level band.

#include <vector>

#include "game/economy/BonusChanceData.h"

namespace bw {

struct BonusChances final {
  int UntilLevel = 0;                      // last level of the band (inclusive)
  float ChanceToCreateBonus = 0.0f;        // percent, 0..100, normal play
  int CountFails = 0;                      // failed attempts from which help mode applies
  float ChanceToCreateBonusInHelp = 0.0f;  // percent, 0..100, help mode
  std::vector<BonusChanceData> BonusChanceDatas;

  bool operator==(const BonusChances&) const = default;
};

}  // namespace bw
