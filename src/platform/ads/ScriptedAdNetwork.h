#pragma once
// Our own ad network, serving the game's house adverts: no outside service, nothing fetched.
// It behaves like a mediation network from the game's side (loads that take a moment and may
// find no fill, a banner, interstitials, rewarded videos that pay out at their end) and runs
// only on the time its owner passes to Update, so a run with the same frames gives the same
// adverts. What it shows is drawn by the game's advert views from Screen().
//
// A loaded interstitial or video stays ready until shown. A rewarded video plays Length
// seconds, then "ended" and "rewarded", then closes a moment later; the player may close it
// from CloseAfter on, unpaid. With VideoEnd::CloseEarly the video closes itself at
// CloseAfter, as if the player had. An interstitial stays until the player closes it.

#include <functional>
#include <string>
#include <vector>

#include "platform/ads/AdScript.h"
#include "platform/ads/IAdNetwork.h"

namespace bw {

class ScriptedAdNetwork final : public IAdNetwork {
 public:
  struct Timings {
    float LoadSeconds = 1.0f;             // any load, until it completes or finds no fill
    float InterstitialCloseAfter = 3.0f;  // its close button appears after this
    float VideoSeconds = 5.0f;            // a rewarded video plays this long before paying out
    float VideoCloseAfter = 2.0f;         // its close button appears after this
    float VideoCloseAfterPayout = 1.0f;   // it closes by itself this long after paying out
  };

  explicit ScriptedAdNetwork(AdScript script = {});
  ScriptedAdNetwork(AdScript script, Timings timings);

  const AdScript& Script() const { return _script; }
  void SetScript(const AdScript& script);  // a change of fill takes effect at once
  const Timings& GetTimings() const { return _timings; }

  void SetListener(IAdNetworkListener* listener) override { _listener = listener; }
  void Init(const std::string& appKey, const std::vector<AdUnit>& units) override;
  bool IsInitialised() const override { return _initialised; }

  void LoadBanner(BannerSize size, BannerPosition position) override;
  void DisplayBanner() override;
  void HideBanner() override;
  void DestroyBanner() override;

  bool IsInterstitialReady() const override { return _interstitial == Load::Ready; }
  void LoadInterstitial() override;
  void ShowInterstitial() override;

  bool IsRewardedVideoAvailable() const override { return _video == Load::Ready; }
  void ShowRewardedVideo(const std::string& placement) override;

  void OnApplicationPause(bool paused) override;
  bool ApplicationPaused() const { return _paused; }

  void Update(float seconds) override;

  AdScreen Screen() const override;
  bool CloseShownAd() override;
  void ClickShownAd() override;
  void ClickBanner() override;

 private:
  enum class Load { None, Loading, Ready };
  using Event = std::function<void(IAdNetworkListener&)>;

  bool HasUnit(AdUnit unit) const;
  void Post(Event event) { _events.push_back(std::move(event)); }
  void StartVideoLoad();
  void FinishLoads();
  void CloseFullScreen();

  AdScript _script;
  Timings _timings;
  IAdNetworkListener* _listener = nullptr;
  bool _initialised = false;
  bool _paused = false;
  std::vector<AdUnit> _units;
  std::vector<Event> _events;

  Load _banner = Load::None;
  float _bannerLoadLeft = 0.0f;
  bool _bannerWanted = false;  // displayed (or to be, once it loads)

  Load _interstitial = Load::None;
  float _interstitialLoadLeft = 0.0f;

  Load _video = Load::None;
  float _videoLoadLeft = 0.0f;

  AdShowing _showing = AdShowing::None;
  std::string _placement;
  float _elapsed = 0.0f;
  bool _paid = false;
  float _sincePayout = 0.0f;
};

}  // namespace bw
