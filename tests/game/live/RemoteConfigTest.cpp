// The remote configuration through the real game: fetched over loopback HTTP(S) while the
// start screen runs, kept in the save folder, applied to the economy and the switches.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "game/ads/AdsManager.h"
#include "game/economy/GameEconomyInstaller.h"
#include "game/economy/IGameEconomyService.h"
#include "game/live/FetchEconomy.h"
#include "game/live/LiveTestSupport.h"
#include "game/live/RemoteManager.h"
#include "platform/http/Gate.h"
#include "platform/http/LoopbackServer.h"
#include "platform/http/RemoteConfigService.h"

namespace bw {
namespace {

using livetest::LiveRun;
using nlohmann::json;

// Runs the real game against a remote configuration document and checks what reaches the economy
// records, the switches and the save folder. The fetch tests serve the document from loopback
// servers, while the update tests write a kept copy into the save folder, so that values arrive
// without a request. In both, the server or the kept file is prepared before the launch, and apart
// from the hanging server's test, frames then run until the values have been dealt with. Each
// launch destroys the game before it, so references into an earlier game end there.
json ExampleDocument(GameApp& app) { return *app.Data().ReadJson("remote/example-config.json"); }

// With an empty caFile no extra authority is named, and the loopback server's own certificate is
// then refused.
GameAppOptions WithRemote(const std::string& url, std::string caFile = {}) {
  GameAppOptions o;
  o.RemoteConfigUrl = url;
  o.HttpCaFile = std::move(caFile);
  return o;
}

// FetchSuccess means that the fetch has completed, not that a document arrived: it also turns true
// when the server is down. The null check comes first because FramesUntil asks before it has run
// any frame.
bool Applied() { return FetchEconomy::Instance() && FetchEconomy::Instance()->FetchSuccess.Value(); }

// The installer that the remote values are written into. The reference is good for as long as
// `app` lives.
GameEconomyInstaller& Asset(GameApp& app) { return app.GetEngine().ProjectContainer().Resolve<GameEconomyInstaller>(); }

// Every way a fetch can go wrong ends the same for the player: the fetch completes, the
// shipped economy and the starting switches stay, and the game goes on.
TEST(RemoteConfigFetchTest, EachAnswerOfTheServer) {
  httptest::TestCertificates certs;
  ASSERT_TRUE(certs.Made());
  LiveRun run;
  // This launch has no remote URL and serves to read the example document from the game's data.
  // `doc` is a copy and outlives that game.
  const json doc = ExampleDocument(run.Launch({}, "Map"));
  // The handlers capture `body` by reference, so it is declared before the servers and outlives
  // them.
  const std::string body = doc.dump();

  httptest::LoopbackServer server;
  server.Http().Get("/config.json",
                    [&](const httplib::Request&, httplib::Response& r) { r.set_content(body, "application/json"); });
  server.Http().Get("/garbage", [](const httplib::Request&, httplib::Response& r) {
    r.set_content("<html>maintenance</html>", "text/html");
  });
  server.Http().Get("/array",
                    [](const httplib::Request&, httplib::Response& r) { r.set_content("[1,2]", "application/json"); });
  // The 50 MiB answer is a well-formed JSON object, so its size is the one thing that can get it
  // refused.
  server.Http().Get("/huge", [&](const httplib::Request&, httplib::Response& r) {
    r.set_content("{\"pad\":\"" + std::string(50u << 20, 'x') + "\"}", "application/json");
  });
  server.Http().Get("/broken", [](const httplib::Request&, httplib::Response& r) { r.status = 500; });
  server.Start();
  httptest::LoopbackServer secure(certs);
  secure.Http().Get("/config.json",
                    [&](const httplib::Request&, httplib::Response& r) { r.set_content(body, "application/json"); });
  // The redirect leads to the good document on the plain server, so the case fails because of the
  // step from https to http and not because of what it would find there.
  secure.Http().Get("/to-http",
                    [&](const httplib::Request&, httplib::Response& r) { r.set_redirect(server.Url("/config.json")); });
  secure.Start();

  const httptest::DeadPort dead;

  struct Case {
    std::string Name, Url, CaFile;
    bool Remote;
  };
  const Case cases[] = {
      {"good document", server.Url("/config.json"), "", true},
      {"good document over TLS with its CA", secure.Url("/config.json"), certs.CaFile(), true},
      {"self-signed certificate", secure.Url("/config.json"), "", false},
      {"redirect from https to http", secure.Url("/to-http"), certs.CaFile(), false},
      {"server down", dead.Url("/config.json"), "", false},
      {"garbage", server.Url("/garbage"), "", false},
      {"not an object", server.Url("/array"), "", false},
      {"50 MB answer", server.Url("/huge"), "", false},
      {"HTTP 500", server.Url("/broken"), "", false},
      {"plain http to another machine", "http://config.brickwork.invalid/config.json", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Without this the copy kept by an earlier good case would still be fresh, and the next case
    // would be answered from it instead of from its own URL.
    std::filesystem::remove(run.Folder.Path() / RemoteConfigService::KeptFileName);
    GameApp& app = run.Launch(WithRemote(c.Url, c.CaFile));
    // Read from the data files again, because the installer inside the game may be changed by the
    // fetch.
    const GameEconomyInstaller shipped = GameEconomyInstaller::Load(app.Data());
    ASSERT_TRUE(run.FramesUntil(Applied));
    ASSERT_TRUE(RemoteManager::Instance()->FetchSuccess.Value());
    const RemoteConfigService& config = app.RemoteConfig();
    EXPECT_EQ(config.Source(), c.Remote ? RemoteConfigSource::Remote : RemoteConfigSource::Starting);
    // 500, and the 3 below, are the example document's values. After a failure the gold stays as
    // shipped and the switch stays at 0.
    EXPECT_EQ(Asset(app).GameEconomy.GoldStart, c.Remote ? 500 : shipped.GameEconomy.GoldStart);
    EXPECT_EQ(run.Switches().SkipMapUntilLvl, c.Remote ? 3 : 0);
    EXPECT_TRUE(run.Switches().EnableAnalytics);
    // A refused answer must leave no file behind, or the next start would take it for a kept copy.
    EXPECT_EQ(std::filesystem::exists(run.Folder.Path() / RemoteConfigService::KeptFileName), c.Remote);
  }
}

TEST(RemoteConfigFetchTest, KeptCopyWithinItsExpiryMakesNoRequest) {
  LiveRun run;
  std::string body = ExampleDocument(run.Launch({}, "Map")).dump();
  httptest::LoopbackServer server;
  server.Http().Get("/config.json",
                    [&](const httplib::Request&, httplib::Response& r) { r.set_content(body, "application/json"); });
  server.Start();
  const std::string url = server.Url("/config.json");

  run.Launch(WithRemote(url));
  ASSERT_TRUE(run.FramesUntil(Applied));
  EXPECT_EQ(server.Requests(), 1);

  // 11 hours later: within the 12-hour expiry, the kept copy is used as it is.
  run.DeviceClock.Advance(std::chrono::hours(11));
  GameApp& again = run.Launch(WithRemote(url));
  ASSERT_TRUE(run.FramesUntil(Applied));
  // The count is still 1, so the second start sent nothing.
  EXPECT_EQ(server.Requests(), 1);
  EXPECT_EQ(again.RemoteConfig().Source(), RemoteConfigSource::Kept);
  EXPECT_EQ(Asset(again).GameEconomy.GoldStart, 500);

  // Past the expiry a new document is fetched.
  run.DeviceClock.Advance(std::chrono::hours(2));
  // 11 + 2 = 13 hours have passed since the fetch, more than the 12 allowed. The handler holds
  // `body` by reference, so the running server now sends this new text.
  body = R"({"SkipMapUntilLvl":7})";
  GameApp& later = run.Launch(WithRemote(url));
  ASSERT_TRUE(run.FramesUntil(Applied));
  EXPECT_EQ(server.Requests(), 2);
  EXPECT_EQ(later.RemoteConfig().Source(), RemoteConfigSource::Remote);
  EXPECT_EQ(run.Switches().SkipMapUntilLvl, 7);

  // Developer mode asks every time; a failed fetch falls back on the kept copy, however old.
  GameAppOptions developer = WithRemote(url);
  run.Launch(developer);
  // Set after the launch and before the first frame, so that it is in force when the fetch is
  // decided. The kept copy was fetched at this same clock time, so without the flag no third
  // request would be made.
  RemoteManager::Instance()->IsDevelopment = true;
  ASSERT_TRUE(run.FramesUntil(Applied));
  EXPECT_EQ(server.Requests(), 3);
  server.Stop();
  // Thirty days is far past the expiry, so the game has to ask, and the stopped server cannot
  // answer. The kept copy still supplies the 7.
  run.DeviceClock.Advance(std::chrono::hours(24 * 30));
  GameApp& offline = run.Launch(WithRemote(url));
  ASSERT_TRUE(run.FramesUntil(Applied));
  EXPECT_EQ(offline.RemoteConfig().Source(), RemoteConfigSource::Kept);
  EXPECT_EQ(run.Switches().SkipMapUntilLvl, 7);
}

TEST(RemoteConfigFetchTest, HangingServerNeverHoldsUpTheLoadingScreen) {
  LiveRun run;
  httptest::LoopbackServer server;
  httptest::Gate gate;  // after the server: opens before it stops
  server.Http().Get("/config.json", [&](const httplib::Request&, httplib::Response& r) {
    // Holds the answer back until the gate opens, so the fetch stays pending for the whole test.
    gate.Wait();
    r.set_content("{}", "application/json");
  });
  server.Start();
  GameApp& app = run.Launch(WithRemote(server.Url("/config.json")));
  // The bar's own timer: 0.8 s, then 7.5 s with internet. A new player then goes to a level.
  run.Frames(8.6f);
  EXPECT_EQ(app.GetEngine().CurrentScene().Name(), "Game");
  ASSERT_NE(RemoteManager::Instance(), nullptr);
  // The manager is still there after the change to the Game scene, with its fetch unfinished.
  EXPECT_FALSE(RemoteManager::Instance()->FetchSuccess.Value());
  EXPECT_TRUE(app.RemoteConfig().Fetching());
}

// The update of the records and switches, from a kept copy fresh enough to need no request.
class RemoteUpdateTest : public ::testing::Test {
 protected:
  // Names under .invalid are reserved never to resolve, so no document could come from this
  // address; the values must come from the kept copy.
  static constexpr const char* Url = "https://config.brickwork.invalid/config.json";

  // Writes the kept file, starts the game on it and waits until the values are applied. The copy
  // is dated 05:00:00 and the device clock starts at 05:06:07, so it is about six minutes old and
  // well within its expiry. The file stream is a temporary that closes at the end of its
  // statement, so the text is on disk before Launch. The checks are EXPECT because ASSERT cannot
  // be used in a function that returns a value.
  GameApp& Apply(const json& values) {
    const json kept = {{"fetchedAt", "2031-03-04T05:00:00+00:00"}, {"url", Url}, {"values", values}};
    std::ofstream(run.Folder.Path() / RemoteConfigService::KeptFileName) << kept.dump();
    GameApp& app = run.Launch(WithRemote(Url));
    shipped = GameEconomyInstaller::Load(app.Data());
    EXPECT_TRUE(run.FramesUntil(Applied));
    EXPECT_EQ(app.RemoteConfig().Source(), RemoteConfigSource::Kept);
    return app;
  }

  LiveRun run;
  GameEconomyInstaller shipped;
};

// A record may come as a JSON object or as text that holds one: gameEconomy and paddlesSets are
// sent as text here, the others as objects.
TEST_F(RemoteUpdateTest, GoodRecordsReplaceTheShippedOnes) {
  GameApp& app = Apply({
      {"gameEconomy", R"({"GoldStart":42,"OutOfMoves":{"Moves":9,"Cost":1,"CanContinueWithRv":false}})"},
      {"adsEconomy",
       {{"MinLevelForAd", 2}, {"ForceFirstAd", true}, {"AdLevels", {{{"UntilLevel", 5}, {"DurationTime", 7}}}}}},
      {"boostersEconomy_1", {{"Boosters", {{{"BoosterType", "Aim"}, {"Price", 11}, {"PurchaseAmount", 2}}}}}},
      {"paddlesSets", R"({"PaddlesSets":[{"Id":4,"UnlockType":"Gold","Value":99}]})"},
      {"specialOffers",
       {{"SpecialOfferActive", false},
        {"ShowOfferFromStart", false},
        {"SessionToStartShow", 77},
        {"DelayBetweenOffersHours", 5},
        {"Offers", json::array()}}},
  });
  const GameEconomyInstaller& asset = Asset(app);
  EXPECT_EQ(asset.GameEconomy.GoldStart, 42);
  EXPECT_EQ(asset.GameEconomy.FreeContinueUntilLevel, 10);  // left out: the record's own default
  EXPECT_FLOAT_EQ(asset.GameEconomy.TasksRewardMultiplier, 5.0f);
  EXPECT_EQ(asset.AdsEconomy.MinLevelForAd, 2);
  // The flag is also passed on from the record to the adverts facade.
  EXPECT_TRUE(AdsManager::Instance()->ForceFirstAd);
  // The list is replaced and not merged, so the one booster sent is the one left.
  ASSERT_EQ(asset.BoostersEconomy.Boosters.size(), 1u);
  EXPECT_EQ(asset.BoostersEconomy.GetBooster(BoosterType::Aim)->Price, 11);
  ASSERT_EQ(asset.PaddleSetsEconomy.PaddlesSets.size(), 1u);
  EXPECT_EQ(asset.PaddleSetsEconomy.PaddlesSets[0].Value, 99);
  // Special offers: three fields copied, the other three stay the shipped ones.
  EXPECT_FALSE(asset.SpecialOfferEconomy.SpecialOfferActive);
  EXPECT_EQ(asset.SpecialOfferEconomy.DelayBetweenOffersHours, 5);
  EXPECT_TRUE(asset.SpecialOfferEconomy.Offers.empty());
  // The document sent false here and 77 for the session; neither is taken over.
  EXPECT_EQ(asset.SpecialOfferEconomy.ShowOfferFromStart, shipped.SpecialOfferEconomy.ShowOfferFromStart);
  EXPECT_EQ(asset.SpecialOfferEconomy.SessionToStartShow, shipped.SpecialOfferEconomy.SessionToStartShow);
  // The service hands out the new records.
  auto& service = app.GetEngine().ProjectContainer().Resolve<IGameEconomyService>();
  EXPECT_EQ(service.GetEconomy<GameEconomy>()->GoldStart, 42);
}

TEST_F(RemoteUpdateTest, BadOrMissingRecordsKeepTheShippedOnes) {
  // Each record is bad in its own way. The special offers also carry a good SpecialOfferActive,
  // which must be dropped along with the unknown purchase type: a record is taken whole or not at
  // all.
  const json bad = {
      {"gameEconomy", "{\"GoldStart\":"},                                   // not JSON
      {"adsEconomy", {{"MinLevelForAd", "six"}}},                           // wrong type
      {"boostersEconomy_1", {{"Boosters", {{{"BoosterType", "Laser"}}}}}},  // unknown kind
      {"paddlesSets", "null"},                                              // no record
      {"specialOffers", {{"Offers", {{{"PurchaseType", "offer9"}}}}, {"SpecialOfferActive", false}}},
  };
  // The second round has an empty document, which leaves every record missing instead of bad.
  for (const json& values : {bad, json::object()}) {
    SCOPED_TRACE(values.dump());
    // Capturing starts before Apply, since the lines are logged while the values are applied.
    Log::ScopedCapture log;
    GameApp& app = Apply(values);
    const GameEconomyInstaller& asset = Asset(app);
    EXPECT_EQ(asset.GameEconomy, shipped.GameEconomy);
    EXPECT_EQ(asset.AdsEconomy, shipped.AdsEconomy);
    EXPECT_EQ(asset.BoostersEconomy, shipped.BoostersEconomy);
    EXPECT_EQ(asset.PaddleSetsEconomy, shipped.PaddleSetsEconomy);
    EXPECT_EQ(asset.SpecialOfferEconomy, shipped.SpecialOfferEconomy);
    if (values.empty()) {
      // An empty document is reported as such, and `continue` skips the refusals, which need a
      // record to refuse.
      EXPECT_TRUE(log.Contains("no remote values"));
      continue;
    }
    // One bad record does not stop the others from being looked at: each of the five keys gets its
    // own line.
    for (const char* key : {"gameEconomy", "adsEconomy", "boostersEconomy_1", "paddlesSets", "specialOffers"})
      EXPECT_TRUE(log.Contains(std::string("\"") + key + "\" is refused")) << key;
  }
}

TEST_F(RemoteUpdateTest, SwitchesTakeTheDocumentsAnswers) {
  struct Case {
    json Values;
    int Skip;
    bool X2, Analytics;
    double ContinueBelow;
  };
  // Whole numbers are cut to 32 bits: 4294967298 is 2^32 + 2 and gives 2, and 2147483648 is 2^31
  // and wraps to the lowest int, written as -2147483647 - 1 because 2147483648 does not fit an
  // int. Numbers are accepted for the yes/no switches, 1 as true and 0 as false, while text and
  // null leave the starting value.
  const Case cases[] = {
      {json::object(), 0, false, true, 0.0},  // an offline start keeps analytics on
      {{{"SkipMapUntilLvl", 12},
        {"ItemPurchaseX2", true},
        {"analyticsEnable", false},
        {"continueWhileGamePlayBelowTime", 30.5}},
       12,
       true,
       false,
       30.5},
      {{{"SkipMapUntilLvl", 4294967298LL}}, 2, false, true, 0.0},  // the low 32 bits
      {{{"SkipMapUntilLvl", 2147483648LL}}, -2147483647 - 1, false, true, 0.0},
      {{{"SkipMapUntilLvl", 18446744073709551615ULL}}, 0, false, true, 0.0},  // past 64 bits: the start value
      {{{"ItemPurchaseX2", 1}, {"analyticsEnable", 0}, {"continueWhileGamePlayBelowTime", 45}}, 0, true, false, 45.0},
      {{{"SkipMapUntilLvl", "12"}, {"ItemPurchaseX2", "yes"}, {"analyticsEnable", nullptr}}, 0, false, true, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Values.dump());
    // Each case starts a new game, so the switches begin at their starting values and nothing
    // carries over from the case before.
    Apply(c.Values);
    EXPECT_EQ(run.Switches().SkipMapUntilLvl, c.Skip);
    EXPECT_EQ(run.Switches().ItemPurchaseX2, c.X2);
    EXPECT_EQ(run.Switches().EnableAnalytics, c.Analytics);
    EXPECT_DOUBLE_EQ(run.Switches().MinimumTimeGamePlayToContinueFree, c.ContinueBelow);
  }
}

TEST_F(RemoteUpdateTest, AdsRecordResetsTheFacadesForcedFirstAdvert) {
  GameApp& app =
      Apply({{"adsEconomy", {{"ForceFirstAd", false}, {"AdLevels", {{{"UntilLevel", 5}, {"DurationTime", 7}}}}}}});
  // Set after the first application is over, so that the check below can pass only if the values
  // are applied a second time.
  AdsManager::Instance()->ForceFirstAd = true;
  // The start screen shown again applies the same values again.
  ASSERT_TRUE(app.GetEngine().LoadScene("Start"));
  run.Frames(0.1f);
  EXPECT_FALSE(AdsManager::Instance()->ForceFirstAd);
}

}  // namespace
}  // namespace bw
