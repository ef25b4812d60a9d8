#pragma once
// The game's one gateway to adverts: the banner strip at the bottom of the screen, the
// interstitials between levels (with their own rules: a level threshold, a minimum time between
// adverts by the player's level, a forced first advert, and now and then a rewarded video in
// their place), and the rewarded videos that pay out when watched to the end.
//
// Made once at start-up and kept across scenes; reached through Instance() (null when there
// is none: every caller checks). The rewarded pattern every feature follows:
//
//   auto* ads = AdsManager::Instance();
//   if (!ads || !ads->IsAdReady()) { popups.OpenPopup<Popup>(PopupType::NoVideo); return; }
//   ads->ShowRewardedVideo([this](bool watched) { if (watched) Continue(); },
//                          PlacementsRewardedVideo::SECOND_CHANCE);
//
// Keys read (plain store, int): "NoAds" (non-zero: no banners or interstitials),
// "CurrentLevel" (the level the rules look at).

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Container.h"

namespace bw {

namespace PlacementsRewardedVideo {
inline constexpr const char* SECOND_CHANCE = "second_chance";
inline constexpr const char* FREE_GOLD = "free_gold";
inline constexpr const char* TEST_PADDLE_SETS = "test_paddle_sets";
inline constexpr const char* AD = "like_ad";
inline constexpr const char* START_WITH_BOOSTER = "start_with_booster";
inline constexpr const char* DEFAULT = "DefaultRewardedVideo";
}  // namespace PlacementsRewardedVideo

class AdsManager final : public Component {
 public:
  static AdsManager* Instance();

  bool Result = false;          // the current rewarded video has paid out
  bool IsWatchingAd = false;    // an interstitial is showing
  bool IsWatchingRv = false;    // a rewarded video is showing
  bool ForceFirstAd = false;    // false: the next eligible interstitial skips the time test
  static inline int CountAdsShown = 0;  // adverts opened this run (interstitials and videos)

  void ShowBanner();
  void HideBanner();
  void ShowInterstitial();
  bool IsAdReady() const;  // a rewarded video can be shown now
  // Reports true when the video paid out, false when none was ready, it failed, or it was
  // closed before the end (see the class comment for the pattern).
  void ShowRewardedVideo(std::function<void(bool)> callbAction, const std::string& placement);
};

}  // namespace bw
