#include "game/app/GameApp.h"

#include "engine/Log.h"
#include "engine/audio/DeferredAudio.h"
#include "engine/audio/IAudio.h"
#include "engine/audio/SilentAudio.h"
#include "engine/input/Input.h"
#include "engine/input/SdlGamepads.h"
#include "engine/render/IRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdsManager.h"
#include "game/app/CoreInstaller.h"
#include "game/app/DesktopFallbacks.h"
#include "game/app/GalleryScene.h"
#include "game/app/StartScene.h"
#include "game/level/LevelScene.h"
#include "game/live/AnalyticsManager.h"
#include "game/live/LiveSettings.h"
#include "game/map/MapScene.h"
#include "game/offers/SpecialOfferService.h"
#include "game/popups/GamePopups.h"
#include "game/popups/PopupTemplates.h"
#include "game/popups/PopupsSettings.h"
#include "game/sound/SoundManager.h"
#include "game/store/StoreIAP.h"
#include "game/store/StoreInstaller.h"
#include "game/tasks/ITasksSystem.h"
#include "game/ui/AccessibilitySettings.h"
#include "game/ui/NoticeBar.h"
#include "game/ui/ToastService.h"
#include "platform/Cultures.h"
#include "platform/DeviceReachability.h"
#include "platform/FixedReachability.h"
#include "platform/LocalNotifications.h"
#include "platform/SaveFolder.h"
#include "platform/SqliteKeyValueStore.h"
#include "platform/StorePageOpener.h"
#include "platform/WriteKillSwitch.h"
#include "platform/ads/ScriptedAdNetwork.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/http/RemoteConfigService.h"
#include "platform/purchasing/SandboxStore.h"

namespace bw {

namespace {
// The ad network's application key, a setting of the game (data/settings.json "AdsAppKey").
// Never logged.
std::string ReadAdsAppKey(const Resources& resources) {
  std::string error;
  auto settings = resources.ReadJson("settings.json", &error, Resources::MaxSettingsBytes);
  if (!settings) {
    Log::Warning("Game settings could not be read ({}); adverts start without an application key", error);
    return {};
  }
  auto it = settings->find("AdsAppKey");
  if (it == settings->end() || !it->is_string()) {
    Log::Warning("Game settings have no text \"AdsAppKey\"; adverts start without an application key");
    return {};
  }
  return it->get<std::string>();
}
}  // namespace

GameApp::GameApp(GameAppOptions options)
    : _saveDir(options.SaveDir.empty() ? SaveFolder::Default() : options.SaveDir),
      _screen(options.DeviceScreen),
      _camera(options.DeviceScreen, 5.0f) {
  // A folder that cannot be made or written is reported by the store, in one line with what it
  // does instead.
  SaveFolder::Ensure(_saveDir);
  auto opened = SqliteKeyValueStore::Open(_saveDir);
  ArmWriteKillSwitch(*opened.Store);  // crash tests only: see WriteKillSwitch.h
  _store = std::move(opened.Store);
  _protected = ProtectedStore::Open(*_store, _saveDir);
  _resources = std::make_unique<Resources>(Resources::FindDataRoot(options.DataDir));
  Log::Info("Game data from {}", _resources->Root().string());
  _input = std::make_unique<Input>();
  _world = std::make_unique<RenderWorld>();
  _ui = std::make_unique<UiSystem>(_screen);
  _input->SetRouter(_ui.get());
  _ui->GameClaimsDirections = [input = _input.get()] { return input->DirectionsClaimed(); };
  if (options.Online)
    _reachability = std::make_unique<FixedReachability>(*options.Online);
  else
    _reachability = std::make_unique<DeviceReachability>();
  if (options.MakeAudio) {
    // The device opens once the first frame is shown (StartAudio); until then this stands in.
    auto deferred = std::make_unique<DeferredAudio>();
    _deferredAudio = deferred.get();
    _audio = std::move(deferred);
    _makeAudio = std::move(options.MakeAudio);
  } else {
    _audio = std::make_unique<SilentAudio>();
  }
  _adNetwork = std::make_unique<ScriptedAdNetwork>(options.Ads);
  SandboxStore::Options store;
  store.Catalogue = options.StoreCatalogue ? *options.StoreCatalogue : _resources->Root() / "store" / "catalogue.json";
  store.Folder = _saveDir / "sandbox-store";
  store.Storefront = options.Storefront.empty() ? Cultures::RegionFromEnvironment() : options.Storefront;
  store.Sheets = options.Sheets;
  LiveSettings live = LiveSettings::Read(*_resources);
  if (options.RemoteConfigUrl) live.RemoteConfigUrl = *options.RemoteConfigUrl;
  if (options.AnalyticsUrl) live.AnalyticsUrl = *options.AnalyticsUrl;
  CurlHttpClientOptions http;
  http.CaFile = options.HttpCaFile;
  http.UserAgent = std::string("Brickwork/") + BRICKWORK_VERSION;
  _http = std::make_unique<CurlHttpClient>(std::move(http));

  EngineOptions engineOptions;
  engineOptions.Seed = options.Seed;
  engineOptions.RealClock = options.RealClock;
  engineOptions.DeviceClock = options.DeviceClock;
  _engine = std::make_unique<Engine>(engineOptions);
  _remoteConfig = std::make_unique<RemoteConfigService>(*_http, _engine->DeviceClock(), _saveDir, live.RemoteConfigUrl);
  _remoteConfig->SetDeveloperMode(live.RemoteConfigDeveloperMode);
  _analytics = std::make_unique<AnalyticsSink>(*_http, _saveDir, live.AnalyticsUrl, options.AnalyticsQueue);
  // Network answers and the gamepads' events reach the game at the start of a frame, like input.
  _engine->SetBeforeFrame([this](float) {
    _http->DeliverCompleted();
    PollGamepads();
    _input->Dispatch();
  });
  store.Now = [this] {
    return std::chrono::duration_cast<std::chrono::seconds>(_engine->DeviceClock().Now().time_since_epoch()).count();
  };
  _purchasing = std::make_unique<SandboxStore>(std::move(store));
  _gamepadsWanted = options.Gamepads;  // opened with the sound device (StartDevices)

  Container& project = _engine->ProjectContainer();
  project.BindInstance<IKeyValueStore>(*_store);
  project.BindInstance<ProtectedStore>(*_protected);
  project.BindInstance<Resources>(*_resources);
  project.BindInstance<Screen>(_screen);
  project.BindInstance<Camera>(_camera);
  project.BindInstance<Input>(*_input);
  project.BindInstance<RenderWorld>(*_world);
  project.BindInstance<UiSystem>(*_ui);
  project.BindInstance<IAudio>(*_audio);
  project.BindInstance<DisplaySettings>(_display);
  project.BindInstance<IReachability>(*_reachability);
  project.BindInstance<IHttpClient>(*_http);
  project.BindInstance<RemoteConfigService>(*_remoteConfig);
  project.BindInstance<AnalyticsSink>(*_analytics);
  project.BindInstance<LiveSettings, LiveSettings>(std::make_unique<LiveSettings>(live));
  CoreInstaller::Install(project, *_resources);  // boosters, gold, economy, signals
  project.BindSingle<SoundManager>();
  project.Resolve<SoundManager>().StartMusic();  // registers itself, reads the sound and music switches
  StoreInstaller::Install(project);              // the purchase ledger and its delivery
  PopupSettingsInstaller::Install(project, *_resources);
  project.BindSingle<PopupTemplates>();
  RegisterGamePopups(project.Resolve<PopupTemplates>());

  project.BindSingle<AccessibilitySettings>();
  project.Resolve<AccessibilitySettings>();  // the palette the player chose, before anything is drawn

  // What the desktop cannot show by itself comes as a short notice in the game.
  NoticeBar& notices = NoticeBar::Create(*_engine);
  project.BindInstance<NoticeBar>(notices);

  LocalNotifications::Presenter presenter;
  if (!options.DesktopNotifications) {
    presenter = [](const LocalNotifications::Notice& n) {
      Log::Info("Reminder {} due: {} - {}", n.Id, n.Title, n.Text);
      return true;
    };
  } else {
    presenter = NoticeFallbackPresenter(_notificationsView, &notices);
  }
  _notifications = std::make_unique<LocalNotifications>(*_store, _engine->DeviceClock(), std::move(presenter));
  _notificationsView = _notifications.get();
  project.BindInstance<ILocalNotifications>(*_notifications);
  _notifications->Deliver();  // reminders that came due while the game was closed
  if (options.DesktopStorePage) {
    _desktopStorePage = std::make_unique<DesktopStorePageOpener>();
    _storePage = std::make_unique<StorePageWithNotice>(*_desktopStorePage, &notices);
  } else {
    _storePage = std::make_unique<LoggedStorePageOpener>();
  }
  project.BindInstance<IStorePageOpener>(*_storePage);

  // The game's screens; each later part of the game registers its own here.
  _engine->RegisterScene("Start", BuildStartScene);
  _engine->RegisterScene("gallery", BuildGalleryScene);
  _engine->RegisterScene("Map", BuildMapScene);
  _engine->RegisterScene("Game", BuildLevelScene);
  StoreIAP& iap = StoreIAP::Create(*_engine, *_purchasing);  // kept across scenes; initialises on its first frame
  // The special offers, kept across scenes: the start screen waits for their decision, and the
  // store hands them the offers' orders that no popup took.
  SpecialOfferService& offers = SpecialOfferService::Create(*_engine);
  project.BindInstance<SpecialOfferService>(offers);
  project.BindInstance<IOffersReady>(offers);
  iap.SetOfferDelivery(&offers);
  // The toasts' canvas, kept across scenes, and the tasks, counting from the first signal.
  project.Resolve<ToastService>().CreateView(*_engine);
  project.Resolve<ITasksSystem>();
  if (!_engine->LoadScene(options.StartScene)) _engine->LoadScene("Start");
  // The advert facade, kept across scenes. It is made once the first screen is built: the
  // start screen's logo shows only while there is none yet (the first start of a run).
  AdsManager::Create(*_engine, *_adNetwork, ReadAdsAppKey(*_resources));
  // Kept across scenes too; its first frame starts the session.
  AnalyticsManager::Create(*_engine).HoldSessionWrites(options.SessionWritesAfterFirstFrame);
}

GameApp::~GameApp() {
  _engine.reset();     // objects go first: they unregister from the facilities below
  _analytics.reset();  // what is queued reaches the disk; the upload gets its last second
  _remoteConfig.reset();
  _http.reset();  // requests still running are dropped
  _notificationsView = nullptr;
  _purchasing.reset();
  _notifications.reset();
  _storePage.reset();
  _desktopStorePage.reset();
  _gamepads.reset();
}

SdlGamepads* GameApp::Gamepads() {
  if (!_gamepadsTried) {
    _gamepadsTried = true;
    _gamepads = SdlGamepads::Start();
  }
  return _gamepads.get();
}

void GameApp::PollGamepads() {
  if (_gamepads) _gamepads->Poll(*_input);
}

void GameApp::FirstFrameShown() {
  if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->WriteHeldSession();
}

void GameApp::StartDevices() {
  if (_gamepadsWanted) Gamepads();
  if (!_deferredAudio || _deferredAudio->Attached()) return;
  std::unique_ptr<IAudio> device = _makeAudio(*_resources);
  _deferredAudio->Attach(device ? std::move(device) : std::make_unique<SilentAudio>());
}

void GameApp::Draw(IRenderer& renderer) {
  renderer.Clear(Color{0.118f, 0.102f, 0.31f, 1.0f});
  _camera.SetScreen(_screen);
  _world->DrawWorld(renderer, _camera);
  _ui->Draw(renderer);
}

}  // namespace bw
