#pragma once
// What of a network's adverts is on screen now, for the game's own advert views to draw.
// A network that draws its adverts itself reports nothing here.

#include <string>

namespace bw {

enum class AdShowing { None, Interstitial, RewardedVideo };

struct AdScreen final {
  bool BannerShown = false;
  AdShowing Showing = AdShowing::None;  // the full-screen advert, if any
  std::string Placement;                // the rewarded video's placement name
  float Elapsed = 0.0f;                 // seconds since the full-screen advert opened
  float CloseAfter = 0.0f;              // seconds after opening when the player may close it
  float Length = 0.0f;                  // rewarded video: seconds it plays before it pays out
  bool Paid = false;                    // rewarded video: it played to the end and paid out
};

}  // namespace bw
