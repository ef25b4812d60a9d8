// The advert facade on the whole game: the real engine, the real store in a temp folder, the
// house ad network, and a real-time clock the tests move by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "game/ads/AdsManager.h"
#include "game/app/GameApp.h"
#include "game/economy/AdsEconomy.h"
#include "game/economy/IGameEconomyService.h"
#include "game/popups/Popup.h"
#include "game/popups/PopupService.h"
#include "game/popups/PopupTemplates.h"
#include "platform/StoreTestFolder.h"
#include "platform/ads/ScriptedAdNetwork.h"

namespace bw {
namespace {

// Adverts are asked for through the facade while a scripted network plays them, and the tests read
// the network's screen, the callbacks' answers and the pause state. Two clocks are moved
// separately: engine frames drive loading, retries and video length, while the manual real clock
// drives the spacing between interstitials. SetUp starts an app with the default script, and a
// test that needs another from the first frame calls Start again. Economy and store values are set
// on the running app before the request they affect.
constexpr float Dt = 1.0f / 60.0f;

// Records what a pause handler sees: an advert's pause must be told apart from the device's.
class PauseProbe final : public Component {
 public:
  // The flags are copied during the call, because the facade has cleared them by the time a test
  // looks.
  struct Seen {
    bool Paused, WatchingAd, WatchingRv;
  };
  std::vector<Seen> Calls;

 protected:
  void OnApplicationPause(bool paused) override {
    // With no facade both flags are recorded as false.
    const AdsManager* ads = AdsManager::Instance();
    Calls.push_back({paused, ads && ads->IsWatchingAd, ads && ads->IsWatchingRv});
  }
};

class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(AdScript{}); }

  // The old app is destroyed before the new one is built, since both use the same save folder and
  // the facade is reached through one static instance. Saved values stay in the folder across a
  // restart.
  void Start(AdScript script) {
    _app.reset();
    GameAppOptions o;
    o.SaveDir = _saves.Path();
    o.StartScene = "Map";  // a run that stays on one screen (the start screen moves on by itself)
    o.RealClock = &_real;
    o.Ads = script;
    _app = std::make_unique<GameApp>(std::move(o));
    // The economy belongs to the app just built, so this has to be set again after each Start.
    Economy().RvEveryXAds = 0;  // no video in place of an interstitial unless a test asks
    Frames(1);                  // the facade's first frame: the network starts
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) _app->GetEngine().Frame(Dt);
  }
  // Rounds to the nearest frame: 3.5 s is 210 frames, and a quotient that came out just below 210
  // would otherwise lose one.
  void Run(float seconds) { Frames(static_cast<int>(seconds / Dt + 0.5f)); }

  AdsManager& Ads() { return *AdsManager::Instance(); }
  ScriptedAdNetwork& Network() { return _app->AdNetwork(); }
  AdScreen Screen() { return Network().Screen(); }
  AdsEconomy& Economy() {
    return *_app->GetEngine().ProjectContainer().Resolve<IGameEconomyService>().GetEconomy<AdsEconomy>();
  }
  void SetLevel(int level) { _app->Store().SetInt("CurrentLevel", level); }
  // Real seconds since the run began (the facade's interstitial clock).
  void RealAt(double seconds) { _real.Advance(seconds - (_real.Seconds() - _start)); }

  // Asks for an interstitial; true when one came on screen (it is then closed by the player
  // and the next one loaded, all without real time passing).
  bool InterstitialShows() {
    Ads().ShowInterstitial();
    Frames(1);
    // A rewarded video shown in its place also gives false, and is left on screen.
    if (Screen().Showing != AdShowing::Interstitial) return false;
    // The close is expected to succeed, so the wait runs just past the moment when closing is
    // allowed.
    Run(Network().GetTimings().InterstitialCloseAfter + 0.1f);
    EXPECT_TRUE(Network().CloseShownAd());
    // Waits for the next one to load, so that a later refusal comes from the rules and not from
    // having nothing to show.
    Run(Network().GetTimings().LoadSeconds + 0.2f);
    EXPECT_TRUE(Network().IsInterstitialReady());
    return true;
  }

  // A rewarded video asked the way the game's features ask; the answers land in Answers.
  void AskVideo(const char* placement = PlacementsRewardedVideo::FREE_GOLD) {
    // Answers are appended, so the list also shows how often the callback ran: a second call would
    // leave two entries.
    Ads().ShowRewardedVideo([this](bool watched) { Answers.push_back(watched); }, placement);
  }
  void PlayVideoOut() {
    // Covers a video played to its end and its closing after the payout; one that closes early
    // just leaves time over.
    const auto& t = Network().GetTimings();
    Run(t.VideoSeconds + t.VideoCloseAfterPayout + 0.2f);
  }

  storetest::StoreTestFolder _saves;
  // The app is given this clock's address, so the clock is declared before it and outlives it.
  ManualRealClock _real;
  const double _start = 0.0;  // the manual clock starts at 0 with the run
  std::unique_ptr<GameApp> _app;
  std::vector<bool> Answers;
};

// ---- interstitial rules ------------------------------------------------------------------------

struct IntervalCase {
  const char* Name;
  int Level;
  bool ForceFirstAd;
  bool AskBeforeLoaded;                         // a first request before any interstitial has loaded
  std::vector<std::pair<double, bool>> Probes;  // at real second S (since start): shown or not
};

class InterstitialRulesTest : public AdsTest, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(InterstitialRulesTest, ShowsOnlyWhenTheRulesAllow) {
  const IntervalCase& c = GetParam();
  Economy().MinLevelForAd = 6;
  // Pairs of a level and the seconds to wait. Levels below 10 wait 60 s, those from 10 on 45 s,
  // and past the last entry its 45 s still hold: level 9 waits 60, levels 10 and 40 wait 45.
  Economy().AdLevels = {{10, 60}, {30, 45}};
  Ads().ForceFirstAd = c.ForceFirstAd;
  SetLevel(c.Level);
  if (c.AskBeforeLoaded) {
    // Nothing has loaded at this point. The request still starts the wait, so in this case 1 s is
    // refused and 45 s is allowed.
    EXPECT_FALSE(InterstitialShows());
    EXPECT_TRUE(Ads().ForceFirstAd) << "the free first pass is used up even with nothing to show";
  }
  Run(3.5f);  // the first load starts 2 s in and takes 1 s
  // Makes sure an advert is at hand, so that a refused probe is down to the rules.
  ASSERT_TRUE(Network().IsInterstitialReady());
  for (const auto& [at, shown] : c.Probes) {
    RealAt(at);
    // The wait runs from the last one shown: after 0 s, 44 is refused and 45 shown, then 89 is
    // only 44 s later and refused, and 90 is shown. MinLevelForAd itself is still too low, so
    // level 6 gets none at all.
    EXPECT_EQ(InterstitialShows(), shown) << "at " << at << " s";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InterstitialRulesTest,
    ::testing::Values(IntervalCase{"AtMinLevelNever", 6, false, false, {{0, false}, {5000, false}}},
                      IntervalCase{"BelowMinLevelNever", 2, true, false, {{5000, false}}},
                      IntervalCase{"FirstPassesAtOnceThenWaitsAdTime",
                                   12,
                                   false,
                                   false,
                                   {{0, true}, {44, false}, {45, true}, {89, false}, {90, true}}},
                      IntervalCase{"FirstPassUsedUpWithNoneReady", 12, false, true, {{1, false}, {45, true}}},
                      IntervalCase{"ForcedFirstWaitsFromStart", 12, true, false, {{44, false}, {45, true}}},
                      IntervalCase{"Level9WaitsTheFirstBand", 9, true, false, {{59, false}, {60, true}}},
                      IntervalCase{"Level10WaitsTheSecondBand", 10, true, false, {{44, false}, {45, true}}},
                      IntervalCase{"Level40WaitsTheLastBand", 40, true, false, {{44, false}, {45, true}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(AdsTest, EveryXthAdvertIsARewardedVideoWhenOneIsReady) {
  SetLevel(12);
  Economy().MinLevelForAd = 6;
  Economy().RvEveryXAds = 3;
  Run(3.5f);
  ASSERT_TRUE(Network().IsInterstitialReady() && Ads().IsAdReady());

  AdsManager::CountAdsShown = 0;  // never a multiple that counts
  // Zero divides evenly by 3 as well, but it must still give an interstitial.
  EXPECT_TRUE(InterstitialShows());
  EXPECT_EQ(AdsManager::CountAdsShown, 1);

  AdsManager::CountAdsShown = 3;
  // Far beyond the longest wait, so timing cannot decide which kind comes.
  RealAt(1000);
  Ads().ShowInterstitial();
  Frames(1);
  EXPECT_EQ(Screen().Showing, AdShowing::RewardedVideo);
  EXPECT_EQ(Screen().Placement, PlacementsRewardedVideo::AD);
  // The video counts as an advert shown, just as an interstitial does, which moves the count off
  // the multiple.
  EXPECT_EQ(AdsManager::CountAdsShown, 4);
  PlayVideoOut();
  EXPECT_EQ(Screen().Showing, AdShowing::None);

  // Right after that video no other is loaded yet: the interstitial comes instead.
  AdsManager::CountAdsShown = 3;
  // Only real time moves here. No engine frames run, so no new video can load before the request.
  RealAt(2000);
  ASSERT_FALSE(Ads().IsAdReady());
  Ads().ShowInterstitial();
  Frames(1);
  EXPECT_EQ(Screen().Showing, AdShowing::Interstitial);
}

TEST_F(AdsTest, NoAdsStopsBannersAndInterstitialsButNotRewardedVideos) {
  SetLevel(50);
  _app->Store().SetInt("NoAds", 1);
  Run(3.5f);
  Ads().ShowBanner();
  EXPECT_FALSE(InterstitialShows());
  Frames(1);
  EXPECT_FALSE(Screen().BannerShown);
  // The flag is still false, so the free first pass remains for later.
  EXPECT_FALSE(Ads().ForceFirstAd) << "a refused interstitial uses nothing up";

  AskVideo();
  PlayVideoOut();
  // The video was shown and paid although NoAds is set.
  EXPECT_EQ(Answers, std::vector<bool>{true});
}

TEST_F(AdsTest, BannerFollowsTheEconomyAndItsLevel) {
  Economy().ShowBanner = true;
  Economy().MinLevelForBanner = 8;
  Run(1.5f);  // loaded, hidden until asked for
  EXPECT_FALSE(Screen().BannerShown);
  SetLevel(7);
  Ads().ShowBanner();
  EXPECT_FALSE(Screen().BannerShown);
  // The banner's level is inclusive: 7 is refused and 8 is enough, unlike MinLevelForAd, where
  // being at the level is not.
  SetLevel(8);
  Ads().ShowBanner();
  EXPECT_TRUE(Screen().BannerShown);
  Ads().HideBanner();
  EXPECT_FALSE(Screen().BannerShown);
  Economy().ShowBanner = false;
  Ads().ShowBanner();
  EXPECT_FALSE(Screen().BannerShown);
}

TEST_F(AdsTest, NoPurchasePopupIsCoveredByAnAdvert) {
  Ads().ForceFirstAd = false;
  SetLevel(50);
  Economy().MinLevelForBanner = 1;
  Engine& engine = _app->GetEngine();
  auto& templates = engine.ProjectContainer().Resolve<PopupTemplates>();
  // A bare Popup is enough, as the test needs the store popup to be open and not its content.
  templates.Register("Popups/Store", [](const PopupBuild& b) -> Popup& {
    return b.GetEngine.CreateObject("StoreView", &b.Parent).AddComponent<Popup>();
  });
  PopupService* popups = nullptr;
  // The scene builder fills in popups, so the pointer can be used only after the scene has been
  // loaded.
  engine.RegisterScene("Shop", [&popups](Engine& e, Scene& s) { popups = &PopupService::CreateLayer(e, s, nullptr); });
  engine.LoadScene("Shop");
  ASSERT_EQ(AdsManager::Instance(), &Ads()) << "the facade is kept across scenes";
  Run(3.5f);
  popups->OpenPopup<Popup>(PopupType::Store);
  Frames(2);
  ASSERT_TRUE(popups->IsOpen(PopupType::Store));

  Ads().ShowBanner();
  EXPECT_FALSE(InterstitialShows());
  EXPECT_FALSE(Screen().BannerShown);
  EXPECT_FALSE(Ads().ForceFirstAd) << "the free first pass waits for a moment it can be used";

  popups->ClosePopup(PopupType::Store);
  Ads().ShowBanner();
  EXPECT_TRUE(Screen().BannerShown);
  // The same request now succeeds, which shows that the open popup was what held it back.
  EXPECT_TRUE(InterstitialShows());
}

TEST_F(AdsTest, InterstitialLoadsTwoSecondsInThenEveryFifteenAndBannerRetriesAfterTwenty) {
  // The script must be in place before the first frame, when the network starts, so the app is
  // started again.
  Start(AdScript{.Fill = false});
  Log::ScopedCapture log;
  // Counts the lines that contain the text, so two matches in one line add 1.
  auto count = [&log](const std::string& text) {
    int n = 0;
    for (const std::string& line : log.Lines()) n += line.find(text) != std::string::npos;
    return n;
  };
  Run(2.9f);
  EXPECT_EQ(count("interstitial load failed"), 0);
  EXPECT_EQ(count("banner load failed"), 1);  // asked at start-up, failed a second later
  // Now at 3.1 s: the load that began at 2 s has failed at 3 s.
  Run(0.2f);
  EXPECT_EQ(count("interstitial load failed"), 1);
  // Now at 18.1 s, just past the second failure at 18 s.
  Run(15.0f);
  EXPECT_EQ(count("interstitial load failed"), 2);
  Run(4.2f);  // 22.3 s: the retry 20 s after the first failure (at 1 s) has failed again
  EXPECT_EQ(count("banner load failed"), 2);

  Network().SetScript(AdScript{});
  // The banner failed again at about 22 s, so it retries near 42 s and fills a second later,
  // within the 44.3 s reached here.
  Run(22.0f);  // the next retry fills; the banner stays hidden until asked for
  EXPECT_EQ(count("banner loaded"), 1);
  EXPECT_FALSE(Screen().BannerShown);
  EXPECT_TRUE(Network().IsInterstitialReady());
  EXPECT_TRUE(Ads().IsAdReady()) << "videos load again as soon as there is fill";
}

// A second facade neither replaces the instance nor starts the network it was given.
TEST_F(AdsTest, SecondFacadeStaysInert) {
  ScriptedAdNetwork other;
  AdsManager& second = AdsManager::Create(_app->GetEngine(), other, "key");
  Frames(3);
  EXPECT_EQ(AdsManager::Instance(), &Ads());
  EXPECT_NE(&second, &Ads());
  EXPECT_FALSE(other.IsInitialised());
  std::vector<bool> answers;
  second.ShowRewardedVideo([&answers](bool w) { answers.push_back(w); }, PlacementsRewardedVideo::FREE_GOLD);
  // The refusal arrives during the call itself, so a caller is not left waiting for a callback.
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_FALSE(second.IsAdReady());
  // The second facade was given a network that is local to this test, so it is destroyed, with a
  // frame for that to happen, before the network goes out of scope.
  second.Object().Destroy();
  Frames(1);
}

// ---- rewarded video contract -------------------------------------------------------------------

TEST_F(AdsTest, CompletedVideoPaysOnceWhileTheGameIsPausedUnderIt) {
  auto& probe = _app->GetEngine().CreateObject("Probe").AddComponent<PauseProbe>();
  Run(1.5f);
  ASSERT_TRUE(Ads().IsAdReady());
  AskVideo(PlacementsRewardedVideo::SECOND_CHANCE);
  // Set by the request itself, a frame ahead of the pause, so that pause handlers can already tell
  // the reason.
  EXPECT_TRUE(Ads().IsWatchingRv);
  Frames(1);
  EXPECT_EQ(Screen().Placement, PlacementsRewardedVideo::SECOND_CHANCE);
  EXPECT_TRUE(_app->GetEngine().ApplicationPaused());
  EXPECT_TRUE(Network().ApplicationPaused()) << "the pause reaches the ad network";
  PlayVideoOut();

  EXPECT_EQ(Answers, std::vector<bool>{true});
  EXPECT_TRUE(Ads().Result);
  EXPECT_FALSE(Ads().IsWatchingRv);
  EXPECT_FALSE(_app->GetEngine().ApplicationPaused());
  // Exactly one pause and one resume; a repeated notice would show up as a third call.
  ASSERT_EQ(probe.Calls.size(), 2u);
  EXPECT_TRUE(probe.Calls[0].Paused && probe.Calls[0].WatchingRv);
  EXPECT_FALSE(probe.Calls[1].Paused);
  EXPECT_EQ(AdsManager::CountAdsShown, 1);
}

TEST_F(AdsTest, VideoClosedEarlyPaysNothing) {
  // The script can be changed on a running network; it is set here before the video is asked for.
  Network().SetScript(AdScript{.End = AdScript::VideoEnd::CloseEarly});
  Run(1.5f);
  AskVideo();
  PlayVideoOut();
  EXPECT_EQ(Answers, std::vector<bool>{false});
  EXPECT_FALSE(Ads().Result);
  EXPECT_FALSE(Ads().IsWatchingRv) << "a video closed before its end is no longer being watched";
  EXPECT_FALSE(_app->GetEngine().ApplicationPaused());
}

TEST_F(AdsTest, PlayerClosingTheVideoBeforeItsEndPaysNothing) {
  Run(1.5f);
  AskVideo();
  Run(1.0f);
  EXPECT_FALSE(Network().CloseShownAd()) << "no close button in the first seconds";
  // Brings the video to about 2.2 s, where closing is allowed but the reward has not been earned.
  Run(1.2f);
  EXPECT_TRUE(Network().CloseShownAd());
  Frames(1);
  EXPECT_EQ(Answers, std::vector<bool>{false});
  EXPECT_EQ(Screen().Showing, AdShowing::None);
}

TEST_F(AdsTest, NoFillAnswersFalseAtOnce) {
  Start(AdScript{.Fill = false});
  Run(3.0f);
  EXPECT_FALSE(Ads().IsAdReady());
  AskVideo();
  // No frame runs between the request and this check, so the answer has to come inside the call.
  EXPECT_EQ(Answers, std::vector<bool>{false});
  EXPECT_FALSE(Ads().IsWatchingRv);
  Run(1.0f);
  // A further second brings no late second answer.
  EXPECT_EQ(Answers.size(), 1u);
}

TEST_F(AdsTest, UnpaidCloseAfterAnEarlierPayoutGivesNoAnswer) {
  Run(1.5f);
  AskVideo();
  PlayVideoOut();
  ASSERT_EQ(Answers, std::vector<bool>{true});
  // Gives the next video time to load, so the request is not refused for lack of one.
  Run(1.5f);
  Network().SetScript(AdScript{.End = AdScript::VideoEnd::CloseEarly});
  AskVideo();
  PlayVideoOut();
  EXPECT_EQ(Answers, std::vector<bool>{true}) << "Result still true: the unpaid close is not reported";
  Ads().Result = false;  // what the level HUD does once it has read it
  Run(1.5f);
  AskVideo();
  PlayVideoOut();
  // With Result cleared first, the same early close is now reported, adding false after the
  // earlier true.
  EXPECT_EQ(Answers, (std::vector<bool>{true, false}));
}

TEST_F(AdsTest, AskingWhileAnAdvertIsOnScreenKeepsThatAdvertsAnswer) {
  Run(1.5f);
  AskVideo();
  Frames(1);
  std::vector<bool> second;
  // The second request has its own list, so an answer sent to the wrong callback would be seen.
  Ads().ShowRewardedVideo([&second](bool w) { second.push_back(w); }, PlacementsRewardedVideo::FREE_GOLD);
  EXPECT_EQ(second, std::vector<bool>{false});
  // The refusal must not clear the flag, which belongs to the video still playing.
  EXPECT_TRUE(Ads().IsWatchingRv);
  PlayVideoOut();
  EXPECT_EQ(Answers, std::vector<bool>{true});
}

}  // namespace
}  // namespace bw
