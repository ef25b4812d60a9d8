// The start screen through the real game: the logo's two seconds, the loading bar's slow fill
// with and without internet, the early finish when the special offers announce, the gifts of
// a new player (given once), the first scene chosen, and the return reminders pushed forward
// on every start.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Observable.h"
#include "engine/ui/UiImage.h"
#include "game/app/GameApp.h"
#include "game/app/IOffersReady.h"
#include "game/app/StartMenu.h"
#include "game/level/GameStateController.h"
#include "platform/LocalNotifications.h"
#include "platform/StoreTestFolder.h"

namespace bw {
namespace {

using namespace std::chrono_literals;
constexpr float Dt = 1.0f / 60.0f;

class FakeOffers final : public IOffersReady {
 public:
  Subject<bool>& BundleIsReadyObservable() override { return Stream; }
  Subject<bool> Stream;
};

class StartSceneTest : public ::testing::Test {
 protected:
  StartSceneTest() : clock(Start()) {}

  static IDeviceClock::TimePoint Start() {
    IDeviceClock::TimePoint t;
    EXPECT_TRUE(LocalNotifications::ParseMoment("2031-03-04T05:06:07Z", &t));
    return t;
  }

  // A run of the game on this test's save folder, opening on the start screen. With offers
  // given, they are bound and the start screen is entered again (as from the map: the logo
  // is then hidden at once, the advert facade being there).
  void Launch(bool online, FakeOffers* offers = nullptr) {
    app.reset();
    GameAppOptions o;
    o.SaveDir = save.empty() ? folder.Path() : save;
    o.StartScene = "Start";
    o.DeviceClock = &clock;
    o.Online = online;
    app = std::make_unique<GameApp>(std::move(o));
    Engine& engine = app->GetEngine();
    if (offers) {
      engine.ProjectContainer().BindInstance<IOffersReady>(*offers);
      ASSERT_TRUE(engine.LoadScene("Start"));
    }
    elapsed = 0.0f;
  }
  // Runs frames until `seconds` after the launch.
  void RunUntil(float seconds) {
    while (elapsed + Dt * 0.5f < seconds) {
      app->GetEngine().Frame(Dt);
      elapsed += Dt;
    }
  }
  std::string SceneName() { return app->GetEngine().CurrentScene().Name(); }
  int Key(const char* key) { return app->Store().GetInt(key, -1); }
  bool LogoShown() {
    GameObject* logo = app->GetEngine().Find("Logo");
    return logo && logo->ActiveInHierarchy();
  }
  float Fill() {
    GameObject* fill = app->GetEngine().Find("LoadingFill");
    return fill ? fill->GetComponent<UiImage>()->FillAmount : -1.0f;
  }
  std::optional<IDeviceClock::TimePoint> Due(int id) {
    for (const auto& n : app->Notifications().Scheduled())
      if (n.Id == id) return n.Due;
    return std::nullopt;
  }

  storetest::StoreTestFolder folder;
  std::filesystem::path save;  // empty: the folder itself
  ManualDeviceClock clock;
  std::unique_ptr<GameApp> app;
  float elapsed = 0.0f;
};

TEST_F(StartSceneTest, FirstStartShowsTheLogoGivesTheGiftsAndGoesIntoALevel) {
  Launch(/*online=*/true);
  RunUntil(0.1f);
  EXPECT_TRUE(LogoShown());
  EXPECT_TRUE(app->GetEngine().ProjectContainer().Resolve<GameStateController>().IsReturnFromStart);
  EXPECT_EQ(app->Display().FrameRate(), 60);
  EXPECT_EQ(app->Display().Sleep, SleepTimeout::NeverSleep);
  EXPECT_FALSE(app->Display().VSync);
  EXPECT_EQ(Due(StartMenu::ReminderReadyId), clock.Now() + 90min);
  EXPECT_EQ(Due(StartMenu::ReminderMissYouId), clock.Now() + 1470min);

  // A first session shows no offer: the special offers say so 0.3 s in (no remote address, so
  // the configuration is settled at once), and 0.6 s later the bar runs to full in 1.2 s.
  RunUntil(1.5f);
  EXPECT_TRUE(LogoShown());
  EXPECT_NEAR(Fill(), 0.5f, 0.03f);
  RunUntil(2.05f);
  EXPECT_FALSE(LogoShown());
  EXPECT_EQ(SceneName(), "Start");
  EXPECT_EQ(Key("newPlayer"), -1);
  RunUntil(2.2f);
  EXPECT_EQ(SceneName(), "Game");
  EXPECT_EQ(Key("newPlayer"), 1);
  EXPECT_EQ(Key("LastLevel"), 1);
  EXPECT_EQ(Key("Gold"), 300);  // GoldStart of data/economy.json
  EXPECT_EQ(Key("Fireball"), 1);
  EXPECT_EQ(Key("Rocket"), 2);
  EXPECT_EQ(Key("Aim"), 2);
  EXPECT_EQ(Key("Bomb"), 2);
}

TEST_F(StartSceneTest, WithoutAnAnnouncementTheSlowFillMovesOn) {
  // Offers that never decide (a fetch that never ends): 0.8 s, then 7.5 s online or 3 s offline.
  for (const bool online : {true, false}) {
    SCOPED_TRACE(online ? "online" : "offline");
    save = folder.Path() / (online ? "online" : "offline");
    FakeOffers silent;
    Launch(online, &silent);
    const float seconds = online ? 7.5f : 3.0f;
    RunUntil(0.75f);
    EXPECT_FLOAT_EQ(Fill(), 0.0f);
    RunUntil(0.8f + seconds * 0.5f);
    EXPECT_NEAR(Fill(), 0.5f, 0.01f);
    RunUntil(0.8f + seconds - 0.05f);
    EXPECT_EQ(SceneName(), "Start");
    RunUntil(0.8f + seconds + 0.1f);
    EXPECT_EQ(SceneName(), "Game");
    app.reset();
  }
}

TEST_F(StartSceneTest, BackToTheStartScreenInTheSameRunTheLogoStaysHidden) {
  Launch(/*online=*/false);
  RunUntil(4.0f);
  ASSERT_EQ(SceneName(), "Game");
  ASSERT_TRUE(app->GetEngine().LoadScene("Start"));
  elapsed = 0.0f;
  RunUntil(0.1f);
  EXPECT_FALSE(LogoShown());
  EXPECT_NE(app->GetEngine().Find("StartView"), nullptr);  // the loading screen shows at once
  RunUntil(3.75f);                                         // the slow fill again: 0.8 s + 3 s
  EXPECT_EQ(SceneName(), "Start");
  RunUntil(3.9f);
  EXPECT_EQ(SceneName(), "Map");
  EXPECT_EQ(Key("Gold"), 300);
}

TEST_F(StartSceneTest, ReturningPlayerGetsNoGiftsGoesToTheMapAndTheRemindersMoveOn) {
  struct Case {
    int LastLevel;
    bool ReadyReminderRenewed;
  };
  for (const Case c : {Case{12, true}, Case{30, false}}) {
    SCOPED_TRACE(c.LastLevel);
    save = folder.Path() / std::to_string(c.LastLevel);
    Launch(/*online=*/false);
    RunUntil(4.0f);  // the first start: gifts, then into a level
    ASSERT_EQ(SceneName(), "Game");
    app->Store().SetInt("LastLevel", c.LastLevel);
    app->Store().SetInt("Gold", 42);
    const auto firstReady = Due(StartMenu::ReminderReadyId);

    clock.Advance(1h);  // before the first reminder is due
    Launch(/*online=*/false);
    RunUntil(0.1f);
    EXPECT_EQ(Due(StartMenu::ReminderMissYouId), clock.Now() + 1470min);
    EXPECT_EQ(Due(StartMenu::ReminderReadyId), c.ReadyReminderRenewed ? clock.Now() + 90min : firstReady);
    RunUntil(4.0f);
    EXPECT_EQ(SceneName(), "Map");
    EXPECT_EQ(Key("Gold"), 42);
    EXPECT_EQ(Key("Fireball"), 1);
    EXPECT_EQ(Key("LastLevel"), c.LastLevel);
  }
}

TEST_F(StartSceneTest, OffersReadyCutTheSlowFillShort) {
  // Each announcement (true or false) runs the bar from where it is to full in 1.2 s, 0.6 s
  // later; the slow fill is stopped for good and the scene changes once.
  struct Case {
    const char* Name;
    std::vector<std::pair<float, bool>> Announcements;  // at seconds after the launch
    float FillAt1_4;                                    // the bar 1.4 s after the launch
    float SceneChangeAt;
  };
  const Case cases[] = {
      {"ready at 0.2 s", {{0.2f, true}}, 0.5f, 2.0f},
      {"no offer at 0.2 s", {{0.2f, false}}, 0.5f, 2.0f},
      // the second run starts at 1.6 s from 2/3 full and ends at 2.8 s
      {"twice", {{0.2f, true}, {1.0f, false}}, 0.5f, 2.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    save = folder.Path() / c.Name;
    FakeOffers offers;
    Launch(/*online=*/true, &offers);
    for (const auto& [at, value] : c.Announcements) {
      RunUntil(at);
      offers.Stream.OnNext(value);
    }
    RunUntil(1.4f);
    EXPECT_NEAR(Fill(), c.FillAt1_4, 0.02f);
    RunUntil(c.SceneChangeAt - 0.05f);
    EXPECT_EQ(SceneName(), "Start");
    RunUntil(c.SceneChangeAt + 0.05f);
    EXPECT_EQ(SceneName(), "Game");
    RunUntil(9.0f);  // past the slow fill's end: nothing moves on a second time
    EXPECT_EQ(Key("Gold"), 300);
    app.reset();
  }
}

}  // namespace
}  // namespace bw
