#pragma once
// The special offers through the real game: a loopback server that serves a remote
// configuration with the test's offers and their pictures (and pictures that are not ones, or
// that hang), and runs of the game on one save folder from the start screen, with a manual
// device clock and frames that give the network real time.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/ui/UiSystem.h"
#include "game/app/GameApp.h"
#include "game/app/ScriptRunner.h"
#include "game/economy/GameEconomyInstaller.h"
#include "game/level/LevelCommands.h"
#include "game/live/RemoteManager.h"
#include "game/offers/OfferCommands.h"
#include "game/offers/SpecialOfferService.h"
#include "game/store/StoreCommands.h"
#include "platform/DateTimeText.h"
#include "platform/SqliteKeyValueStore.h"
#include "platform/StoreTestFolder.h"
#include "platform/http/Gate.h"
#include "platform/http/IHttpClient.h"
#include "platform/http/LoopbackServer.h"
#include "support/TestPictures.h"

namespace bw::offertest {

using nlohmann::json;

// One offer in the remote configuration's form; pictures are paths on the test server (or
// whole addresses elsewhere).
inline json Offer(int id, int levelRequired, int sessionsToShow, const char* product, const char* picture = "/ok.png",
                  const char* icon = "/icon.png") {
  return {
      {"Id", id},
      {"Url", picture},
      {"UrlIcon", icon},
      {"LevelRequired", levelRequired},
      {"AvailableAmount", 1},
      {"NumberOfSessionsToShow", sessionsToShow},
      {"PurchaseType", product},
      {"ButtonType", "BuyNow"},
      {"ColorPrice", "#FFE066"},
      {"Rewards", json::array({{{"RewardType", "Gold"}, {"Amount", 500}}, {{"RewardType", "Bomb"}, {"Amount", 3}}})},
      {"PaddlesSetsRewards", json::array({3})}};
}

class OfferServer final {
 public:
  OfferServer() {
    auto png = [](const std::string& bytes) {
      return [bytes](const httplib::Request&, httplib::Response& r) { r.set_content(bytes, "image/png"); };
    };
    _server.Http().Get("/config.json", [this](const httplib::Request&, httplib::Response& r) {
      r.set_content(Document().dump(), "application/json");
    });
    _server.Http().Get("/ok.png", png(test::MakePicture(96, 120)));
    _server.Http().Get("/icon.png", png(test::MakePicture(32, 32)));
    _server.Http().Get("/photo.jpg", png(test::MakePicture(96, 120, test::PictureFile::Jpeg)));
    _server.Http().Get("/missing.png", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
    _server.Http().Get("/page.png", [](const httplib::Request&, httplib::Response& r) {
      r.set_content("<html>maintenance</html>", "image/png");
    });
    std::string huge = test::MakePicture(96, 120);
    huge.resize((std::size_t{2} << 20) + 1, '\0');  // a valid start, then past the 2 MiB cap
    _server.Http().Get("/huge.png", png(huge));
    _server.Http().Get("/wide.png", png(test::MakePicture(2049, 8)));
    _server.Http().Get("/hang.png", [this](const httplib::Request&, httplib::Response& r) {
      Hang.Wait();
      r.set_content(test::MakePicture(96, 120), "image/png");
    });
    _server.Start();
  }

  // The offers the configuration carries (their picture paths become this server's addresses).
  std::vector<json> Offers;
  int DelayBetweenOffersHours = 24;

  json Document() const {
    json offers = json::array();
    for (json o : Offers) {
      for (const char* field : {"Url", "UrlIcon"})
        if (o[field].get<std::string>().starts_with("/")) o[field] = _server.Url(o[field].get<std::string>());
      offers.push_back(o);
    }
    return {{"specialOffers",
             {{"SpecialOfferActive", true}, {"DelayBetweenOffersHours", DelayBetweenOffersHours}, {"Offers", offers}}}};
  }
  std::string ConfigUrl() const { return _server.Url("/config.json"); }
  int Requests() const { return _server.Requests(); }

 private:
  httptest::LoopbackServer _server;

 public:
  httptest::Gate Hang;  // after the server: it opens before the server stops
};

struct LaunchOptions {
  int Session = 3;    // the session this run is (analytics counts it on the first frame)
  int LastLevel = 5;  // below the daily bonus, which the map would open first
  std::map<std::string, int> Saved = {};
  std::optional<std::filesystem::path> Catalogue = {};
  SheetEnd Sheets = SheetEnd::Approve;
  bool ShowOfferFromStart = true;
};

// Runs of the game on one save, each from the start screen, fetching the server's configuration.
class OfferRuns {
 public:
  static constexpr float Dt = 1.0f / 60.0f;

  explicit OfferRuns(OfferServer& server) : _server(server) {}
  ~OfferRuns() { Stop(); }

  GameApp& Launch(const LaunchOptions& o = {}) {
    Stop();
    {  // the player's values before the game reads them
      auto opened = SqliteKeyValueStore::Open(Folder.Path());
      opened.Store->SetInt("newPlayer", 1);
      opened.Store->SetInt("LastLevel", o.LastLevel);
      for (const auto& [key, value] : o.Saved) opened.Store->SetInt(key, value);
    }
    GameAppOptions a;
    a.SaveDir = Folder.Path();
    a.StartScene = "Start";
    a.DeviceClock = &Clock;
    a.RealClock = &RealClock;
    a.Online = true;
    a.RemoteConfigUrl = _server.ConfigUrl();
    a.Storefront = "US";
    a.Sheets = o.Sheets;
    a.StoreCatalogue = o.Catalogue;
    App = std::make_unique<GameApp>(std::move(a));
    App->Protected().SetInt("session", o.Session - 1);
    RemoteManager::Instance()->IsDevelopment = true;  // fetch every run: the test changes the offers
    Asset().SpecialOfferEconomy.ShowOfferFromStart = o.ShowOfferFromStart;
    Announced.clear();
    _announced = Offers().BundleIsReadyObservable().Subscribe([this](const bool& v) { Announced.push_back(v); });
    _runner = std::make_unique<ScriptRunner>(*App, Dt, _out);
    RegisterLevelScriptCommands(*_runner, *App, _out);
    RegisterStoreScriptCommands(*_runner, *App, _out);
    RegisterOfferScriptCommands(*_runner, *App, _out);
    return *App;
  }
  void Stop() {
    _announced.Dispose();
    _runner.reset();
    App.reset();
  }

  SpecialOfferService& Offers() { return App->GetEngine().ProjectContainer().Resolve<SpecialOfferService>(); }
  GameEconomyInstaller& Asset() { return App->GetEngine().ProjectContainer().Resolve<GameEconomyInstaller>(); }
  IKeyValueStore& Store() { return App->Store(); }
  std::string Scene() { return App->GetEngine().CurrentScene().Name(); }

  void Frame() {
    App->GetEngine().Frame(Dt);
    RealClock.Advance(Dt);
    if (App->Http().InFlight() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void Frames(float seconds) {
    for (float t = 0.0f; t + Dt * 0.5f < seconds; t += Dt) Frame();
  }
  // Frames until `done` holds (at most ~20 s of real time for the network).
  bool Until(const std::function<bool()>& done) {
    for (int i = 0; i < 20000; ++i) {
      if (done()) return true;
      Frame();
      if (App->Http().InFlight() == 0 && i > 2000) break;  // nothing more can come
    }
    return done();
  }
  // Until the run's offer is decided and its downloads are over, and the map is up.
  bool Settle() {
    const bool settled = Until([this] { return Offers().Decided() && App->Http().InFlight() == 0; });
    Until([this] { return Scene() == "Map"; });
    Frames(0.5f);
    return settled;
  }

  void Script(const std::string& lines) {
    const ScriptRunner::Result r = _runner->Run(lines, "offers.script");
    ASSERT_EQ(r.ExitCode, 0) << r.Message;
  }
  bool Visible(const std::string& name) const { return App->Ui().FindVisible(name).has_value(); }
  std::string TextOf(const std::string& name) const {
    auto w = App->Ui().FindVisible(name);
    return w ? w->Text : std::string("<not visible>");
  }
  // The stored rotation, as `dump offers` prints it.
  json Model() { return json::parse(Store().GetString(SpecialOfferService::OfferDataModelKey, "null")); }
  IDeviceClock::TimePoint NextOfferAt() {
    return *DateTimeText::Parse(Model().at("DateNextOfferAvailable").get<std::string>());
  }

  storetest::StoreTestFolder Folder;
  ManualDeviceClock Clock{*DateTimeText::Parse("2031-03-04T05:06:07+00:00")};
  ManualRealClock RealClock;
  std::unique_ptr<GameApp> App;
  std::vector<bool> Announced;

 private:
  OfferServer& _server;
  Subscription _announced;
  std::ostringstream _out;
  std::unique_ptr<ScriptRunner> _runner;
};

}  // namespace bw::offertest
