/*
 * Simulates advert loads and full-screen adverts as small state machines driven by Update.
 * Requests change state at once but only queue their events through Post; Update runs down the
 * load timers, advances the advert on screen, then hands the queue to the listener. Each format
 * has its own load state, while one set of fields describes whichever full-screen advert is
 * showing, so only one can be open. Init must come first, or loads and shows are answered with
 * failure events.
 */
#include "platform/ads/ScriptedAdNetwork.h"

#include <algorithm>

#include "engine/Log.h"
#include "platform/ads/IAdNetworkListener.h"

namespace bw {

namespace {
AdError NoFillError() { return {AdError::NoFill, "no advert to fill the request"}; }
AdError NotReadyError() { return {AdError::NotReady, "no advert loaded to show"}; }
AdError NotInitialisedError() { return {AdError::NotInitialised, "the ad network is not initialised"}; }
AdError AlreadyShowingError() { return {AdError::AlreadyShowing, "a full-screen advert is already showing"}; }
}  // namespace

ScriptedAdNetwork::ScriptedAdNetwork(AdScript script) : ScriptedAdNetwork(script, Timings{}) {}
ScriptedAdNetwork::ScriptedAdNetwork(AdScript script, Timings timings) : _script(script), _timings(timings) {}

void ScriptedAdNetwork::SetScript(const AdScript& script) {
  const bool wasFilling = _script.Fill;
  _script = script;
  // A load still under way isn't touched here: FinishLoads reads the script when its timer runs
  // out.
  if (wasFilling && !_script.Fill) {
    // No fill from now on: what was loaded is gone, as when a network's adverts expire.
    if (_interstitial == Load::Ready) _interstitial = Load::None;
    if (_video == Load::Ready) {
      _video = Load::None;
      Post([](IAdNetworkListener& l) { l.OnRewardedVideoAvailabilityChanged(false); });
    }
  } else if (!wasFilling && _script.Fill && _initialised && _showing != AdShowing::RewardedVideo) {
    // A video on screen is excluded above because CloseFullScreen starts the next load itself.
    StartVideoLoad();
  }
}

bool ScriptedAdNetwork::HasUnit(AdUnit unit) const {
  return std::find(_units.begin(), _units.end(), unit) != _units.end();
}

void ScriptedAdNetwork::Init(const std::string& appKey, const std::vector<AdUnit>& units) {
  if (_initialised) {
    Log::Warning("Ad network: already initialised; the second Init is ignored");
    return;
  }
  if (appKey.empty()) Log::Warning("Ad network: initialised without an application key");
  _initialised = true;
  _units = units;
  std::string names;
  for (AdUnit unit : units) {
    if (!names.empty()) names += ", ";
    names += AdUnitName(unit);
  }
  Log::Info("Ad network: house adverts ready ({}); {}", names, _script.Fill ? "filling" : "no fill");
  // Only the video starts loading unasked; banners and interstitials wait for their Load calls.
  if (HasUnit(AdUnit::RewardedVideo)) StartVideoLoad();
}

void ScriptedAdNetwork::StartVideoLoad() {
  // Repeated calls neither restart a running timer nor throw away a ready video.
  if (_video != Load::None) return;
  _video = Load::Loading;
  _videoLoadLeft = _timings.LoadSeconds;
}

// ---- banner ----------------------------------------------------------------------------------

void ScriptedAdNetwork::LoadBanner(BannerSize, BannerPosition) {
  // A format left out of Init's list gets the same error as a missing Init.
  if (!_initialised || !HasUnit(AdUnit::Banner)) {
    Post([](IAdNetworkListener& l) { l.OnBannerLoadFailed(NotInitialisedError()); });
    return;
  }
  // Unlike LoadInterstitial, this starts over even when a banner is ready, so that banner leaves
  // the screen until the new load finishes.
  _banner = Load::Loading;
  _bannerLoadLeft = _timings.LoadSeconds;
  _bannerWanted = true;  // a loaded banner shows itself unless hidden
}

void ScriptedAdNetwork::DisplayBanner() {
  if (_banner == Load::None) Log::Debug("Ad network: no banner loaded to display");
  // A banner still loading counts too, and appears once ready. With none at all, the wish isn't
  // remembered.
  _bannerWanted = _banner != Load::None;
}

void ScriptedAdNetwork::HideBanner() { _bannerWanted = false; }

void ScriptedAdNetwork::DestroyBanner() {
  _banner = Load::None;
  _bannerWanted = false;
}

// ---- interstitial ----------------------------------------------------------------------------

void ScriptedAdNetwork::LoadInterstitial() {
  if (!_initialised || !HasUnit(AdUnit::Interstitial)) {
    Post([](IAdNetworkListener& l) { l.OnInterstitialLoadFailed(NotInitialisedError()); });
    return;
  }
  if (_interstitial != Load::None) return;  // already loading or ready
  _interstitial = Load::Loading;
  _interstitialLoadLeft = _timings.LoadSeconds;
}

void ScriptedAdNetwork::ShowInterstitial() {
  AdError error;
  if (!_initialised)
    error = NotInitialisedError();
  else if (_showing != AdShowing::None)
    error = AlreadyShowingError();
  else if (_interstitial != Load::Ready)
    error = NotReadyError();
  // Code 0 means no check failed. While a video plays, a ready interstitial is refused with 521
  // and stays ready for later.
  if (error.Code != 0) {
    Post([error](IAdNetworkListener& l) { l.OnInterstitialShowFailed(error); });
    return;
  }
  // Showing uses the advert up; the next one needs another LoadInterstitial.
  _interstitial = Load::None;
  _showing = AdShowing::Interstitial;
  _placement.clear();
  _elapsed = 0.0f;
  _paid = false;
  Post([](IAdNetworkListener& l) { l.OnInterstitialOpened(); });
  Post([](IAdNetworkListener& l) { l.OnInterstitialShowSucceeded(); });
}

// ---- rewarded video --------------------------------------------------------------------------

void ScriptedAdNetwork::ShowRewardedVideo(const std::string& placement) {
  AdError error;
  if (!_initialised)
    error = NotInitialisedError();
  else if (_showing != AdShowing::None)
    error = AlreadyShowingError();
  else if (_video != Load::Ready)
    error = NotReadyError();
  if (error.Code != 0) {
    Post([error](IAdNetworkListener& l) { l.OnRewardedVideoShowFailed(error); });
    return;
  }
  _video = Load::None;
  _showing = AdShowing::RewardedVideo;
  _placement = placement;
  _elapsed = 0.0f;
  _paid = false;
  _sincePayout = 0.0f;
  Post([](IAdNetworkListener& l) { l.OnRewardedVideoOpened(); });
  Post([](IAdNetworkListener& l) { l.OnRewardedVideoStarted(); });
  // The matching "available" event comes from FinishLoads, after the close has started a new load
  // and it has filled.
  Post([](IAdNetworkListener& l) { l.OnRewardedVideoAvailabilityChanged(false); });
}

// ---- frame -----------------------------------------------------------------------------------

void ScriptedAdNetwork::OnApplicationPause(bool paused) {
  // Only a change is recorded and logged. The timers don't look at this flag; they stand still
  // only when Update is passed no time.
  if (_paused == paused) return;
  _paused = paused;
  Log::Info("Ad network: application {}", paused ? "paused" : "resumed");
}

void ScriptedAdNetwork::FinishLoads() {
  // Fill is read when a load ends, not when it starts, so a script change during the wait decides
  // the outcome.
  const bool fill = _script.Fill;
  if (_banner == Load::Loading && _bannerLoadLeft <= 0.0f) {
    if (fill) {
      _banner = Load::Ready;
      Post([](IAdNetworkListener& l) { l.OnBannerLoaded(); });
    } else {
      _banner = Load::None;
      _bannerWanted = false;
      Post([](IAdNetworkListener& l) { l.OnBannerLoadFailed(NoFillError()); });
    }
  }
  if (_interstitial == Load::Loading && _interstitialLoadLeft <= 0.0f) {
    if (fill) {
      _interstitial = Load::Ready;
      Post([](IAdNetworkListener& l) { l.OnInterstitialReady(); });
    } else {
      _interstitial = Load::None;
      Post([](IAdNetworkListener& l) { l.OnInterstitialLoadFailed(NoFillError()); });
    }
  }
  if (_video == Load::Loading && _videoLoadLeft <= 0.0f) {
    // Videos load by themselves; without fill the next try comes when fill returns.
    _video = fill ? Load::Ready : Load::None;
    // No event without fill: the video hadn't been announced as available since the last
    // "unavailable".
    if (fill) Post([](IAdNetworkListener& l) { l.OnRewardedVideoAvailabilityChanged(true); });
  }
}

void ScriptedAdNetwork::Update(float seconds) {
  // A negative step would lengthen loads and rewind the advert. With 0 as the first argument, a
  // NaN also becomes 0.
  seconds = std::max(0.0f, seconds);
  if (_banner == Load::Loading) _bannerLoadLeft -= seconds;
  if (_interstitial == Load::Loading) _interstitialLoadLeft -= seconds;
  if (_video == Load::Loading) _videoLoadLeft -= seconds;
  // Runs before the advert advances, so a load started by a close below keeps its full time until
  // the next update.
  FinishLoads();

  if (_showing != AdShowing::None) {
    _elapsed += seconds;
    if (_showing == AdShowing::RewardedVideo) {
      // CloseEarly is tested first, so one long step past both times still closes unpaid. The
      // branches exclude each other: with the default timings and half-second steps, payout comes
      // at 5.0 and the close at 6.0, while a single 10-second step pays now and closes no sooner
      // than the next update.
      if (!_paid && _script.End == AdScript::VideoEnd::CloseEarly && _elapsed >= _timings.VideoCloseAfter) {
        CloseFullScreen();
      } else if (!_paid && _elapsed >= _timings.VideoSeconds) {
        _paid = true;
        const std::string placement = _placement;
        Post([](IAdNetworkListener& l) { l.OnRewardedVideoEnded(); });
        Post([placement](IAdNetworkListener& l) { l.OnRewardedVideoRewarded(placement); });
      } else if (_paid) {
        _sincePayout += seconds;
        if (_sincePayout >= _timings.VideoCloseAfterPayout) CloseFullScreen();
      }
    }
  }

  // Events posted while these run wait for the next update.
  std::vector<Event> events;
  // Handlers may call back into this class and Post more events; appending to the vector being
  // looped over would invalidate its iterators.
  events.swap(_events);
  // Without a listener the swapped-out events are dropped, not saved for a later one.
  if (!_listener) return;
  for (Event& e : events) e(*_listener);
}

// Shared by Update's automatic closes and the player's CloseShownAd. The closed event goes out in
// the same update in the first case and waits for the next delivery in the second.
void ScriptedAdNetwork::CloseFullScreen() {
  const AdShowing was = _showing;
  _showing = AdShowing::None;
  if (was == AdShowing::Interstitial) {
    Post([](IAdNetworkListener& l) { l.OnInterstitialClosed(); });
  } else if (was == AdShowing::RewardedVideo) {
    Post([](IAdNetworkListener& l) { l.OnRewardedVideoClosed(); });
    StartVideoLoad();  // the next video loads by itself
  }
}

// ---- the player's side -----------------------------------------------------------------------

AdScreen ScriptedAdNetwork::Screen() const {
  // Once nothing is showing, Elapsed and Paid still hold the last advert's values, so read them
  // together with Showing.
  AdScreen s;
  s.BannerShown = _bannerWanted && _banner == Load::Ready;
  s.Showing = _showing;
  if (_showing == AdShowing::RewardedVideo) s.Placement = _placement;
  s.Elapsed = _elapsed;
  if (_showing == AdShowing::Interstitial) s.CloseAfter = _timings.InterstitialCloseAfter;
  if (_showing == AdShowing::RewardedVideo) {
    s.CloseAfter = _timings.VideoCloseAfter;
    s.Length = _timings.VideoSeconds;
  }
  s.Paid = _paid;
  return s;
}

bool ScriptedAdNetwork::CloseShownAd() {
  if (_showing == AdShowing::None) return false;
  const float closeAfter =
      _showing == AdShowing::Interstitial ? _timings.InterstitialCloseAfter : _timings.VideoCloseAfter;
  // A paid video may close whatever the time. Before payout, with the default timings, a tap at
  // 1.9 seconds is refused and one at 2.0 closes the video unpaid.
  if (!_paid && _elapsed < closeAfter) return false;
  CloseFullScreen();
  return true;
}

void ScriptedAdNetwork::ClickShownAd() {
  if (_showing == AdShowing::Interstitial) Post([](IAdNetworkListener& l) { l.OnInterstitialClicked(); });
  if (_showing == AdShowing::RewardedVideo) {
    // Copied because the event runs later: closing this video and showing an interstitial before
    // then clears _placement.
    const std::string placement = _placement;
    Post([placement](IAdNetworkListener& l) { l.OnRewardedVideoClicked(placement); });
  }
}

void ScriptedAdNetwork::ClickBanner() {
  // A banner that is hidden or still loading takes no clicks.
  if (Screen().BannerShown) Post([](IAdNetworkListener& l) { l.OnBannerClicked(); });
}

}  // namespace bw
