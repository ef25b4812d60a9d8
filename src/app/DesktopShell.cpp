#include "app/DesktopShell.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Log.h"
#include "game/app/GameApp.h"

namespace bw {
namespace {

// The night sky behind the field: indigo at the top to violet at the bottom.
void DrawBackdrop(SDL_Renderer* renderer, int width, int height) {
  const SDL_Color top{24, 20, 74, 255}, bottom{76, 32, 112, 255};
  for (int y = 0; y < height; y += 2) {
    const float t = static_cast<float>(y) / static_cast<float>(std::max(1, height - 1));
    SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(top.r + (bottom.r - top.r) * t),
                           static_cast<Uint8>(top.g + (bottom.g - top.g) * t),
                           static_cast<Uint8>(top.b + (bottom.b - top.b) * t), 255);
    SDL_Rect row{0, y, width, 2};
    SDL_RenderFillRect(renderer, &row);
  }
}

bool HasEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

int RunDesktop(const CommandLine& options) {
  // Without a display server SDL would fall back to drawing off screen, and the window would
  // silently never appear: say so instead. SDL_VIDEODRIVER still lets a person pick a driver.
  if (!HasEnv("DISPLAY") && !HasEnv("WAYLAND_DISPLAY") && !HasEnv("SDL_VIDEODRIVER")) {
    std::fprintf(stderr, "brickwork: no display to open a window on; use --headless to run without one.\n");
    return 1;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "brickwork: no display to open a window on (%s); use --headless to run without one.\n",
                 SDL_GetError());
    return 1;
  }
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!HasEnv("SDL_VIDEODRIVER") && (driver == "offscreen" || driver == "dummy")) {
    std::fprintf(stderr, "brickwork: no display to open a window on; use --headless to run without one.\n");
    SDL_Quit();
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("Brickwork", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.WindowWidth,
                                        options.WindowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    std::fprintf(stderr, "brickwork: the window could not be opened (%s); use --headless to run without one.\n",
                 SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    std::fprintf(stderr, "brickwork: no renderer for the window (%s).\n", SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }

  GameAppOptions appOptions;
  appOptions.SaveDir = options.SaveDir;
  if (!options.DataDir.empty()) appOptions.DataDir = options.DataDir;
  appOptions.Seed = options.Seed;
  int exitCode = 0;
  {
    GameApp app(appOptions);
    Engine& engine = app.GetEngine();
    bool fullscreen = false;
    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double targetFrame = 1.0 / 60.0;
    while (!engine.QuitRequested()) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) engine.Quit();
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) {
          fullscreen = !fullscreen;
          SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        }
        if (e.type == SDL_WINDOWEVENT) {
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
            engine.SetApplicationPaused(true);
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED)
            engine.SetApplicationPaused(false);
        }
      }
      const Uint64 now = SDL_GetPerformanceCounter();
      const double dt = std::min(0.1, static_cast<double>(now - last) / frequency);
      last = now;
      engine.Frame(static_cast<float>(dt));

      int w = 0, h = 0;
      SDL_GetRendererOutputSize(renderer, &w, &h);
      DrawBackdrop(renderer, w, h);
      SDL_RenderPresent(renderer);

      // Sleep out the rest of the frame instead of spinning.
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
      if (spent < targetFrame) SDL_Delay(static_cast<Uint32>((targetFrame - spent) * 1000.0));
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return exitCode;
}

}  // namespace bw
