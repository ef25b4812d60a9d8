// Analytics through the real game: the installation id and sessions, the common parameters,
// the level events and milestones, and the two switches that silence it.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "game/ads/AdsManager.h"
#include "game/level/GameEnums.h"
#include "game/level/GameManager.h"
#include "game/level/GameStateController.h"
#include "game/live/AnalyticsManager.h"
#include "game/live/LiveTestSupport.h"
#include "platform/ProtectedStore.h"
#include "platform/http/AnalyticsSink.h"

namespace bw {
namespace {

using livetest::LiveRun;

// Starts the real game through LiveRun, makes it send analytics, and reads back the events the
// app's sink has collected. A test launches first, since the manager and the sink belong to the
// running game. A second launch destroys that game but keeps the save folder, which is how the
// installation id, the session count and the player's choice pass from one run to the next.
// Session lengths come from the manual clocks, which move with the frames run and with the
// explicit advances.
class AnalyticsTest : public ::testing::Test {
 protected:
  // The 0.1 s is six frames, enough for the session to start and its event to be collected. It
  // also puts 0.1 s on the real clock, which counts towards the session length.
  GameApp& Launch(const std::string& scene = "Map") {
    GameApp& app = run.Launch({}, scene);
    run.Frames(0.1f);
    return app;
  }
  AnalyticsManager& Analytics() { return *AnalyticsManager::Instance(); }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& e : run.App->Analytics().LastEvents()) names.push_back(e.Name);
    return names;
  }
  // Needs at least one collected event, as back() on an empty list is undefined.
  AnalyticsSink::Event Last() { return run.App->Analytics().LastEvents().back(); }
  // Into the background for `seconds` (both clocks move), and back.
  void Away(double seconds) {
    // The pause must come before the clocks move and the resume after, so that the game sees the
    // whole time as absence and not as play.
    run.App->GetEngine().SetApplicationPaused(true);
    run.DeviceClock.Advance(std::chrono::duration<double>(seconds));
    run.RealClock.Advance(seconds);
    run.App->GetEngine().SetApplicationPaused(false);
  }

  LiveRun run;
};

TEST_F(AnalyticsTest, FirstStartStoresTheInstallationAndOpensSessionOne) {
  GameApp& app = Launch();
  const std::string udid = app.Protected().GetString("UDID");
  // The pattern is a random (version 4) UUID in lower case: the third group starts with 4 and the
  // fourth with 8, 9, a or b.
  EXPECT_TRUE(std::regex_match(udid, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << udid;
  EXPECT_EQ(app.Protected().GetInt("session"), 1);
  ASSERT_EQ(Names(), std::vector<std::string>{"start_session"});
  const auto params = Last().Params;
  std::vector<std::string> keys;
  for (auto& [key, value] : params.items()) keys.push_back(key);
  // The order counts too: the parameters keep the order in which they were added, where a sorting
  // JSON object would put gold before session_number.
  EXPECT_EQ(keys, (std::vector<std::string>{"UDID", "version", "session_number", "user_level", "gold"}));
  EXPECT_EQ(params["UDID"], udid);
  EXPECT_EQ(params["session_number"], 1);
  EXPECT_EQ(params["user_level"], 1);
  EXPECT_TRUE(params["version"].is_string());

  // The next run: the same installation, the next session.
  GameApp& again = Launch();
  // The second Launch destroyed the first game, so `app` must not be used from here on; `udid` is
  // a copy and stays valid.
  EXPECT_EQ(again.Protected().GetString("UDID"), udid);
  EXPECT_EQ(Last().Params["session_number"], 2);
}

TEST_F(AnalyticsTest, AWindowStoresTheSessionOnceItsFirstFrameIsShownOrWhenItCloses) {
  GameAppOptions window;
  window.SessionWritesAfterFirstFrame = true;
  GameApp& app = run.Launch(window, "Map");
  run.Frame();  // the session starts in the first frame, which is not on screen yet
  EXPECT_EQ(Analytics().SessionNumber(), 1);
  EXPECT_EQ(Last().Params["session_number"], 1);
  EXPECT_EQ(Last().Params["UDID"], Analytics().Udid());
  // The event already carries the id and the number, so until the first frame is shown they exist
  // in memory but not in the store.
  EXPECT_FALSE(app.Protected().HasKey("UDID"));
  EXPECT_FALSE(app.Protected().HasKey("session"));
  app.FirstFrameShown();
  EXPECT_EQ(app.Protected().GetString("UDID"), Analytics().Udid());
  EXPECT_EQ(app.Protected().GetInt("session"), 1);
  // Copied now, because the next Launch destroys this manager.
  const std::string udid = Analytics().Udid();

  // A window closed before its first frame was shown still counts its session.
  run.Launch(window, "Map");
  run.Frame();
  EXPECT_EQ(Analytics().SessionNumber(), 2);
  // Launch closes the old window before it builds the new game. No frame of the new game has run
  // when the store is read, so the 2 was written by the closing and not by a third session.
  GameApp& next = run.Launch({}, "Map");
  EXPECT_EQ(next.Protected().GetInt("session"), 2);
  EXPECT_EQ(next.Protected().GetString("UDID"), udid);
  run.Frames(0.1f);
  EXPECT_EQ(Last().Params["session_number"], 3);
}

TEST_F(AnalyticsTest, AbsencesEndSessionsAndLongOnesStartNewOnes) {
  Launch();
  // With the 0.1 s from Launch the clock has counted 100.1 s, reported as 100 whole seconds.
  run.RealClock.Advance(100.0);  // 100 s of play

  Away(60);  // a short absence continues the session
  EXPECT_EQ(Names(), (std::vector<std::string>{"start_session", "end_session"}));
  EXPECT_EQ(Last().Params["session_length"], 100);
  EXPECT_EQ(Last().Params["session_number"], 1);

  run.RealClock.Advance(20.3);  // 120.4 s played, the 60 s away left out
  // The short absence did not restart the count: 0.1 + 100 + 20.3 = 120.4 s, reported as 120. The
  // old session ends before the new one is opened, so its end_session is at index 2.
  Away(300);                    // a long absence: a new session with a fresh count
  EXPECT_EQ(Names(), (std::vector<std::string>{"start_session", "end_session", "end_session", "start_session"}));
  const auto events = run.App->Analytics().LastEvents();
  EXPECT_EQ(events[2].Params["session_length"], 120);
  EXPECT_EQ(Last().Params["session_number"], 2);
  EXPECT_EQ(run.App->Protected().GetInt("session"), 2);

  run.RealClock.Advance(7.0);
  Away(10);
  EXPECT_EQ(Last().Params["session_length"], 7);

  // An advert on screen ends no session, however long it keeps the game in the background.
  AdsManager::Instance()->IsWatchingRv = true;
  // 400 s is longer than the 300 s that opened a new session above, so the flag alone accounts for
  // the unchanged number of events.
  const std::size_t before = Names().size();
  Away(400);
  AdsManager::Instance()->IsWatchingRv = false;
  EXPECT_EQ(Names().size(), before);
}

TEST_F(AnalyticsTest, LevelEventsAndMilestones) {
  Launch();
  struct Case {
    int Level;
    std::vector<std::string> Sent;
  };
  const Case cases[] = {
      {9, {"level_up"}},  {10, {"level_up", "crossing_level_10"}},
      {20, {"level_up"}}, {30, {"level_up", "crossing_level_30"}},
      {50, {"level_up"}}, {100, {"level_up", "crossing_level_100"}},
  };
  for (const Case& c : cases) {
    // The sink's list keeps growing across the cases, so each case compares just the events added
    // after this count.
    const std::size_t before = Names().size();
    Analytics().SendLevelEnd(c.Level, 42.5f, 3);
    std::vector<std::string> names = Names();
    EXPECT_EQ(std::vector<std::string>(names.begin() + static_cast<long>(before), names.end()), c.Sent) << c.Level;
  }
  Analytics().SendLevelEnd(7, 42.5f, 3);
  EXPECT_DOUBLE_EQ(Last().Params["time"].get<double>(), 42.5);
  EXPECT_EQ(Last().Params["moves"], 3);

  // The second argument picks the reason: 2 gives OutOfBalls, 0 gives OutOfMoves.
  Analytics().SendLevelFail(7, 2, 11);
  EXPECT_EQ(Last().Params["failType"], "OutOfBalls");
  EXPECT_EQ(Last().Params["bricks"], 11);
  Analytics().SendLevelFail(7, 0, 11);
  EXPECT_EQ(Last().Params["failType"], "OutOfMoves");
}

TEST_F(AnalyticsTest, LosingSendsLevelFailOnlyForTheHighestLevelReached) {
  for (int level : {3, 5}) {
    SCOPED_TRACE(level);
    run.Launch({}, "Map");
    run.App->Store().SetInt("newPlayer", 1);
    // The highest level is 5, so level 3 is a replay and level 5 is not. The keys are written
    // while the map is showing, before the Game scene that depends on them is loaded.
    run.App->Store().SetInt("LastLevel", 5);
    run.App->Store().SetInt("CurrentLevel", level);
    run.App->GetEngine().LoadScene("Game");
    run.Frames(1.0f);
    GameManager* game = run.App->GetEngine().CurrentScene().Services().TryResolve<GameManager>();
    ASSERT_NE(game, nullptr);
    const std::vector<std::string> started = Names();
    // Comparing two booleans checks both directions: the event must be there for level 5 and must
    // be absent for level 3.
    EXPECT_EQ(started.back() == "level_start", level == 5);
    game->LevelFail();
    EXPECT_EQ(Names().back() == "level_fail", level == 5);
    if (level == 5) {
      EXPECT_EQ(Last().Params["level"], 5);
    }
  }
}

TEST_F(AnalyticsTest, TheRemoteSwitchSparesDailyBonusThePlayersSwitchSparesNothing) {
  GameApp& app = Launch();
  run.Switches().EnableAnalytics = false;
  Analytics().SendStoreOpen("GoldBar");
  Analytics().DailyBonus(3, 12);
  EXPECT_EQ(Names(), (std::vector<std::string>{"start_session", "DailyBonus"}));
  EXPECT_EQ(Last().Params, (nlohmann::ordered_json{{"day", 3}, {"totalCollected", 12}}));  // no common parameters

  // The remote switch goes back on, so what follows is due to the player's switch alone.
  run.Switches().EnableAnalytics = true;
  Analytics().SetShareUsageData(false);
  Analytics().SendStoreOpen("GoldBar");
  Analytics().DailyBonus(4, 13);
  // Turning sharing off also clears the events already collected: start_session and DailyBonus
  // were in the list a moment ago.
  EXPECT_TRUE(Names().empty());
  run.Frames(0.1f);
  EXPECT_EQ(app.Analytics().GetStats().Queued, 0u);
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(app.Store().GetInt(AnalyticsManager::ShareUsageDataKey, -1), 0);

  // The choice holds in the next run: not even the session is reported.
  GameApp& next = Launch();
  EXPECT_TRUE(Names().empty());
  EXPECT_EQ(next.Analytics().GetStats().Queued, 0u);
}

}  // namespace
}  // namespace bw
