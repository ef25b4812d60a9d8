#pragma once
// One level of the game without the rest of it: the engine headless, the player's store, the
// game's data, a device screen and its camera, input, the signal bus and the run's switches,
// the reminders on a manual clock, and the level scene "Game" (with empty "Start" and "Map"
// scenes for a level that sends the player back, unless told otherwise). The `sim` and `board` tools, the benchmarks
// and the level tests all run their levels in it; tests bind what else they need in Project()
// before they open a level.
//
//   LevelHarness level({.SaveDir = folder.Path()});
//   level.Open(board);  // "CurrentLevel" 1, the ball waiting on the paddle
//   level.Launch();
//   level.RunUntil([&] { return level.Game()->IsWon(); }, 30.0f);

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/Resources.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/level/LevelData.h"
#include "game/level/UnseenPlay.h"
#include "platform/IKeyValueStore.h"
#include "platform/LocalNotifications.h"

namespace bw {

class Container;
class GameManager;
class GameObject;
class LevelsManager;

struct LevelHarnessOptions {
  std::optional<std::filesystem::path> SaveDir;  // the store's folder (SQLite); empty = in memory
  std::optional<std::filesystem::path> DataDir;  // the game's data; empty = found automatically
  std::uint64_t Seed = 1;
  Screen DeviceScreen{};
  float CameraHalfHeight = 5.0f;  // world units
  float FrameSeconds = 0.02f;     // game seconds of a frame: one physics step
  bool GrowBricks = false;        // the board grows in brick by brick, as in the game
  // Empty "Start" and "Map" scenes, where a level that cannot be played sends the player. Off:
  // such a level stays loaded, its error readable (the tools).
  bool BackScenes = true;
  // No one sees the level (the simulation): what only shows is left undone (UnseenPlay).
  bool Unseen = false;
};

class LevelHarness final {
 public:
  static constexpr const char* LevelScene = "Game";
  // The device clock starts here: a fixed moment, so reminders and stored moments repeat.
  static constexpr std::chrono::hours ClockStart{24 * 365 * 55};

  explicit LevelHarness(LevelHarnessOptions options = {});
  ~LevelHarness();
  LevelHarness(const LevelHarness&) = delete;
  LevelHarness& operator=(const LevelHarness&) = delete;

  Engine& GetEngine() { return *_engine; }
  Container& Project();   // the project container: bind extra services here before Load
  Container& Services();  // the current scene's container
  IKeyValueStore& Store() { return *_store; }
  const Resources& Data() const { return _resources; }
  Camera& MainCamera() { return _camera; }
  Input& GetInput() { return _input; }
  ManualDeviceClock& DeviceClock() { return _deviceClock; }
  LocalNotifications& Notifications() { return *_notifications; }

  // Loads the level scene as level `level` on `data` (the level's file when empty): writes
  // "CurrentLevel" first unless level is 0, and runs no frame. False when the scene has no level.
  bool Load(std::optional<LevelData> data, int level = 1);
  // Load, then frames until the ball waits on the paddle (state Start). False when it does not
  // within maxSeconds (a level that cannot be played sends the player back instead).
  bool Open(std::optional<LevelData> data, int level = 1, float maxSeconds = 5.0f);

  // The rules and board of a level without its scene or its file, on an inactive object and
  // bound in the current scene (no bonus drops): for a ball or a paddle tested on its own.
  GameManager& BareLevel(int levelNumber = 1);

  GameManager* Game();      // the level's rules; null outside the level scene
  LevelsManager* Levels();  // the level's board; null outside the level scene

  void Frame();  // one frame of options.FrameSeconds
  void Run(float seconds);
  // Frames until done() holds or maxSeconds have run; whether it held.
  bool RunUntil(const std::function<bool()>& done, float maxSeconds);
  // A press and release on the play area at a world point: launches a waiting ball. One frame.
  void Tap(Vec2 world = {0.0f, -2.0f});
  bool Launch();                     // Tap; whether the level is now Playing
  std::vector<GameObject*> Balls();  // the balls in play (not those on their way out)

 private:
  LevelHarnessOptions _options;
  Resources _resources;
  std::unique_ptr<IKeyValueStore> _store;
  Camera _camera;
  UnseenPlay _unseen;
  Input _input;
  ManualRealClock _realClock;
  ManualDeviceClock _deviceClock;
  std::unique_ptr<Engine> _engine;                     // its objects use everything above
  std::unique_ptr<LocalNotifications> _notifications;  // after the engine: on its device clock
};

}  // namespace bw
