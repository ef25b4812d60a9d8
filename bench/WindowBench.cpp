// What the player's default window costs inside the process: the 1080x1920 screen drawn into a
// 540x960 window, with SDL's dummy video driver (SDL's software renderer and the window's own
// pixels, without a display server to send them to), on one of the campaign's fullest boards.
// scripts/measure.sh measures the whole window run under a display.
//
//   BM_LevelFrameDefaultWindow/changed:1  a frame of level 260 played by the bot, drawn where it
//                                         changed (as the window does); changed:0 drawn whole
//   BM_IdleMapFrameDefaultWindow          a map frame with nothing moving: recorded, compared,
//                                         not drawn
//   BM_MapShineCycleDefaultWindow         the map as a returning player leaves it, a reward's
//                                         glow breathing: one whole burst and rest of the glow,
//                                         frame by frame at the window's pace (game_s_per_s:
//                                         seconds of the map shown per second of processor)
//   BM_FirstFrameDefaultWindow/warm:0|1   a returning player's launch up to the first frame
//                                         shown (the game made, the window's renderer, the logo
//                                         drawn), with the art cache folder empty or filled

#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "engine/Log.h"
#include "engine/render/ArtDiskCache.h"
#include "engine/render/FramePace.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextureCache.h"
#include "game/app/GameApp.h"
#include "game/app/ScriptRunner.h"
#include "game/level/GameEnums.h"
#include "game/level/GameManager.h"
#include "game/level/LevelCommands.h"
#include "game/rewards/MapRewardButton.h"

namespace {

constexpr int FullLevel = 260;  // 14 x 10, every cell filled

std::filesystem::path Scratch(const std::string& what) {
  static int s_count = 0;
  auto dir = std::filesystem::temp_directory_path() /
             ("bw-bench-window-" + what + "-" + std::to_string(::getpid()) + "-" + std::to_string(s_count++));
  std::filesystem::remove_all(dir);
  return dir;
}

// The dummy video driver and one hidden 540x960 window, for the length of a benchmark.
class DefaultWindow {
 public:
  DefaultWindow() {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    _window = SDL_CreateWindow("bench", 0, 0, 540, 960, SDL_WINDOW_HIDDEN);
  }
  ~DefaultWindow() {
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  SDL_Window* Get() const { return _window; }

 private:
  SDL_Window* _window = nullptr;
};

// A returning player who has reached the full level, on the default screen.
bw::GameAppOptions Player(const std::filesystem::path& save, std::string scene) {
  bw::GameAppOptions o;
  o.SaveDir = save;
  o.StartScene = std::move(scene);
  o.DeviceScreen = bw::Screen{1080, 1920, 400};
  o.Online = false;
  return o;
}

void ReachFullLevel(bw::GameApp& app) {
  app.Store().SetInt("newPlayer", 1);
  app.Store().SetInt("LastLevel", FullLevel);
  app.Store().SetInt("CurrentLevel", FullLevel);
  app.Store().SetInt(std::to_string(FullLevel), 1);
}

void BM_LevelFrameDefaultWindow(benchmark::State& state) {
  const bool onlyChanged = state.range(0) != 0;
  bw::Log::SetMinLevel(bw::LogLevel::Error);
  DefaultWindow window;
  if (!window.Get()) {
    state.SkipWithError("no dummy video driver");
    return;
  }
  const auto save = Scratch("level");
  bw::GameApp app(Player(save, "Start"));
  ReachFullLevel(app);
  auto renderer = bw::SdlRenderer::CreateForWindow(window.Get(), app.GetScreen(), app.Data());
  std::ostringstream out;
  bw::ScriptRunner runner(app, 1.0f / 60.0f, out);
  bw::RegisterLevelScriptCommands(runner, app, out);
  auto play = [&] {
    app.GetEngine().LoadScene("Game");
    runner.Run("wait 2\nautoplay on\nwait 1\n", "bench.script");
  };
  play();
  std::int64_t pixels = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    app.GetEngine().Frame(1.0f / 60.0f);
    app.Draw(renderer->FrameList());
    renderer->ShowFrame(!onlyChanged);
    pixels += renderer->LastDrawnPixels();
    ++frames;
    const bw::GameManager* gm = app.GetEngine().CurrentScene().Services().TryResolve<bw::GameManager>();
    if (!gm || gm->CurrentGameState.Value() != bw::GameState::Playing) {
      state.PauseTiming();
      play();  // won, lost or out of moves: the level again
      state.ResumeTiming();
    }
  }
  state.counters["drawn_px_per_frame"] =
      static_cast<double>(pixels) / static_cast<double>(std::max<std::int64_t>(1, frames));
  renderer.reset();
  std::filesystem::remove_all(save);
  bw::Log::SetMinLevel(bw::LogLevel::Info);
}
BENCHMARK(BM_LevelFrameDefaultWindow)->Arg(1)->Arg(0)->ArgName("changed")->Unit(benchmark::kMicrosecond);

void BM_IdleMapFrameDefaultWindow(benchmark::State& state) {
  DefaultWindow window;
  if (!window.Get()) {
    state.SkipWithError("no dummy video driver");
    return;
  }
  const auto save = Scratch("map");
  bw::GameApp app(Player(save, "Map"));
  auto renderer = bw::SdlRenderer::CreateForWindow(window.Get(), app.GetScreen(), app.Data());
  for (int i = 0; i < 120; ++i) {  // past the fade-in
    app.GetEngine().Frame(1.0f / 60.0f);
    app.Draw(renderer->FrameList());
    renderer->ShowFrame();
  }
  int drawn = 0;
  for (auto _ : state) {
    app.GetEngine().Frame(1.0f / 60.0f);
    app.Draw(renderer->FrameList());
    drawn += renderer->ShowFrame() ? 1 : 0;
  }
  state.counters["frames_drawn"] = drawn;
  renderer.reset();
  std::filesystem::remove_all(save);
}
BENCHMARK(BM_IdleMapFrameDefaultWindow)->Unit(benchmark::kMicrosecond);

void BM_MapShineCycleDefaultWindow(benchmark::State& state) {
  bw::Log::SetMinLevel(bw::LogLevel::Error);
  DefaultWindow window;
  if (!window.Get()) {
    state.SkipWithError("no dummy video driver");
    return;
  }
  const auto save = Scratch("shine");
  bw::GameApp app(Player(save, "Start"));
  // A returning player on level 3: the free gold's video can be watched, so its glow breathes.
  app.Store().SetInt("newPlayer", 1);
  app.Store().SetInt("LastLevel", 3);
  app.Store().SetInt("CurrentLevel", 3);
  for (const char* won : {"1", "2"}) app.Store().SetInt(won, 2);
  app.GetEngine().LoadScene("Map");
  auto renderer = bw::SdlRenderer::CreateForWindow(window.Get(), app.GetScreen(), app.Data());
  bw::FramePace pace;
  auto frame = [&] {
    const double dt = pace.FrameSeconds(60);
    app.GetEngine().Frame(static_cast<float>(dt));
    app.Draw(renderer->FrameList());
    const bool drawn = renderer->ShowFrame();
    pace.AfterFrame(drawn, renderer->LastFrameAmbient());
    return std::pair{dt, drawn};
  };
  for (double t = 0.0; t < 6.0;) t += frame().first;  // past the fade-in; every size of the glow made
  constexpr double cycle = 2.0 * bw::MapRewardButton::ShineSwell + bw::MapRewardButton::ShineRest;
  std::int64_t frames = 0, drawn = 0, ambient = 0;
  for (auto _ : state) {
    for (double t = 0.0; t < cycle;) {
      const auto [dt, shown] = frame();
      t += dt;
      ++frames;
      drawn += shown ? 1 : 0;
      ambient += shown && renderer->LastFrameAmbient() ? 1 : 0;
    }
  }
  const double cycles = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["frames_per_cycle"] = static_cast<double>(frames) / cycles;
  state.counters["drawn_per_cycle"] = static_cast<double>(drawn) / cycles;
  state.counters["glow_only_per_cycle"] = static_cast<double>(ambient) / cycles;
  state.counters["game_s_per_s"] = benchmark::Counter(cycle, benchmark::Counter::kIsIterationInvariantRate);
  renderer.reset();
  std::filesystem::remove_all(save);
  bw::Log::SetMinLevel(bw::LogLevel::Info);
}
BENCHMARK(BM_MapShineCycleDefaultWindow)->Unit(benchmark::kMillisecond);

void BM_FirstFrameDefaultWindow(benchmark::State& state) {
  const bool warm = state.range(0) != 0;
  DefaultWindow window;
  if (!window.Get()) {
    state.SkipWithError("no dummy video driver");
    return;
  }
  const auto save = Scratch("start");
  const auto cache = Scratch("cache");
  {
    bw::GameApp first(Player(save, "Start"));  // the save folder exists: a returning player
    ReachFullLevel(first);
  }
  auto launch = [&](bool timed) {
    bw::GameApp app(Player(save, "Start"));
    bw::ArtDiskCache art(cache);
    auto renderer = bw::SdlRenderer::CreateForWindow(window.Get(), app.GetScreen(), app.Data());
    renderer->Textures().SetDiskCache(&art);
    renderer->Texts().SetDiskCache(&art);
    app.GetEngine().Frame(1.0f / 60.0f);
    app.Draw(renderer->FrameList());
    renderer->ShowFrame(true);
    benchmark::DoNotOptimize(renderer.get());
    if (timed) state.PauseTiming();  // closing the game is not part of the launch
  };
  launch(false);  // fills the cache folder
  for (auto _ : state) {
    if (!warm) {
      state.PauseTiming();
      std::filesystem::remove_all(cache);
      state.ResumeTiming();
    }
    launch(true);
    state.ResumeTiming();
  }
  std::filesystem::remove_all(save);
  std::filesystem::remove_all(cache);
}
BENCHMARK(BM_FirstFrameDefaultWindow)->Arg(0)->Arg(1)->ArgName("warm")->Unit(benchmark::kMillisecond);

}  // namespace
