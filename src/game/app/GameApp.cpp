#include "game/app/GameApp.h"

#include "engine/Log.h"
#include "engine/SignalBus.h"
#include "platform/SaveFolder.h"
#include "platform/SqliteKeyValueStore.h"

namespace bw {

GameApp::GameApp(const GameAppOptions& options)
    : _saveDir(options.SaveDir.empty() ? SaveFolder::Default() : options.SaveDir) {
  if (auto error = SaveFolder::Ensure(_saveDir)) Log::Error("Save folder {}: {}", _saveDir.string(), *error);
  auto opened = SqliteKeyValueStore::Open(_saveDir);
  _store = std::move(opened.Store);
  _protected = ProtectedStore::Open(*_store, _saveDir);
  _resources = std::make_unique<Resources>(Resources::FindDataRoot(options.DataDir));

  EngineOptions engineOptions;
  engineOptions.Seed = options.Seed;
  engineOptions.RealClock = options.RealClock;
  engineOptions.DeviceClock = options.DeviceClock;
  _engine = std::make_unique<Engine>(engineOptions);

  Container& project = _engine->ProjectContainer();
  project.BindInstance<IKeyValueStore>(*_store);
  project.BindInstance<ProtectedStore>(*_protected);
  project.BindInstance<Resources>(*_resources);
  project.BindSingle<SignalBus>();

  // The start scene; the game's screens are registered here as they are built.
  _engine->RegisterScene("Start", [](Engine&, Scene&) {});
  _engine->LoadScene("Start");
}

GameApp::~GameApp() {
  _engine.reset();
}

}  // namespace bw
