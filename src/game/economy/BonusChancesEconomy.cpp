/*
 * Picks a level's bonus band by inclusive upper limit; the returned pointer aims into
 * GameBonusChances and lasts until that vector changes.
 */
#include "game/economy/BonusChancesEconomy.h"

namespace bw {

const BonusChances* BonusChancesEconomy::GetBandForLevel(int level) const {
  if (GameBonusChances.empty()) return nullptr;
  for (const BonusChances& band : GameBonusChances)
    if (band.UntilLevel >= level) return &band;
  return &GameBonusChances.back();
}

}  // namespace bw
