#pragma once
// General values: start gold, continue terms, the task reward factor.

#include <string_view>

#include "game/economy/ContinueData.h"
#include "game/economy/IGameEconomy.h"

namespace bw {

class GameEconomy final : public IGameEconomy {
 public:
  static constexpr std::string_view TypeName = "GameEconomy";

  int GoldStart = 0;                   // gold given to a new player on the first start
  int FreeContinueUntilLevel = 10;     // the continue is free up to and including this level
  ContinueData OutOfMoves;             // lost with no moves left
  ContinueData OutOfBalls;             // lost with no balls left while moves remained
  float TasksRewardMultiplier = 5.0f;  // a claimed task pays Amount x this, truncated, at least 1

  bool operator==(const GameEconomy&) const = default;
};

}  // namespace bw
