#pragma once
// The ad network's events, delivered on the frame thread (from IAdNetwork::Update), never
// from inside the call that caused them. Every handler does nothing unless overridden.

#include <string>

#include "platform/ads/AdError.h"

namespace bw {

class IAdNetworkListener {
 public:
  virtual ~IAdNetworkListener() = default;

  // Interstitials.
  virtual void OnInterstitialReady() {}
  virtual void OnInterstitialLoadFailed(const AdError&) {}
  virtual void OnInterstitialShowSucceeded() {}
  virtual void OnInterstitialShowFailed(const AdError&) {}
  virtual void OnInterstitialClicked() {}
  virtual void OnInterstitialOpened() {}
  virtual void OnInterstitialClosed() {}
  virtual void OnInterstitialRewarded() {}

  // Rewarded videos.
  virtual void OnRewardedVideoOpened() {}
  virtual void OnRewardedVideoClosed() {}
  virtual void OnRewardedVideoAvailabilityChanged(bool /*available*/) {}
  virtual void OnRewardedVideoStarted() {}
  virtual void OnRewardedVideoEnded() {}
  virtual void OnRewardedVideoRewarded(const std::string& /*placement*/) {}
  virtual void OnRewardedVideoShowFailed(const AdError&) {}
  virtual void OnRewardedVideoClicked(const std::string& /*placement*/) {}

  // The banner.
  virtual void OnBannerLoaded() {}
  virtual void OnBannerLoadFailed(const AdError&) {}
  virtual void OnBannerClicked() {}
  virtual void OnBannerScreenPresented() {}
  virtual void OnBannerScreenDismissed() {}
  virtual void OnBannerLeftApplication() {}
};

}  // namespace bw
