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
#include "engine/Lifetime.h"
#include "engine/Singleton.h"
#include "platform/ads/IAdNetworkListener.h"

namespace bw {

class Engine;
class IAdNetwork;
class IGameEconomyService;
class IKeyValueStore;

namespace PlacementsRewardedVideo {
inline constexpr const char* SECOND_CHANCE = "second_chance";
inline constexpr const char* FREE_GOLD = "free_gold";
inline constexpr const char* TEST_PADDLE_SETS = "test_paddle_sets";
inline constexpr const char* AD = "like_ad";
inline constexpr const char* START_WITH_BOOSTER = "start_with_booster";
inline constexpr const char* DEFAULT = "DefaultRewardedVideo";
}  // namespace PlacementsRewardedVideo

class AdsManager final : public Component, public Singleton<AdsManager>, private IAdNetworkListener {
 public:
  bool Result = false;                  // the current rewarded video has paid out
  bool IsWatchingAd = false;            // an interstitial is showing
  bool IsWatchingRv = false;            // a rewarded video is showing
  bool ForceFirstAd = false;            // false: the next eligible interstitial skips the time test
  static inline int CountAdsShown = 0;  // adverts opened this run (interstitials and videos)

  void ShowBanner();
  void HideBanner();
  void ShowInterstitial();
  bool IsAdReady() const;  // a rewarded video can be shown now
  // Reports true when the video paid out, false when none was ready, it failed, or it was
  // closed before the end (see the class comment for the pattern).
  void ShowRewardedVideo(std::function<void(bool)> callbAction, const std::string& placement);

  // ---- construction ----
  using Dependencies = Deps<IGameEconomyService, IKeyValueStore>;
  // network: not owned, must outlive the component. appKey goes to the network only.
  AdsManager(IGameEconomyService& gameEconomyService, IKeyValueStore& store, IAdNetwork& network, std::string appKey);
  // The facade on an object of its own, kept across scenes; the first one made registers as
  // Instance, a later one stays inert (it initialises and shows nothing).
  static AdsManager& Create(Engine& engine, IAdNetwork& network, std::string appKey);

 protected:
  void OnCreated() override;
  void OnStart() override;
  void OnUpdate(float dt) override;
  void OnApplicationPause(bool paused) override;
  void OnDestroyed() override;

 private:
  bool CheckIfToShowAd();
  void LoadBanner();
  void LoadInterstitial();
  float RealTimeSinceStart() const;  // seconds on the real-time clock since the run began
  bool PurchasePopupOpen() const;    // a popup the player pays in is open in the scene
  bool FullScreenAdShowing() const;
  void PauseForAdvert(bool paused);  // the game stops under a full-screen advert
  void CallBack(bool result);

  void OnInterstitialReady() override;
  void OnInterstitialLoadFailed(const AdError& error) override;
  void OnInterstitialShowSucceeded() override;
  void OnInterstitialShowFailed(const AdError& error) override;
  void OnInterstitialClicked() override;
  void OnInterstitialOpened() override;
  void OnInterstitialClosed() override;
  void OnInterstitialRewarded() override;
  void OnRewardedVideoOpened() override;
  void OnRewardedVideoClosed() override;
  void OnRewardedVideoAvailabilityChanged(bool available) override;
  void OnRewardedVideoStarted() override;
  void OnRewardedVideoEnded() override;
  void OnRewardedVideoRewarded(const std::string& placement) override;
  void OnRewardedVideoShowFailed(const AdError& error) override;
  void OnRewardedVideoClicked(const std::string& placement) override;
  void OnBannerLoaded() override;
  void OnBannerLoadFailed(const AdError& error) override;
  void OnBannerClicked() override;
  void OnBannerScreenPresented() override;
  void OnBannerScreenDismissed() override;
  void OnBannerLeftApplication() override;

  std::string _appKey;
  std::function<void(bool)> _callbackAds;
  IGameEconomyService& _gameEconomyService;
  IKeyValueStore& _store;
  IAdNetwork& _network;
  bool _inert = false;       // a second facade: does nothing
  bool _pausedByAd = false;  // the application pause is ours (a full-screen advert)

  static inline float s_timeWatchedAd = 0.0f;     // real-time seconds since start of the last ad event
  static inline double s_startRealSeconds = 0.0;  // the real-time clock when the run began
};

}  // namespace bw
