#pragma once
// The whole game on the map (real engine, real SQLite and the sandbox store in a save folder the
// test owns, so it can be started again on the same save), with the store opened through the
// popup service and taps going through the real input, as a script's would.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/audio/SilentAudio.h"
#include "engine/ui/UiSystem.h"
#include "game/app/GameApp.h"
#include "game/app/ScriptRunner.h"
#include "game/boosters/IBoosterSystem.h"
#include "game/economy/IGoldSystem.h"
#include "game/level/GameStateController.h"
#include "game/level/LevelCommands.h"
#include "game/popups/IPopupService.h"
#include "game/store/InAppPurchasePopup.h"
#include "game/store/PurchaseLedger.h"
#include "game/store/StoreCommands.h"
#include "game/store/StoreIAP.h"
#include "platform/SqliteKeyValueStore.h"
#include "platform/purchasing/SandboxStore.h"

namespace bw::test {

struct StoreSessionOptions {
  std::string Storefront = "US";
  SheetEnd Sheets = SheetEnd::Approve;
  std::optional<std::filesystem::path> Catalogue = {};
  std::map<std::string, int> Saved = {};  // written to the save before the game starts
  std::string Scene = "Map";
};

class StoreSession {
 public:
  static constexpr float Dt = 1.0f / 60.0f;

  StoreSession(const std::filesystem::path& save, StoreSessionOptions options = {}) {
    if (!options.Saved.empty()) {
      auto opened = SqliteKeyValueStore::Open(save);
      for (const auto& [key, value] : options.Saved) opened.Store->SetInt(key, value);
    }
    GameAppOptions o;
    o.SaveDir = save;
    o.StartScene = options.Scene;  // the map stays on one screen
    o.Storefront = options.Storefront;
    o.Sheets = options.Sheets;
    o.StoreCatalogue = options.Catalogue;
    _app = std::make_unique<GameApp>(std::move(o));
    _runner = std::make_unique<ScriptRunner>(*_app, Dt, _out);
    RegisterLevelScriptCommands(*_runner, *_app, _out);
    RegisterStoreScriptCommands(*_runner, *_app, _out);
    Run(0.2f);  // the store initialises on its first frames
  }
  ~StoreSession() {
    _runner.reset();
    _app.reset();
  }

  GameApp& App() { return *_app; }
  Engine& GetEngine() { return _app->GetEngine(); }
  IGoldSystem& Gold() { return GetEngine().ProjectContainer().Resolve<IGoldSystem>(); }
  IBoosterSystem& Boosters() { return GetEngine().ProjectContainer().Resolve<IBoosterSystem>(); }
  IKeyValueStore& Store() { return _app->Store(); }
  GameStateController& Switches() { return GetEngine().ProjectContainer().Resolve<GameStateController>(); }
  IPopupService& Popups() { return GetEngine().CurrentScene().Services().Resolve<IPopupService>(); }
  StoreIAP& Iap() { return *StoreIAP::Instance(); }
  SandboxStore& Sandbox() { return _app->Purchasing(); }
  SilentAudio& Audio() { return dynamic_cast<SilentAudio&>(_app->Audio()); }
  PurchaseLedger Ledger() { return PurchaseLedger(Store()); }

  // The store popup, set up as a store button would; null when it did not open.
  InAppPurchasePopup* OpenStore(StoreType tab = StoreType::Gold) {
    InAppPurchasePopup* store = nullptr;
    Popups().OpenPopup<InAppPurchasePopup>(PopupType::InAppPurchase, [&store, tab](InAppPurchasePopup& p) {
      store = &p;
      p.Setup("Test", tab);
    });
    Run(0.5f);
    return store;
  }

  void Script(const std::string& lines) {
    const ScriptRunner::Result r = _runner->Run(lines, "store.script");
    ASSERT_EQ(r.ExitCode, 0) << r.Message;
  }
  void Run(float seconds) { _runner->RunFor(seconds); }
  bool Visible(const std::string& name) const { return _app->Ui().FindVisible(name).has_value(); }
  std::string TextOf(const std::string& name) const {
    auto w = _app->Ui().FindVisible(name);
    return w ? w->Text : std::string("<not visible>");
  }

 private:
  std::unique_ptr<GameApp> _app;
  std::ostringstream _out;
  std::unique_ptr<ScriptRunner> _runner;
};

}  // namespace bw::test
