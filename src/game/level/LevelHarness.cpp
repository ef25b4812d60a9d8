/*
 * Builds a headless engine with its services and plays one level in it under the caller's control.
 * The constructor binds the services and registers the scenes, Load enters the level scene, and
 * Open also steps frames until the ball waits. Game time advances by a fixed step in Frame, which
 * Run, RunUntil and Tap all go through. Game and Levels look up the current scene on each call, so
 * their results follow a scene change.
 */
#include "game/level/LevelHarness.h"
#include "game/app/PlayerProgress.h"

#include "engine/Container.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SignalBus.h"
#include "game/level/GameManager.h"
#include "game/level/GameStateController.h"
#include "game/level/IBonusManager.h"
#include "game/level/LevelScene.h"
#include "game/level/LevelsManager.h"
#include "platform/SqliteKeyValueStore.h"

namespace bw {
namespace {

// A folder that cannot be opened is logged and replaced by a store in memory, so the run goes on
// but its progress is not kept in that folder.
std::unique_ptr<IKeyValueStore> OpenStore(const std::optional<std::filesystem::path>& folder) {
  if (!folder) return SqliteKeyValueStore::OpenInMemory();
  auto opened = SqliteKeyValueStore::Open(*folder);
  if (opened.Store) return std::move(opened.Store);
  Log::Error("Level harness: no store in {}; the level plays on one in memory", folder->string());
  return SqliteKeyValueStore::OpenInMemory();
}

}  // namespace

LevelHarness::LevelHarness(LevelHarnessOptions options)
    : _options(std::move(options)),
      _resources(Resources::FindDataRoot(_options.DataDir)),
      _store(OpenStore(_options.SaveDir)),
      _camera(_options.DeviceScreen, _options.CameraHalfHeight),
      _deviceClock(IDeviceClock::TimePoint{ClockStart}) {
  EngineOptions engineOptions;
  engineOptions.Seed = _options.Seed;
  // The engine gets the addresses of these clocks, so both members must outlive it.
  engineOptions.RealClock = &_realClock;
  engineOptions.DeviceClock = &_deviceClock;
  _engine = std::make_unique<Engine>(engineOptions);
  // Reminders come due on the manual clock and are only logged.
  _notifications = std::make_unique<LocalNotifications>(*_store, _deviceClock,
                                                        [](const LocalNotifications::Notice&) { return true; });

  Container& project = _engine->ProjectContainer();
  project.BindInstance<IKeyValueStore>(*_store);
  project.BindInstance<Resources>(_resources);
  project.BindInstance<Screen>(_options.DeviceScreen);
  project.BindInstance<Camera>(_camera);
  project.BindInstance<Input>(_input);
  project.BindInstance<ILocalNotifications>(*_notifications);
  project.BindSingle<SignalBus>();
  project.BindSingle<GameStateController>();
  // The binding itself is the switch: a watched run has no UnseenPlay in the container.
  if (_options.Unseen) project.BindInstance<UnseenPlay>(_unseen);
  // Pointer events queued between frames are delivered at the start of the next one, which is why
  // Tap queues first and then runs a frame.
  _engine->SetBeforeFrame([this](float) { _input.Dispatch(); });
  _engine->RegisterScene(LevelScene, BuildLevelScene);
  if (_options.BackScenes) {
    _engine->RegisterScene(GameManager::StartScene, [](Engine&, Scene&) {});
    _engine->RegisterScene(GameManager::MapScene, [](Engine&, Scene&) {});
  }
}

LevelHarness::~LevelHarness() {
  // Default destruction would take _notifications first, as it is declared last, while the
  // engine's container still refers to it.
  _engine.reset();  // its objects first: they use the store, the clocks and the services
  _notifications.reset();
}

Container& LevelHarness::Project() { return _engine->ProjectContainer(); }

Container& LevelHarness::Services() { return _engine->CurrentScene().Services(); }

GameManager* LevelHarness::Game() { return Services().TryResolve<GameManager>(); }

LevelsManager* LevelHarness::Levels() { return Services().TryResolve<LevelsManager>(); }

GameManager& LevelHarness::BareLevel(int levelNumber) {
  Container& services = Services();
  if (!services.HasBinding<IBonusManager>()) services.BindSingle<IBonusManager, NoBonusManager>();
  GameObject& holder = _engine->CreateObject("Level");
  holder.SetActive(false);  // no level file is read: only the rules' state is used
  // The board is bound before GameManager is added, so it can already be resolved from the same
  // container while the rules are injected.
  auto& board = holder.AddInjectedComponent<LevelsManager>(services, services);
  services.BindInstance<LevelsManager>(board);
  board.LevelNumber = levelNumber;
  auto& rules = holder.AddInjectedComponent<GameManager>(services, services);
  services.BindInstance<GameManager>(rules);
  return rules;
}

bool LevelHarness::Load(std::optional<LevelData> data, int level) {
  // Saved before the scene loads, so the level scene is built with this number already in the
  // store; 0 or less keeps the stored one.
  if (level > 0) PlayerProgress(*_store).SetCurrentLevel(level);
  _engine->LoadScene(LevelScene);
  LevelsManager* board = Levels();
  if (!board || !Game()) return false;
  // The board exists once the scene is loaded, and no frame has run yet, so the preset is in place
  // before the first one.
  if (data) board->PresetLevel(std::move(*data));
  board->doAnimationCreateBrick = _options.GrowBricks;
  return true;
}

bool LevelHarness::Open(std::optional<LevelData> data, int level, float maxSeconds) {
  if (!Load(std::move(data), level)) return false;
  return RunUntil(
      [this] {
        // Looked up anew each time: a level that sends the player back changes the scene, and a
        // kept pointer would dangle.
        const GameManager* game = Game();
        return game && game->CurrentGameState.Value() == GameState::Start;
      },
      maxSeconds);
}

void LevelHarness::Frame() { _engine->Frame(_options.FrameSeconds); }

void LevelHarness::Run(float seconds) {
  // Rounds to the nearest whole frame: at 0.02 s a frame, 1 s gives 50 frames and 0.005 s gives
  // none.
  const int frames = static_cast<int>(seconds / _options.FrameSeconds + 0.5f);
  for (int i = 0; i < frames; ++i) Frame();
}

bool LevelHarness::RunUntil(const std::function<bool()>& done, float maxSeconds) {
  // done() is tested before each frame and once more after the last, so a condition met by the
  // final frame still counts. With 0.02 s frames and a limit of 0.05 s, up to three frames run; a
  // limit of 0 runs none.
  for (float t = 0.0f; t < maxSeconds; t += _options.FrameSeconds) {
    if (done()) return true;
    Frame();
  }
  return done();
}

void LevelHarness::Tap(Vec2 world) {
  const Vec2 at = _camera.WorldToScreen(world);
  _input.QueuePointer(PointerPhase::Down, at);
  _input.QueuePointer(PointerPhase::Up, at);
  Frame();
}

bool LevelHarness::Launch() {
  Tap();
  const GameManager* game = Game();
  // Also true when the level was already Playing before the tap and still is.
  return game && game->CurrentGameState.Value() == GameState::Playing;
}

std::vector<GameObject*> LevelHarness::Balls() {
  auto balls = _engine->FindAllWithTag("Ball");
  // A destroyed ball can still be found by its tag, so it is dropped here to keep the count to
  // balls in play.
  std::erase_if(balls, [](GameObject* b) { return b->IsDestroyed(); });
  return balls;
}

}  // namespace bw
