#pragma once
// The welcome-back reward. Injected only; the economy service does not hand it out.

#include <string_view>
#include <vector>

#include "game/economy/IGameEconomy.h"
#include "game/economy/WelcomeBackReward.h"

namespace bw {

class WelcomeBackEconomy final : public IGameEconomy {
 public:
  static constexpr std::string_view TypeName = "WelcomeBackEconomy";

  int Hours = 0;     // hours of absence before the reward is offered
  int MaxTimes = 0;  // how many times in all
  std::vector<WelcomeBackReward> Rewards;

  bool operator==(const WelcomeBackEconomy&) const = default;
};

}  // namespace bw
