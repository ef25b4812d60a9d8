#pragma once
// Minimum spacing of interstitials for one level band.

namespace bw {

struct AdLevelData final {
  int UntilLevel = 0;    // band limit (exclusive)
  int DurationTime = 0;  // seconds of real time since the last advert

  bool operator==(const AdLevelData&) const = default;
};

}  // namespace bw
