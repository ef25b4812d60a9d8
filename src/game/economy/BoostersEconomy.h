#pragma once
// Booster prices, one entry per booster kind.

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/economy/BoosterData.h"
#include "game/economy/IGameEconomy.h"

namespace bw {

class BoostersEconomy final : public IGameEconomy {
 public:
  static constexpr std::string_view TypeName = "BoostersEconomy";

  std::vector<BoosterData> Boosters;

  // The entry for the kind, or null with the log line "Booster not found <kind>". The lookup
  // table is built on first use and rebuilt when Boosters has changed since.
  const BoosterData* GetBooster(BoosterType boosterType) const;

  // Compares the entries only, not the lookup table.
  bool operator==(const BoostersEconomy& other) const { return Boosters == other.Boosters; }

 private:
  mutable std::unordered_map<BoosterType, std::size_t> _cache;  // kind -> index in Boosters
  mutable std::size_t _cachedCount = 0;
};

}  // namespace bw
