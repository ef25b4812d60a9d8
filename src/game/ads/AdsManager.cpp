/*
 * Decides when adverts may appear and passes the permitted requests to the ad network. The Show
 * methods test the rules and call the network; the listener events further down carry the outcome
 * back, count adverts, restart the interstitial interval, pause and resume the game, and answer
 * the caller of a video. The private helpers have no inert test of their own, because they are
 * reached only from entry points that make it or from events, and an inert facade never registers
 * as listener. Times are seconds since the run began on the real-time clock, so a frozen game does
 * not stretch the gap between interstitials.
 */
#include "game/ads/AdsManager.h"
#include "game/app/PlayerProgress.h"
#include "game/live/AnalyticsManager.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/audio/IAudio.h"
#include "game/ads/AdsView.h"
#include "game/economy/AdsEconomy.h"
#include "game/economy/IGameEconomyService.h"
#include "game/popups/IPopupService.h"
#include "platform/IKeyValueStore.h"
#include "platform/ads/IAdNetwork.h"

namespace bw {

namespace {
constexpr float FirstInterstitialLoadSeconds = 2.0f;
constexpr float InterstitialLoadEverySeconds = 15.0f;
constexpr float BannerRetrySeconds = 20.0f;
constexpr float BannerShowAfterDismissSeconds = 5.0f;
}  // namespace

AdsManager::AdsManager(IGameEconomyService& gameEconomyService, IKeyValueStore& store, IAdNetwork& network,
                       std::string appKey)
    : _appKey(std::move(appKey)), _gameEconomyService(gameEconomyService), _store(store), _network(network) {}

// The two services in Dependencies come from the project container; the network and key given here
// fill the constructor parameters after them, so that order must stay the same in both places.
AdsManager& AdsManager::Create(Engine& engine, IAdNetwork& network, std::string appKey) {
  GameObject& object = engine.CreateObject("AdsManager");
  return object.AddInjectedComponent<AdsManager>(engine.ProjectContainer(), network, std::move(appKey));
}

void AdsManager::OnCreated() {
  // A facade that loses the claim returns before the statics are reset; otherwise a second one
  // would wipe the running facade's advert count and interval.
  if (!TryClaimInstance(*this)) {
    _inert = true;
    Log::Info("Ads: an advert facade already runs; this one stays inert");
    return;
  }
  Object().DontDestroyOnLoad();
  // The interstitial timer and the advert count start from zero in every run.
  s_startRealSeconds = GetEngine().RealClock().Seconds();
  s_timeWatchedAd = 0.0f;
  CountAdsShown = 0;
}

void AdsManager::OnStart() {
  if (_inert) return;
  _network.Init(_appKey, {AdUnit::RewardedVideo, AdUnit::Interstitial, AdUnit::Banner});
  // The listener is in place before the first load below, so the result of that load reaches this
  // object.
  _network.SetListener(this);
  Result = false;
  // Attempts fall at 2, 17, 32 seconds and so on; LoadInterstitial skips a turn when an advert is
  // already waiting.
  InvokeRepeating("LoadInterstitial", FirstInterstitialLoadSeconds, InterstitialLoadEverySeconds,
                  [this] { LoadInterstitial(); });
  LoadBanner();
  AdsView::Create(GetEngine(), _network);
}

void AdsManager::OnUpdate(float) {
  if (_inert) return;
  // Unscaled: a frozen game (time scale 0) must not freeze the advert over it.
  _network.Update(GetEngine().Time().UnscaledDeltaTime);
}

void AdsManager::OnApplicationPause(bool paused) {
  if (_inert) return;
  _network.OnApplicationPause(paused);
}

void AdsManager::OnDestroyed() {
  // An inert facade must leave the network alone here, or it would remove the listener of the
  // facade that is running.
  if (_inert) return;
  // The network outlives this component and would otherwise keep a pointer to a destroyed
  // listener.
  _network.SetListener(nullptr);
  // Destroyed in the middle of an advert, the facade would never hear it close, so the pause it
  // started ends here.
  PauseForAdvert(false);
}

// ---- banner ----------------------------------------------------------------------------------

void AdsManager::LoadBanner() {
  // The old banner goes first, because this also runs again for retries and after a dismissed
  // banner screen.
  _network.DestroyBanner();
  _network.LoadBanner(BannerSize::Standard, BannerPosition::Bottom);
  _network.HideBanner();  // a loaded banner waits for ShowBanner
}

// The rules are read afresh at each call, so a "NoAds" value written since the last banner takes
// effect at the next request. A missing economy record means no banner.
void AdsManager::ShowBanner() {
  if (_inert) return;
  if (_store.GetInt("NoAds", 0) != 0) return;
  const AdsEconomy* economy = _gameEconomyService.GetEconomy<AdsEconomy>();
  if (!economy || !economy->ShowBanner) return;
  // The threshold level itself qualifies, unlike the interstitial rule: with both minimums at 5,
  // banners start at level 5 and interstitials at level 6.
  if (PlayerProgress(_store).CurrentLevel() < economy->MinLevelForBanner) return;
  if (PurchasePopupOpen()) {
    Log::Info("Ads: no banner over a purchase popup");
    return;
  }
  _network.DisplayBanner();
}

void AdsManager::HideBanner() {
  if (_inert) return;
  _network.HideBanner();
}

// ---- interstitial ----------------------------------------------------------------------------

void AdsManager::LoadInterstitial() {
  if (!_network.IsInterstitialReady()) _network.LoadInterstitial();
}

// Not a pure test: a yes may spend the forced first advert, so call it only when about to show
// one. A missing economy record or a level not above the minimum is refused before anything is
// spent.
bool AdsManager::CheckIfToShowAd() {
  const AdsEconomy* economy = _gameEconomyService.GetEconomy<AdsEconomy>();
  if (!economy) return false;
  const int level = PlayerProgress(_store).CurrentLevel();
  const int adTime = economy->GetAdTimeByCurrentLevel(level);
  if (level <= economy->MinLevelForAd) return false;
  // The flag reads backwards: false means the free pass is still there, and true means it is
  // spent. The first eligible call returns true whatever the time; later ones go on to the
  // interval test.
  if (!ForceFirstAd) {
    ForceFirstAd = true;
    return true;
  }
  // With an interval of 90 and the last advert event at 100 seconds, 189 is refused and 190
  // passes.
  return RealTimeSinceStart() - s_timeWatchedAd >= static_cast<float>(adTime);
}

void AdsManager::ShowInterstitial() {
  if (_inert) return;
  if (_store.GetInt("NoAds", 0) != 0) return;
  // Checked before the rules so that a refused advert uses up nothing (the forced first one).
  if (PurchasePopupOpen()) {
    Log::Info("Ads: no interstitial over a purchase popup");
    return;
  }
  if (FullScreenAdShowing()) {
    Log::Info("Ads: an advert is already on screen; no interstitial");
    return;
  }
  // Asked for ahead of the rules, so a request refused for level or time still gets an advert
  // loading for a later one.
  if (!_network.IsInterstitialReady()) _network.LoadInterstitial();
  if (!CheckIfToShowAd()) return;
  const AdsEconomy* economy = _gameEconomyService.GetEconomy<AdsEconomy>();
  const int every = economy ? economy->RvEveryXAds : 0;
  // With every = 3, and each advert opening, counts 0, 1 and 2 give interstitials, 3 a video, 4
  // and 5 interstitials, 6 a video. The test for at least 1 keeps the first advert an
  // interstitial, since 0 % 3 is also 0, and every > 0 guards the division. With no video
  // available the turn falls through to an interstitial.
  if (CountAdsShown >= 1 && every > 0 && CountAdsShown % every == 0 && _network.IsRewardedVideoAvailable()) {
    // The empty callback also replaces the one from an earlier video, so this advert cannot pay
    // out an old request.
    ShowRewardedVideo({}, PlacementsRewardedVideo::AD);  // pays nothing
    return;
  }
  if (_network.IsInterstitialReady()) {
    // Raised before the call, so that a failure reported from inside it would still have the last
    // word and clear the flag.
    IsWatchingAd = true;
    _network.ShowInterstitial();
  } else {
    _network.LoadInterstitial();
  }
}

// ---- rewarded video --------------------------------------------------------------------------

bool AdsManager::IsAdReady() const { return !_inert && _network.IsRewardedVideoAvailable(); }

// When the request is refused, the callback runs with false before this method returns, so a
// caller must be ready for its answer straight away.
void AdsManager::ShowRewardedVideo(std::function<void(bool)> callbAction, const std::string& placement) {
  if (_inert || FullScreenAdShowing()) {
    // The advert on screen keeps its own callback; this request is answered at once.
    if (!_inert) Log::Info("Ads: an advert is already on screen; no video for {}", placement);
    if (callbAction) callbAction(false);
    return;
  }
  // Stored before the network is asked, so an event raised during the call finds the right
  // callback.
  _callbackAds = std::move(callbAction);
  if (_network.IsRewardedVideoAvailable()) {
    IsWatchingRv = true;
    _network.ShowRewardedVideo(placement);
    if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->VideoReward();
    return;
  }
  Log::Info("Ads: no rewarded video ready for {}", placement);
  CallBack(false);
}

void AdsManager::CallBack(bool result) {
  // A copy: the callback may ask for the next video, which replaces _callbackAds.
  auto callback = _callbackAds;
  if (callback) callback(result);
}

// ---- helpers ---------------------------------------------------------------------------------

float AdsManager::RealTimeSinceStart() const {
  // The subtraction is done in double and only the small difference becomes a float, which keeps
  // precision when the clock's own value is large.
  return static_cast<float>(GetEngine().RealClock().Seconds() - s_startRealSeconds);
}

// Looks in the current scene's container, since popups belong to a scene; a scene without a popup
// service counts as having none open.
bool AdsManager::PurchasePopupOpen() const {
  auto* popups = GetEngine().CurrentScene().Services().TryResolve<IPopupService>();
  if (!popups) return false;
  for (PopupType type :
       {PopupType::InAppPurchase, PopupType::Store, PopupType::BoostersPurchase, PopupType::SpecialOffer})
    if (popups->IsOpen(type)) return true;
  return false;
}

// Asks the network instead of the IsWatching flags. The banner is reported separately in
// BannerShown, so it does not block a full-screen advert.
bool AdsManager::FullScreenAdShowing() const { return _network.Screen().Showing != AdShowing::None; }

// Repeated calls with the same value do nothing, so the close, failure and destroy paths can all
// end the pause without checking whether it began. If the device had already paused the
// application, _pausedByAd stays false and the later call with false leaves that pause alone.
void AdsManager::PauseForAdvert(bool paused) {
  Engine& engine = GetEngine();
  if (paused == _pausedByAd) return;
  if (paused && engine.ApplicationPaused()) return;  // already paused by the device: not ours to end
  _pausedByAd = paused;
  // As when the application loses the foreground: every component hears it (the ad network
  // through OnApplicationPause), and the sound stops.
  engine.SetApplicationPaused(paused);
  if (auto* audio = engine.ProjectContainer().TryResolve<IAudio>()) audio->SetPaused(paused);
}

// ---- events ----------------------------------------------------------------------------------

void AdsManager::OnInterstitialReady() { Log::Info("Ads: interstitial ready"); }

void AdsManager::OnInterstitialLoadFailed(const AdError& error) {
  Log::Info("Ads: interstitial load failed: {} {}", error.Code, error.Description);  // the 15 s load retries
}

void AdsManager::OnInterstitialShowSucceeded() { Log::Info("Ads: interstitial show succeeded"); }

void AdsManager::OnInterstitialShowFailed(const AdError& error) {
  Log::Warning("Ads: interstitial show failed: {} {}", error.Code, error.Description);
  IsWatchingAd = false;
  PauseForAdvert(false);
}

void AdsManager::OnInterstitialClicked() { Log::Info("Ads: interstitial clicked"); }

void AdsManager::OnInterstitialOpened() {
  Log::Info("Ads: interstitial opened");
  ++CountAdsShown;
  // Stamped here and again on closing, so the interval finally runs from the close: opened at 100
  // and closed at 130 with an interval of 60, the next is due at 190.
  s_timeWatchedAd = RealTimeSinceStart();
  PauseForAdvert(true);
}

void AdsManager::OnInterstitialClosed() {
  Log::Info("Ads: interstitial closed");
  PauseForAdvert(false);
  // The next interstitial is requested at once instead of waiting for the repeating load.
  LoadInterstitial();
  IsWatchingAd = false;
  s_timeWatchedAd = RealTimeSinceStart();
}

void AdsManager::OnInterstitialRewarded() { Log::Info("Ads: interstitial rewarded"); }

// Counts towards the every-X rule but leaves the interval alone; only a payout restarts it for
// videos.
void AdsManager::OnRewardedVideoOpened() {
  Log::Info("Ads: rewarded video opened");
  ++CountAdsShown;
  PauseForAdvert(true);
}

void AdsManager::OnRewardedVideoClosed() {
  Log::Info("Ads: rewarded video closed");
  PauseForAdvert(false);
  // A video closed before its end sends no "ended": without this the game would count every
  // later pause as one caused by an advert.
  IsWatchingRv = false;
  if (!Result) CallBack(false);
}

void AdsManager::OnRewardedVideoAvailabilityChanged(bool available) {
  Log::Info("Ads: rewarded video availability changed: {}", available);
}

void AdsManager::OnRewardedVideoStarted() { Log::Info("Ads: rewarded video started"); }

void AdsManager::OnRewardedVideoEnded() {
  Log::Info("Ads: rewarded video ended");
  IsWatchingRv = false;
}

void AdsManager::OnRewardedVideoRewarded(const std::string& placement) {
  Log::Info("Ads: rewarded video rewarded ({})", placement);
  // Set before the callback runs, so a close that follows the payout does not send a false after
  // the true.
  Result = true;
  CallBack(true);
  IsWatchingRv = false;
  s_timeWatchedAd = RealTimeSinceStart();
}

void AdsManager::OnRewardedVideoShowFailed(const AdError& error) {
  Log::Warning("Ads: rewarded video show failed: {} {}", error.Code, error.Description);
  IsWatchingRv = false;
  Result = false;
  // The game resumes before the callback, so the caller's reaction to the failure does not run
  // under the advert's pause. If the video never opened, this does nothing.
  PauseForAdvert(false);
  CallBack(false);
}

void AdsManager::OnRewardedVideoClicked(const std::string& placement) {
  Log::Info("Ads: rewarded video clicked ({})", placement);
}

void AdsManager::OnBannerLoaded() { Log::Info("Ads: banner loaded"); }

void AdsManager::OnBannerLoadFailed(const AdError& error) {
  Log::Info("Ads: banner load failed: {} {}; retrying in {} s", error.Code, error.Description, BannerRetrySeconds);
  Invoke("LoadBanner", BannerRetrySeconds, [this] { LoadBanner(); });
}

void AdsManager::OnBannerClicked() {
  Log::Info("Ads: banner clicked");
  // A banner tap counts as an advert seen and pushes the next interstitial back by a full
  // interval.
  s_timeWatchedAd = RealTimeSinceStart();
}

void AdsManager::OnBannerScreenPresented() { Log::Info("Ads: banner screen presented"); }

void AdsManager::OnBannerScreenDismissed() {
  Log::Info("Ads: banner screen dismissed");
  LoadBanner();
  // Goes through ShowBanner, so the level, "NoAds" and purchase popup rules are tested again when
  // the delay ends.
  Invoke("ShowBanner", BannerShowAfterDismissSeconds, [this] { ShowBanner(); });
}

void AdsManager::OnBannerLeftApplication() { Log::Info("Ads: banner left the application"); }

}  // namespace bw
