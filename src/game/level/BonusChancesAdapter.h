#pragma once
// Finds the drop tables the bonus manager draws from: the economy service's current
// BonusChancesEconomy, else such a record bound in the container (or a parent), else the
// shipped tables read through the bound Resources, else the built-in bands (logged), so a
// level always has drops.

#include "game/economy/BonusChancesEconomy.h"

namespace bw {

class Container;

class BonusChancesAdapter final {
 public:
  BonusChancesAdapter() = delete;

  // A copy of the current drop tables (bands in ascending order of UntilLevel).
  static BonusChancesEconomy Read(Container& container);
  // The built-in bands: levels 1-10, 11-50, 51 on; help after three fails of a level.
  static BonusChancesEconomy DefaultBands();
};

}  // namespace bw
