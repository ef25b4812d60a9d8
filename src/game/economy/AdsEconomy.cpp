/*
 * Scans the interstitial bands in list order; with limits 5 and 10, level 5 falls to the second
 * and 12 reuses it.
 */
#include "game/economy/AdsEconomy.h"

#include "engine/Log.h"

namespace bw {

int AdsEconomy::GetAdTimeByCurrentLevel(int level) const {
  if (AdLevels.empty()) {
    Log::Error("AdsEconomy has no AdLevels; interstitials are not spaced");
    return 0;
  }
  for (const AdLevelData& band : AdLevels)
    if (level < band.UntilLevel) return band.DurationTime;
  return AdLevels.back().DurationTime;
}

}  // namespace bw
