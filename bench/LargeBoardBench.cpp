// The largest boards a level file may hold (LevelData: 256 rows, 256 columns, 2,048 cells),
// played by the autoplay bot for ten seconds: one whole frame each (the game's logic and physics,
// then the world and the interface drawn offscreen with SDL's software renderer at phone size),
// once the board has grown in. A level of any size the loader accepts must play at full frame
// rate: budget 16.7 ms a frame (p90_ms; over_16ms counts the frames past it, most of them those
// of a chain of bombs, lasers and sparks through hundreds of bricks). The shipped boards (14 x 10)
// are the baseline; the chained mix (plain bricks, bombs, both lasers and target blocks, zig-zag)
// is the worst we know.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Container.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SdlRenderer.h"
#include "game/app/GameApp.h"
#include "game/level/AutoplayBot.h"
#include "game/level/GameManager.h"
#include "game/level/LevelData.h"
#include "game/level/LevelsManager.h"

namespace {

using namespace bw;

// Rows x Cols of cells drawn from one of the mixes, seeded; zig-zag for the chained mix.
enum Mix { Mixed, Bombs, Chained };
LevelData Board(int rows, int cols, Mix mix) {
  LevelData d;
  d.Rows = rows;
  d.Cols = cols;
  d.Moves = 5000;
  d.IsZigZag = mix == Chained;
  std::mt19937 random(7);
  const std::vector<int> codes = mix == Mixed
                                     ? std::vector<int>{10, 11, 12, 13, 14, 15, 21, 22, 23, 24, 61, 62, 63, 20, -10}
                                 : mix == Bombs ? std::vector<int>{24}
                                                : std::vector<int>{10, 24, 61, 62, 63};
  for (int i = 0; i < rows * cols; ++i) d.Board.push_back(codes[random() % codes.size()]);
  return d;
}

void BM_LargeBoardFrame(benchmark::State& state) {
  Log::SetMinLevel(LogLevel::Error);
  std::string save = (std::filesystem::temp_directory_path() / "bw-bench-XXXXXX").string();
  if (!::mkdtemp(save.data())) {
    state.SkipWithError("no temp folder");
    return;
  }
  ManualRealClock realClock;
  GameAppOptions options;
  options.SaveDir = save;
  options.StartScene = "Game";
  options.RealClock = &realClock;
  {
    GameApp app(std::move(options));
    auto renderer = SdlRenderer::CreateOffscreen(app.GetScreen(), app.Data());
    if (!renderer) {
      state.SkipWithError("no offscreen renderer");
      return;
    }
    Engine& engine = app.GetEngine();
    Container& level = engine.CurrentScene().Services();
    level.Resolve<LevelsManager>().PresetLevel(
        Board(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<Mix>(state.range(2))));
    engine.CreateObject("Bot").AddInjectedComponent<AutoplayBot>(engine.CurrentScene().Services());
    // Past the appear animations and into play.
    for (int i = 0; i < 2000 && level.Resolve<GameManager>().CurrentGameState.Value() != GameState::Playing; ++i)
      engine.Frame(1.0f / 60.0f);
    for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60.0f);
    std::vector<double> frames;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      engine.Frame(1.0f / 60.0f);
      realClock.Advance(1.0f / 60.0f);
      app.Draw(*renderer);
      renderer->Present();
      frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(frames.begin(), frames.end());
    state.counters["p90_ms"] = frames[frames.size() * 9 / 10];
    state.counters["over_16ms"] =
        static_cast<double>(std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 16.7; }));
    state.counters["bricks"] = static_cast<double>(level.Resolve<LevelsManager>().BricksInGame.size());
  }
  std::filesystem::remove_all(save);
  Log::SetMinLevel(LogLevel::Info);
}
BENCHMARK(BM_LargeBoardFrame)
    ->ArgNames({"rows", "cols", "mix"})
    ->Args({14, 10, Mixed})
    ->Args({1, 256, Mixed})
    ->Args({256, 8, Mixed})
    ->Args({64, 32, Mixed})
    ->Args({64, 32, Bombs})
    ->Args({64, 32, Chained})
    ->Args({32, 64, Chained})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

}  // namespace
