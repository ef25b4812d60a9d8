#pragma once
// The whole game on the map (real engine, real SQLite in a temporary folder) with a device
// clock the test drives: the save is set between visits, each visit opens the game again on
// the same save, and taps go through the real input and UI as a script's would.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SignalBus.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "game/app/GameApp.h"
#include "game/app/ScriptRunner.h"
#include "game/level/GameStateController.h"
#include "game/meta/MetaSignals.h"
#include "game/popups/IPopupService.h"
#include "platform/DateTimeText.h"
#include "platform/SqliteKeyValueStore.h"

namespace bw::test {

using namespace std::chrono_literals;

class RewardsKit {
 public:
  static constexpr float Dt = 1.0f / 60.0f;
  // 1 March 2026, 20:00 UTC.
  static inline const IDeviceClock::TimePoint Start =
      std::chrono::sys_days{std::chrono::year{2026} / 3 / 1} + std::chrono::hours(20);

  RewardsKit() {
    static int counter = 0;
    _dir = std::filesystem::temp_directory_path() /
           ("bw-rewards-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(_dir);
  }
  ~RewardsKit() {
    Leave();
    std::filesystem::remove_all(_dir);
  }

  // Sets saved values while the game is closed (or through the open game's store).
  void Save(const std::map<std::string, int>& ints, const std::map<std::string, std::string>& texts = {}) {
    auto write = [&](IKeyValueStore& store) {
      for (const auto& [key, value] : ints) store.SetInt(key, value);
      for (const auto& [key, value] : texts) store.SetString(key, value);
    };
    if (_app) {
      write(_app->Store());
      return;
    }
    auto opened = SqliteKeyValueStore::Open(_dir);
    ASSERT_TRUE(opened.Store);
    write(*opened.Store);
  }

  // Opens the game on the map (back from the start screen when told); `beforeFirstFrame` may
  // shape the economy records. Runs the map's first half second.
  void Visit(bool fromStartScreen = false, AdScript ads = {.Fill = false},
             const std::function<void(GameApp&)>& beforeFirstFrame = {}) {
    Leave();
    GameAppOptions options;
    options.SaveDir = _dir;
    options.StartScene = "Map";
    options.DeviceClock = &Clock;
    options.Ads = ads;
    _app = std::make_unique<GameApp>(std::move(options));
    _app->GetEngine().ProjectContainer().Resolve<GameStateController>().IsReturnFromStart = fromStartScreen;
    DaySignals.clear();
    FreeGoldSignals = 0;
    SignalBus& bus = _app->GetEngine().ProjectContainer().Resolve<SignalBus>();
    _subscriptions.push_back(bus.Subscribe<CollectedDailyBonusSignal>(
        [this](const CollectedDailyBonusSignal& s) { DaySignals.push_back(s.Day); }));
    _subscriptions.push_back(
        bus.Subscribe<WatchFreeGoldSignal>([this](const WatchFreeGoldSignal&) { ++FreeGoldSignals; }));
    if (beforeFirstFrame) beforeFirstFrame(*_app);
    _runner = std::make_unique<ScriptRunner>(*_app, Dt, _out);
    Run(0.5f);
  }
  // The game closes (as when the player leaves it; nothing more is saved).
  void Leave() {
    _subscriptions.clear();
    _runner.reset();
    _app.reset();
  }

  void Run(float seconds) { _runner->RunFor(seconds); }
  // Runs script commands ("tap DailyBonusCollect\nwait 0.5"); fails the test when one cannot be
  // carried out (a widget not there, or not enabled).
  void Script(const std::string& text) {
    const ScriptRunner::Result r = _runner->Run(text, "test");
    ASSERT_EQ(r.ExitCode, 0) << r.Message;
  }

  GameApp& App() { return *_app; }
  IKeyValueStore& Store() { return _app->Store(); }
  int Int(const std::string& key) { return Store().GetInt(key); }
  std::string Text(const std::string& key) { return Store().GetString(key); }
  std::optional<IDeviceClock::TimePoint> Moment(const std::string& key) { return DateTimeText::Parse(Text(key)); }
  IPopupService& Popups() { return _app->GetEngine().CurrentScene().Services().Resolve<IPopupService>(); }
  template <class T>
  T* Find(const std::string& name) {
    GameObject* o = _app->GetEngine().Find(name);
    return o ? o->GetComponent<T>() : nullptr;
  }
  bool Visible(const std::string& name) {
    GameObject* o = _app->GetEngine().Find(name);
    return o && o->ActiveInHierarchy();
  }
  std::string Label(const std::string& name) {
    UiText* t = Find<UiText>(name);
    return t ? t->Text : "<no " + name + ">";
  }
  bool Enabled(const std::string& name) {
    UiButton* b = Find<UiButton>(name);
    return b && b->IsInteractable();
  }
  // The last analytics event of that name, with its own parameters; null when none was sent.
  nlohmann::ordered_json LastEvent(const std::string& name) {
    nlohmann::ordered_json found;
    for (const AnalyticsSink::Event& e : _app->Analytics().LastEvents())
      if (e.Name == name) found = e.Params;
    return found;
  }

  ManualDeviceClock Clock{Start};
  std::vector<int> DaySignals;  // CollectedDailyBonusSignal.Day heard in this visit, in order
  int FreeGoldSignals = 0;      // WatchFreeGoldSignal heard in this visit

 private:
  std::filesystem::path _dir;
  std::unique_ptr<GameApp> _app;
  std::unique_ptr<ScriptRunner> _runner;
  std::vector<Subscription> _subscriptions;
  std::ostringstream _out;
};

}  // namespace bw::test
