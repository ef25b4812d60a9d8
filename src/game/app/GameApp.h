#pragma once
// The game as one object: the engine, the player's stores and the game's data, composed the
// same way for the window, the headless runner and the tests.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "platform/IKeyValueStore.h"
#include "platform/ProtectedStore.h"

namespace bw {

struct GameAppOptions {
  std::filesystem::path SaveDir;                 // empty: the default save folder
  std::optional<std::filesystem::path> DataDir;  // empty: found automatically
  std::uint64_t Seed = 1;
  IRealClock* RealClock = nullptr;      // not owned; null = system clock
  IDeviceClock* DeviceClock = nullptr;  // not owned; null = system clock
};

class GameApp final {
 public:
  explicit GameApp(const GameAppOptions& options);
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  Engine& GetEngine() { return *_engine; }
  IKeyValueStore& Store() { return *_store; }
  ProtectedStore& Protected() { return *_protected; }
  Resources& Data() { return *_resources; }
  const std::filesystem::path& SaveDir() const { return _saveDir; }

 private:
  std::filesystem::path _saveDir;
  std::unique_ptr<IKeyValueStore> _store;
  std::unique_ptr<ProtectedStore> _protected;
  std::unique_ptr<Resources> _resources;
  std::unique_ptr<Engine> _engine;  // last: its objects may use everything above
};

}  // namespace bw
