/*
 * Sends a reward to the booster inventory if BoosterOfReward finds a booster for it, and otherwise
 * adds it to the gold.
 */
#include "game/rewards/RewardCredit.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "game/boosters/IBoosterSystem.h"
#include "game/economy/IGoldSystem.h"
#include "game/outcome/ChestRewardPopup.h"

namespace bw {

void CreditReward(RewardType rewardType, int amount, IGoldSystem& gold, IBoosterSystem& boosters) {
  if (amount <= 0) return;
  if (std::optional<BoosterType> booster = BoosterOfReward(rewardType)) {
    boosters.AddReduceBooster(*booster, amount);
    return;
  }
  // 2147483640 plus 100 would overflow an int; the wider sum is cut to 2147483647.
  const long long total = static_cast<long long>(gold.Gold().Value()) + amount;
  gold.SetGold(static_cast<int>(std::min<long long>(total, std::numeric_limits<int>::max())));
}

}  // namespace bw
