#pragma once
// Advert and free-gold settings.

#include <string_view>
#include <vector>

#include "game/economy/AdLevelData.h"
#include "game/economy/IGameEconomy.h"

namespace bw {

class AdsEconomy final : public IGameEconomy {
 public:
  static constexpr std::string_view TypeName = "AdsEconomy";

  bool ShowBanner = false;
  int MinLevelForBanner = 0;  // banner from this level number on
  int MinLevelForAd = 0;      // interstitials only above this level number
  int RvEveryXAds = 0;        // every Xth advert is a rewarded video instead
  int MinFreeGoldReward = 0;  // free-gold reward bounds
  int MaxFreeGoldReward = 0;
  int MaxFreeGoldAvailable = 0;       // free-gold videos per period
  int FreeGoldEverySeconds = 0;       // length of the free-gold period, seconds
  std::vector<AdLevelData> AdLevels;  // ascending UntilLevel
  bool ForceFirstAd = false;

  // DurationTime of the first band with level < UntilLevel, else of the last band; 0 (logged)
  // when there are no bands.
  int GetAdTimeByCurrentLevel(int level) const;

  bool operator==(const AdsEconomy&) const = default;
};

}  // namespace bw
