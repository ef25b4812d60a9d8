#pragma once
// The game as one object: the engine, the player's stores, the game's data and the
// presentation facilities (screen, camera, input, UI, drawables, audio), composed the same
// way for the window, the headless runner and the tests.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "platform/DisplaySettings.h"
#include "platform/IKeyValueStore.h"
#include "platform/ProtectedStore.h"
#include "platform/ads/AdScript.h"
#include "platform/http/AnalyticsSink.h"
#include "platform/purchasing/PaymentSheet.h"

namespace bw {

class DeferredAudio;
class IAudio;
class IHttpClient;
class IReachability;
class RemoteConfigService;
class IStorePageOpener;
class LocalNotifications;
class IRenderer;
class Input;
class RenderWorld;
class SandboxStore;
class ScriptedAdNetwork;
class SdlGamepads;
class UiSystem;

struct GameAppOptions {
  std::filesystem::path SaveDir;                 // empty: the default save folder
  std::optional<std::filesystem::path> DataDir;  // empty: found automatically
  std::uint64_t Seed = 1;
  Screen DeviceScreen{};
  std::string StartScene = "Start";
  IRealClock* RealClock = nullptr;      // not owned; null = system clock
  IDeviceClock* DeviceClock = nullptr;  // not owned; null = system clock
  // Makes the sound backend when StartAudio is called (the window: once the first frame is
  // shown); empty = silent from the start (headless).
  std::function<std::unique_ptr<IAudio>(const Resources&)> MakeAudio;
  // Show due reminders through the desktop's notification service (the window); else they
  // are only logged when due (headless runs and tests never start other programs).
  bool DesktopNotifications = false;
  // A fixed answer to "is there an internet connection" (tests, scripts, --offline); empty =
  // the device's own answer.
  std::optional<bool> Online;
  // Whether adverts load and how a rewarded video ends. No fill unless asked, so tests and
  // headless runs see no adverts by chance; the window fills.
  AdScript Ads{.Fill = false};
  // Open the game's store page with the desktop's URL handler (the window); else the request
  // is only logged.
  bool DesktopStorePage = false;
  // The sandbox store's storefront ("GB"); empty = the player's locale (LC_ALL, LC_MONETARY,
  // LANG), else the catalogue's default.
  std::string Storefront;
  // How the store's payment sheets end (scripts and tests); the window waits for the player.
  SheetEnd Sheets = SheetEnd::Player;
  // The store's catalogue file; empty = data/store/catalogue.json.
  std::optional<std::filesystem::path> StoreCatalogue;
  // Open the gamepads plugged in now and later (the window; from StartDevices on). Headless
  // runs start them only when a script uses a (virtual) pad.
  bool Gamepads = false;
  // The session counter (and a first run's installation id) reach the protected store once the
  // first frame is shown (FirstFrameShown) instead of in the first frame: their disk syncs
  // (three, 1 to 10 ms of waiting) are then no part of the wait for it. The window's choice;
  // headless runs write them at once.
  bool SessionWritesAfterFirstFrame = false;
  // Live operations: where the remote configuration and the analytics collector are (empty
  // optional: data/settings.json decides; an empty text: none), and the certificate
  // authorities the HTTP client trusts (empty: the system's).
  std::optional<std::string> RemoteConfigUrl;
  std::optional<std::string> AnalyticsUrl;
  std::string HttpCaFile;
  AnalyticsSinkOptions AnalyticsQueue;  // the queue's bounds, batch size and retry timings
};

class GameApp final {
 public:
  explicit GameApp(GameAppOptions options);
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  Engine& GetEngine() { return *_engine; }
  IKeyValueStore& Store() { return *_store; }
  ProtectedStore& Protected() { return *_protected; }
  const Resources& Data() const { return *_resources; }
  const std::filesystem::path& SaveDir() const { return _saveDir; }

  const Screen& GetScreen() const { return _screen; }
  Camera& MainCamera() { return _camera; }
  Input& GetInput() { return *_input; }
  UiSystem& Ui() { return *_ui; }
  const UiSystem& Ui() const { return *_ui; }
  RenderWorld& World() { return *_world; }
  IAudio& Audio() { return *_audio; }
  // Opens the sound device with MakeAudio and the gamepads (the Gamepads option), once: the
  // window calls it when its first frame is shown, which needs neither. What the game asked
  // of its audio before is handed over.
  void StartDevices();
  // The window's first frame is on screen: what waited for it is written (above).
  void FirstFrameShown();
  LocalNotifications& Notifications() { return *_notifications; }
  // What the game asks of the display (frame rate, vertical sync, sleep); the window applies it.
  DisplaySettings& Display() { return _display; }
  IReachability& Reachability() { return *_reachability; }
  ScriptedAdNetwork& AdNetwork() { return *_adNetwork; }  // the house adverts behind the facade
  SandboxStore& Purchasing() { return *_purchasing; }     // the store the game sells through
  // The game controllers, started on the first call when they were not at construction; null
  // when SDL's controller support cannot start. Polled at the start of every frame.
  SdlGamepads* Gamepads();
  // Takes the pads' events into Input now (the window does this before its own event loop).
  void PollGamepads();
  IHttpClient& Http() { return *_http; }
  RemoteConfigService& RemoteConfig() { return *_remoteConfig; }
  AnalyticsSink& Analytics() { return *_analytics; }

  // Draws the current frame: the world through the main camera, then the UI.
  void Draw(IRenderer& renderer);

 private:
  std::filesystem::path _saveDir;
  Screen _screen;
  Camera _camera;
  std::unique_ptr<IKeyValueStore> _store;
  std::unique_ptr<ProtectedStore> _protected;
  std::unique_ptr<Resources> _resources;
  std::unique_ptr<Input> _input;
  std::unique_ptr<RenderWorld> _world;
  std::unique_ptr<UiSystem> _ui;
  std::unique_ptr<IAudio> _audio;
  DeferredAudio* _deferredAudio = nullptr;  // _audio, while it waits for StartAudio
  std::function<std::unique_ptr<IAudio>(const Resources&)> _makeAudio;
  std::unique_ptr<IReachability> _reachability;
  DisplaySettings _display;
  std::unique_ptr<ScriptedAdNetwork> _adNetwork;
  std::unique_ptr<SandboxStore> _purchasing;
  std::unique_ptr<IHttpClient> _http;
  std::unique_ptr<RemoteConfigService> _remoteConfig;
  std::unique_ptr<AnalyticsSink> _analytics;
  std::unique_ptr<Engine> _engine;                      // its objects may use everything above
  std::unique_ptr<LocalNotifications> _notifications;   // needs the engine's device clock
  LocalNotifications* _notificationsView = nullptr;     // _notifications for the reminder presenter
  std::unique_ptr<IStorePageOpener> _desktopStorePage;  // xdg-open, behind _storePage's notice
  std::unique_ptr<IStorePageOpener> _storePage;
  std::unique_ptr<SdlGamepads> _gamepads;
  bool _gamepadsTried = false;
  bool _gamepadsWanted = false;
};

}  // namespace bw
