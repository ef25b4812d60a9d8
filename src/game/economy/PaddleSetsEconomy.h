#pragma once
// Unlock terms of the paddle sets.

#include <string_view>
#include <vector>

#include "game/economy/IGameEconomy.h"
#include "game/economy/PaddleSetData.h"

namespace bw {

class PaddleSetsEconomy final : public IGameEconomy {
 public:
  static constexpr std::string_view TypeName = "PaddleSetsEconomy";

  std::vector<PaddleSetData> PaddlesSets;

  // The first entry with this Id, or null.
  const PaddleSetData* GetPaddleSet(int paddleId) const;

  bool operator==(const PaddleSetsEconomy&) const = default;
};

}  // namespace bw
