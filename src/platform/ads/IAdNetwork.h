#pragma once
// The ad network the game's advert facade talks to: initialise, the banner, interstitials,
// rewarded videos, application pause, and its events (IAdNetworkListener). Everything runs on
// the frame thread: the owner calls Update every frame, and events are delivered from there.

#include <string>
#include <vector>

#include "platform/ads/AdScreen.h"
#include "platform/ads/AdUnit.h"

namespace bw {

class IAdNetworkListener;

enum class BannerSize { Standard };  // 320x50 points on a phone
enum class BannerPosition { Bottom, Top };

class IAdNetwork {
 public:
  virtual ~IAdNetwork() = default;

  // Where events go (not owned; null drops them). Set once, before Init.
  virtual void SetListener(IAdNetworkListener* listener) = 0;
  // appKey identifies the game to the network; it is never logged.
  virtual void Init(const std::string& appKey, const std::vector<AdUnit>& units) = 0;
  virtual bool IsInitialised() const = 0;

  virtual void LoadBanner(BannerSize size, BannerPosition position) = 0;
  virtual void DisplayBanner() = 0;  // shows the loaded banner (or as soon as it loads)
  virtual void HideBanner() = 0;     // it stays loaded
  virtual void DestroyBanner() = 0;

  virtual bool IsInterstitialReady() const = 0;
  virtual void LoadInterstitial() = 0;
  virtual void ShowInterstitial() = 0;

  virtual bool IsRewardedVideoAvailable() const = 0;
  virtual void ShowRewardedVideo(const std::string& placement) = 0;

  virtual void OnApplicationPause(bool paused) = 0;

  // Advances the network by `seconds` (loads, the advert on screen) and delivers its events.
  virtual void Update(float seconds) = 0;

  // For the game's advert views: what is on screen, and the player's taps on it.
  virtual AdScreen Screen() const = 0;
  virtual bool CloseShownAd() = 0;  // the close button; false when it may not close yet
  virtual void ClickShownAd() = 0;  // a tap on the full-screen advert's call to action
  virtual void ClickBanner() = 0;
};

}  // namespace bw
