#pragma once
// The advert formats a game asks the ad network for at initialisation.

#include <cstdint>
#include <string_view>

namespace bw {

enum class AdUnit : std::int32_t { RewardedVideo = 0, Interstitial = 1, Banner = 2 };

constexpr std::string_view AdUnitName(AdUnit unit) {
  switch (unit) {
    case AdUnit::RewardedVideo:
      return "rewarded video";
    case AdUnit::Interstitial:
      return "interstitial";
    case AdUnit::Banner:
      return "banner";
  }
  return "";
}

}  // namespace bw
