#include "app/DesktopShell.h"

#include "app/GameWindow.h"
#include "app/HeadlessShell.h"
#include "app/StartupClock.h"

#include <SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>

#include "engine/Log.h"
#include "engine/audio/IAudio.h"
#include "engine/audio/SdlAudio.h"
#include "engine/input/Input.h"
#include "engine/render/ArtDiskCache.h"
#include "engine/render/FramePace.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextureCache.h"
#include "game/app/GameApp.h"
#include "game/app/ScriptRunner.h"
#include "game/level/LevelCommands.h"
#include "game/offers/OfferCommands.h"
#include "game/store/StoreCommands.h"
#include "platform/LocalNotifications.h"
#include "platform/SaveFolder.h"

namespace bw {
namespace {

bool HasEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// SDL's video start, without two costs that show nothing. The game takes no text input, so
// the X input method SDL opens on the way needs no compose table: reading the locale's
// (thousands of lines) was a fifth of the time to the first frame. And SDL looks for the
// desktop's session bus (input methods, keeping the screen on): where there is none, the bus
// library would start one (dbus-launch) and wait for it. What the player set is used as
// always, and programs the game starts later see the environment as it was.
bool InitVideo() {
  const bool noTable = !HasEnv("XCOMPOSEFILE");
  const bool noBus = !HasEnv("DBUS_SESSION_BUS_ADDRESS");
  if (noTable) setenv("XCOMPOSEFILE", "/dev/null", 1);
  if (noBus) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  const bool ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  if (noTable) unsetenv("XCOMPOSEFILE");
  if (noBus) unsetenv("DBUS_SESSION_BUS_ADDRESS");
  return ok;
}

int NoDisplay() {
  std::fprintf(stderr, "brickwork: no display to open a window on; use --headless to run without one.\n");
  return 1;
}

// The game's keys by SDL key: the letters that move the paddle by their place on the keyboard
// (A and D sit left of and right of S on every layout), the others by what they say.
bool ToKey(const SDL_Keysym& key, Key& out) {
  if (key.scancode == SDL_SCANCODE_A) return out = Key::A, true;
  if (key.scancode == SDL_SCANCODE_D) return out = Key::D, true;
  switch (key.sym) {
    case SDLK_LEFT:
      return out = Key::Left, true;
    case SDLK_RIGHT:
      return out = Key::Right, true;
    case SDLK_UP:
      return out = Key::Up, true;
    case SDLK_DOWN:
      return out = Key::Down, true;
    case SDLK_SPACE:
      return out = Key::Space, true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return out = Key::Enter, true;
    case SDLK_TAB:
      return out = Key::Tab, true;
    case SDLK_p:
      return out = Key::P, true;
    case SDLK_F11:
      return out = Key::F11, true;
    default:
      return false;
  }
}

// Turns the window's events into the game's input: the mouse is the pointer (it hovers and
// clicks), the first finger is a touch, Esc (or the Android back key) is the back key, the game
// keys and the gamepads go to Input, losing focus pauses.
class EventPump final {
 public:
  EventPump(SDL_Window* window, SdlRenderer& renderer, GameApp& app, GameWindow& placement)
      : _window(window), _renderer(renderer), _app(app), _placement(placement) {}

  void Poll() {
    _app.PollGamepads();  // the controllers' events first: the loop below takes every other one
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
  }
  // After a frame: F11 (a key, or a script's) switches full screen.
  void AfterFrame() {
    _placement.AfterFrame();
    if (_app.GetInput().KeyWentDown(Key::F11)) {
      _placement.ToggleFullscreen();
      _redraw = true;
    }
  }
  // True once after the window was uncovered, resized or shown again: draw even if the game
  // looks the same.
  bool TakeRedraw() { return std::exchange(_redraw, false); }

 private:
  void Pointer(PointerPhase phase, float windowX, float windowY, PointerSource source = PointerSource::Touch) {
    _app.GetInput().QueuePointer(phase, _renderer.WindowToScreen({windowX, windowY}), source);
  }
  void Mouse(PointerPhase phase, int x, int y) {
    Pointer(phase, static_cast<float>(x), static_cast<float>(y), PointerSource::Mouse);
  }
  void Finger(PointerPhase phase, const SDL_TouchFingerEvent& f) {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    Pointer(phase, f.x * static_cast<float>(w), f.y * static_cast<float>(h));
  }
  void SetPaused(bool paused) {
    _app.GetEngine().SetApplicationPaused(paused);
    _app.Audio().SetPaused(paused);
  }
  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        _app.GetEngine().Quit();
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        if (down && e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
          if (down) _app.GetInput().QueueBack();
          break;
        }
        Key key;
        if (ToKey(e.key.keysym, key)) _app.GetInput().QueueKey(key, down, (e.key.keysym.mod & KMOD_SHIFT) != 0);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        _mouseDown = true;
        Mouse(PointerPhase::Down, e.button.x, e.button.y);
        break;
      case SDL_MOUSEMOTION:
        // With or without a button held: the paddle follows a hovering mouse.
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        Mouse(PointerPhase::Move, e.motion.x, e.motion.y);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !_mouseDown) break;
        _mouseDown = false;
        Mouse(PointerPhase::Up, e.button.x, e.button.y);
        break;
      case SDL_FINGERDOWN:
        if (_finger >= 0) break;
        _finger = e.tfinger.fingerId;
        Finger(PointerPhase::Down, e.tfinger);
        break;
      case SDL_FINGERMOTION:
        if (e.tfinger.fingerId == _finger) Finger(PointerPhase::Move, e.tfinger);
        break;
      case SDL_FINGERUP:
        if (e.tfinger.fingerId != _finger) break;
        _finger = -1;
        Finger(PointerPhase::Up, e.tfinger);
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        SetPaused(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        SetPaused(false);
        break;
      case SDL_WINDOWEVENT:
        _redraw = true;
        _placement.OnWindowEvent(e.window);
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
            SetPaused(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED:
            SetPaused(false);
            break;
          case SDL_WINDOWEVENT_LEAVE: {
            // The mouse left: a press ends there, and a hover stops steering.
            _mouseDown = false;
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            Mouse(PointerPhase::Exit, x, y);
            break;
          }
          default:
            break;
        }
        break;
      default:
        break;
    }
  }

  SDL_Window* _window;
  SdlRenderer& _renderer;
  GameApp& _app;
  GameWindow& _placement;
  bool _redraw = true;
  bool _mouseDown = false;
  SDL_FingerID _finger = -1;
};

// Runs frames in real time: input, the frame, due reminders, drawing, then a sleep for the
// rest of the frame (the pace and vertical sync follow the game's display settings).
class FrameLoop final {
 public:
  FrameLoop(GameApp& app, SdlRenderer& renderer, EventPump& events, bool firstFrameExit)
      : _app(app), _renderer(renderer), _events(events), _firstFrameExit(firstFrameExit) {
    _frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    _last = SDL_GetPerformanceCounter();
    _nextReminderCheck = _last;
  }

  void Run() {
    Engine& engine = _app.GetEngine();
    while (!engine.QuitRequested()) {
      _frameStart = SDL_GetPerformanceCounter();
      _events.Poll();
      const double dt = std::min(0.1, static_cast<double>(_frameStart - _last) / _frequency);
      _last = _frameStart;
      engine.Frame(static_cast<float>(dt));
      AfterFrame();
    }
    LogFrames();
  }

  // A script in the window: its frames advance game time by frameDt each and are shown and
  // paced like any other.
  int RunScript(const std::string& script, const std::string& name, float frameDt) {
    Engine& engine = _app.GetEngine();
    ScriptRunner runner(_app, frameDt, std::cout);
    RegisterLevelScriptCommands(runner, _app, std::cout);
    RegisterStoreScriptCommands(runner, _app, std::cout);  // iap, dump store
    RegisterOfferScriptCommands(runner, _app, std::cout);  // dump offers
    _frameStart = SDL_GetPerformanceCounter();
    _scripted = true;
    engine.SetAfterFrame([this](float) {
      AfterFrame();
      _events.Poll();
      _frameStart = SDL_GetPerformanceCounter();
    });
    const ScriptRunner::Result result = runner.Run(script, name);
    engine.SetAfterFrame(nullptr);
    LogFrames();
    std::cout.flush();
    if (result.ExitCode != 0) std::fprintf(stderr, "brickwork: %s\n", result.Message.c_str());
    return result.ExitCode;
  }

 private:
  void LogFrames() const {
    Log::Info("Window: {} frames, {} of them drawn (the others looked like the one on screen)", _frames, _framesShown);
  }

  void AfterFrame() {
    ++_frames;
    _events.AfterFrame();
    ApplyDisplaySettings();
    if (_frameStart >= _nextReminderCheck) {  // reminders that come due while the game runs
      _app.Notifications().Deliver();
      _nextReminderCheck = _frameStart + static_cast<Uint64>(_frequency * 30.0);
    }
    // Another scene: its art and text take the place of the last one's as they are made.
    if (const std::uint64_t loads = _app.GetEngine().SceneLoads(); loads != _sceneLoadsDrawn) {
      _sceneLoadsDrawn = loads;
      _renderer.LeaveScreen();
    }
    // The frame is recorded and compared with the one on screen: only what changed is drawn
    // and shown, and a frame that looks the same is neither drawn nor shown.
    _app.Draw(_renderer.FrameList());
    const bool drawn = _renderer.ShowFrame(_events.TakeRedraw());
    if (drawn) ++_framesShown;
    _pace.AfterFrame(drawn, _renderer.LastFrameAmbient());
    // The sound device and the gamepads open once the first frame is on screen: it plays
    // nothing and takes no input yet.
    if (_framesShown > 0 && !_devicesStarted) {
      _devicesStarted = true;
      if (!_firstFrameExit) _app.StartDevices();
    }
    if (_firstFrameExit && !_reported) {
      _reported = true;
      std::printf("first frame shown %.1f ms after launch (%.1f ms of processor time)\n", MillisecondsSinceLaunch(),
                  ProcessorMilliseconds());
      std::fflush(stdout);
      _app.GetEngine().Quit();
    }
    if (_framesShown > 0 && !_firstFrameWritten) {
      _firstFrameWritten = true;
      _app.FirstFrameShown();  // the session counter, held back for this frame
    }
    // Sleep out the rest of the frame instead of spinning. A screen that has stayed still for
    // half a second, or where only an ambient loop moves (and that is not replaying a script at
    // a fixed pace), runs fewer frames: the loop waits for input, which wakes it at once, or
    // for the next frame's time. A frame that changes otherwise brings the full rate back.
    const int displayRate = _app.Display().FrameRate();
    const bool slower = !_scripted && _pace.WaitsForInput();
    const double targetFrame =
        slower ? _pace.FrameSeconds(displayRate) : 1.0 / static_cast<double>(std::max(1, displayRate));
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - _frameStart) / _frequency;
    if (spent >= targetFrame) return;
    const int ms = static_cast<int>((targetFrame - spent) * 1000.0);
    if (slower && CanWaitForEvents()) {
      if (SDL_WaitEventTimeout(nullptr, ms) == 1) _pace.Input();  // input: answer it at full rate
    } else {
      SDL_Delay(static_cast<Uint32>(ms));
    }
  }

  // SDL waits for events by polling every millisecond while joysticks are open; sleeping is
  // cheaper then.
  static bool CanWaitForEvents() { return SDL_WasInit(SDL_INIT_JOYSTICK) == 0 || SDL_NumJoysticks() == 0; }

  void ApplyDisplaySettings() {
    const DisplaySettings& display = _app.Display();
    if (!_applied || display.VSync != _vsync) {
      _vsync = display.VSync;
      _renderer.SetVSync(_vsync);
    }
    if (!_applied || display.Sleep != _sleep) {
      _sleep = display.Sleep;
      if (_sleep == SleepTimeout::NeverSleep)
        SDL_DisableScreenSaver();  // the screen stays on while the game runs
      else
        SDL_EnableScreenSaver();
    }
    _applied = true;
  }

  GameApp& _app;
  SdlRenderer& _renderer;
  EventPump& _events;
  bool _firstFrameExit;
  bool _reported = false;
  double _frequency = 1.0;
  Uint64 _last = 0;
  Uint64 _frameStart = 0;
  Uint64 _nextReminderCheck = 0;
  bool _applied = false;
  long _frames = 0;
  long _framesShown = 0;
  // The frames' pace: still and ambient frames stay under the 0.1 s a frame may advance the
  // game, so game time keeps pace with the clock.
  FramePace _pace;
  bool _scripted = false;  // a script's frames keep the full pace
  bool _devicesStarted = false;
  std::uint64_t _sceneLoadsDrawn = 0;
  bool _firstFrameWritten = false;
  bool _vsync = true;
  SleepTimeout _sleep = SleepTimeout::SystemSetting;
};

}  // namespace

int RunDesktop(const CommandLine& options) {
#if defined(__GLIBC__)
  // Pixel buffers (art being rasterised, text, surfaces) come and go in hundreds of kilobytes.
  // Made outside the heap, they go back to the system when freed; inside, the heap keeps the
  // peak of them for the rest of the run.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
  std::string script;
  if (!options.Script.empty() && !ReadScriptFile(options.Script, script)) return 2;
  // Without a display server SDL would fall back to drawing off screen and the window would
  // silently never appear: say so instead. SDL_VIDEODRIVER still lets a person pick a driver.
  if (!HasEnv("DISPLAY") && !HasEnv("WAYLAND_DISPLAY") && !HasEnv("SDL_VIDEODRIVER")) return NoDisplay();
  // With SDL's software renderer asked for, the window's pixels go straight to the display:
  // letting SDL put an OpenGL texture between them costs a slow GL start and nothing else.
  if (const char* driver = std::getenv("SDL_RENDER_DRIVER"); driver && std::string(driver) == "software")
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!InitVideo()) {
    std::fprintf(stderr, "brickwork: no display to open a window on (%s); use --headless to run without one.\n",
                 SDL_GetError());
    return 1;
  }
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!HasEnv("SDL_VIDEODRIVER") && (driver == "offscreen" || driver == "dummy")) {
    SDL_Quit();
    return NoDisplay();
  }
  const std::filesystem::path saveDir =
      options.SaveDir.empty() ? SaveFolder::Default() : std::filesystem::path(options.SaveDir);
  GameWindow placement;
  SDL_Window* window =
      GameWindow::Open(saveDir, options.WindowWidth, options.WindowHeight, options.WindowSizeGiven, placement);
  if (!window) {
    std::fprintf(stderr, "brickwork: the window could not be opened (%s).\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }

  int exitCode = 0;
  {
    GameAppOptions appOptions = ToGameAppOptions(options);
    appOptions.MakeAudio = [](const Resources& data) { return SdlAudio::Create(data); };
    appOptions.DesktopNotifications = true;
    appOptions.DesktopStorePage = true;
    appOptions.Gamepads = true;
    appOptions.SessionWritesAfterFirstFrame = true;
    GameApp app(std::move(appOptions));
    // Art rasterised for the window, and the first frame's text, are kept in the cache folder:
    // later starts read them back.
    std::unique_ptr<ArtDiskCache> art;
    if (auto folder = ArtDiskCache::DefaultFolder()) art = std::make_unique<ArtDiskCache>(*folder);
    auto renderer = SdlRenderer::CreateForWindow(window, app.GetScreen(), app.Data());
    if (renderer && art) {
      renderer->Textures().SetDiskCache(art.get());
      renderer->Texts().SetDiskCache(art.get());
    }
    if (!renderer) {
      std::fprintf(stderr, "brickwork: no renderer for the window (%s).\n", SDL_GetError());
      exitCode = 1;
    } else {
      EventPump events(window, *renderer, app, placement);
      FrameLoop loop(app, *renderer, events, options.FirstFrameExit);
      if (script.empty()) {
        loop.Run();
      } else {
        exitCode = loop.RunScript(script, options.Script, options.FrameDt);
      }
    }
  }
  placement.Save();
  SDL_DestroyWindow(window);
  SDL_Quit();
  return exitCode;
}

}  // namespace bw
