// The level played headless by the autoplay bot on a full 14 x 10 board (metal, bombs and
// plain bricks): how many seconds of game time a wall-clock second plays (target 3,000), and
// one frame of it (one physics step with every level rule: the ball's governor, the paddle,
// contacts into the level controller and the bricks, the bot). Budget: 20 µs a step.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/level/AutoplayBot.h"
#include "game/level/GameManager.h"
#include "game/level/LevelCommands.h"
#include "game/level/LevelData.h"
#include "game/level/LevelHarness.h"
#include "game/level/LevelsManager.h"

namespace {

using namespace bw;

// 14 rows of 10: gold, silver and bronze on top, bombs among the colours, plenty of moves.
LevelData FullBoard() {
  LevelData d;
  d.Rows = 14;
  d.Cols = 10;
  d.Moves = 5000;
  const int rowCodes[14] = {23, 22, 21, 14, 15, 11, 10, 13, 12, 14, 15, 11, 10, 13};
  for (int r = 0; r < 14; ++r)
    for (int c = 0; c < 10; ++c) d.Board.push_back((r == 5 || r == 9) && (c == 2 || c == 7) ? 24 : rowCodes[r]);
  return d;
}

void BM_SimGameSecondsPerSecond(benchmark::State& state) {
  Log::SetMinLevel(LogLevel::Error);
  LevelCommands::SimOptions options;
  options.Data = FullBoard();
  options.Level = 1;
  options.MaxSeconds = 120.0f;
  double gameSeconds = 0.0;
  for (auto _ : state) {
    const auto result = LevelCommands::Simulate(options);
    gameSeconds += result.GameSeconds;
    ++options.Seed;
    benchmark::DoNotOptimize(result.Score);
  }
  state.counters["game_s_per_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  Log::SetMinLevel(LogLevel::Info);
}
BENCHMARK(BM_SimGameSecondsPerSecond)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A level in play on the full board; rebuilt when it ends or has thinned out.
class PlayingLevel {
 public:
  PlayingLevel() {
    LevelHarnessOptions o;
    o.GrowBricks = true;  // as in the game
    _level = std::make_unique<LevelHarness>(o);
    Restart();
  }

  void Restart() {
    _level->Load(FullBoard());
    Engine& engine = _level->GetEngine();
    engine.CreateObject("Bot").AddInjectedComponent<AutoplayBot>(_level->Services());
    // Past the appear animations and into play.
    for (int i = 0; i < 200 && _level->Game()->CurrentGameState.Value() != GameState::Playing; ++i) engine.Frame(0.02f);
  }
  bool StillFull() const {
    const GameManager* gm = _level->Game();
    return gm && gm->CurrentGameState.Value() == GameState::Playing && gm->bricksNumber > 100;
  }
  Engine& GetEngine() { return _level->GetEngine(); }

 private:
  std::unique_ptr<LevelHarness> _level;
};

void BM_FullBoardStep(benchmark::State& state) {
  Log::SetMinLevel(LogLevel::Error);
  PlayingLevel level;
  for (auto _ : state) {
    level.GetEngine().Frame(0.02f);  // exactly one physics step
    if (!level.StillFull()) {
      state.PauseTiming();
      level.Restart();
      state.ResumeTiming();
    }
  }
  Log::SetMinLevel(LogLevel::Info);
}
BENCHMARK(BM_FullBoardStep)->Unit(benchmark::kMicrosecond);

}  // namespace
