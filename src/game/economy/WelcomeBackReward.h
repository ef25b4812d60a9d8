#pragma once
// One welcome-back bundle: rewards paid together.

#include <vector>

#include "game/economy/RewardData.h"

namespace bw {

struct WelcomeBackReward final {
  std::vector<RewardData> Rewards;

  bool operator==(const WelcomeBackReward&) const = default;
};

}  // namespace bw
