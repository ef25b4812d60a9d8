#pragma once
// The whole game (real engine, real Box2D, real SQLite in a temporary folder) on a level
// scene that also has the popup canvas and the scene fader, for the popups that close a level
// and for the booster bar. Taps go through the real input and UI, as a script's would.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/ui/UiSystem.h"
#include "game/app/GameApp.h"
#include "game/app/ScriptRunner.h"
#include "game/boosters/IBoosterSystem.h"
#include "game/economy/IGoldSystem.h"
#include "game/level/GameStateController.h"
#include "game/level/LevelScene.h"
#include "game/popups/IPopupService.h"
#include "game/popups/OpenPopupsEditor.h"
#include "game/popups/PopupService.h"
#include "game/ui/SceneFader.h"
#include "platform/SqliteKeyValueStore.h"

namespace bw::test {

class OutcomeSession {
 public:
  // Saved before the game starts: "Gold" and booster counts by kind name ("Fireball"...).
  explicit OutcomeSession(std::map<std::string, int> saved = {}) {
    static int counter = 0;
    _dir = std::filesystem::temp_directory_path() /
           ("bw-outcome-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(_dir);
    {
      auto opened = SqliteKeyValueStore::Open(_dir);
      EXPECT_TRUE(opened.Store);
      opened.Store->SetInt("LastLevel", 3);
      opened.Store->SetInt("CurrentLevel", 3);
      for (const auto& [key, value] : saved) opened.Store->SetInt(key, value);
    }
    GameAppOptions options;
    options.SaveDir = _dir;
    _app = std::make_unique<GameApp>(std::move(options));
    Engine& engine = _app->GetEngine();
    engine.RegisterScene("Game", [this](Engine& e, Scene& s) {
      ++GameLoads;
      BuildLevelScene(e, s);
      // The level scene may come with its own popup canvas and fader one day.
      if (!s.Services().TryResolve<IPopupService>()) PopupService::CreateLayer(e, s, nullptr);
      if (!s.Services().TryResolve<SceneFader>()) SceneFader::Create(e, s, /*startDark=*/false);
    });
    engine.LoadScene("Game");
    _runner = std::make_unique<ScriptRunner>(*_app, Dt, _out);
    Run(0.2f);
  }
  ~OutcomeSession() {
    _runner.reset();
    _app.reset();
    std::filesystem::remove_all(_dir);
  }

  static constexpr float Dt = 1.0f / 60.0f;

  Engine& GetEngine() { return _app->GetEngine(); }
  GameApp& App() { return *_app; }
  IGoldSystem& Gold() { return GetEngine().ProjectContainer().Resolve<IGoldSystem>(); }
  IBoosterSystem& Boosters() { return GetEngine().ProjectContainer().Resolve<IBoosterSystem>(); }
  IPopupService& Popups() { return GetEngine().CurrentScene().Services().Resolve<IPopupService>(); }
  OpenPopupsEditor Editor() { return OpenPopupsEditor(Popups()); }

  // Script lines (tap NAME, wait S, wait_for NAME, key back, screenshot FILE); fails the test
  // with the runner's message.
  void Script(const std::string& lines) {
    const ScriptRunner::Result r = _runner->Run(lines, "outcome.script");
    ASSERT_EQ(r.ExitCode, 0) << r.Message;
  }
  void Run(float seconds) { _runner->RunFor(seconds); }
  bool Visible(const std::string& name) const { return _app->Ui().FindVisible(name).has_value(); }
  std::string TextOf(const std::string& name) const {
    auto w = _app->Ui().FindVisible(name);
    return w ? w->Text : std::string("<not visible>");
  }

  int GameLoads = 0;

 private:
  std::filesystem::path _dir;
  std::unique_ptr<GameApp> _app;
  std::ostringstream _out;
  std::unique_ptr<ScriptRunner> _runner;
};

}  // namespace bw::test
