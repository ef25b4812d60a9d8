// The level played headless by the autoplay bot on a full 14 x 10 board (metal, bombs and
// plain bricks): how many seconds of game time a wall-clock second plays, beside a bare Box2D
// loop of the same board (the ceiling: docs/performance.md compares the two), and one frame of
// it (one physics step with every level rule: the ball's governor, the paddle, contacts into
// the level controller and the bricks, the bot). Budget: 20 µs a step.

#include <benchmark/benchmark.h>

#include <box2d/box2d.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PhysicsLayers.h"
#include "engine/PhysicsWorld.h"
#include "game/level/AutoplayBot.h"
#include "game/level/BallFactory.h"
#include "game/level/BallScript.h"
#include "game/level/GameManager.h"
#include "game/level/LevelCommands.h"
#include "game/level/LevelData.h"
#include "game/level/LevelHarness.h"
#include "game/level/LevelsManager.h"
#include "game/level/SimPool.h"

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
  double gameSeconds = 0.0, gameplay = 0.0;
  for (auto _ : state) {
    const auto result = LevelCommands::Simulate(options);
    gameSeconds += result.GameSeconds;
    gameplay += result.TimeGameplay;
    ++options.Seed;
    benchmark::DoNotOptimize(result.Score);
  }
  state.counters["game_s_per_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  // Only the time the ball is in play (the sim's timeGameplay), as the physics loop below counts.
  state.counters["gameplay_s_per_s"] = benchmark::Counter(gameplay, benchmark::Counter::kIsRate);
  Log::SetMinLevel(LogLevel::Info);
}
BENCHMARK(BM_SimGameSecondsPerSecond)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// `brickwork sim --runs 5` as a designer runs it: the five runs at once, one process each on as
// many cores as there are (up to five), game seconds per wall-clock second over the batch.
void BM_SimFiveRunsAtOnceGameSecondsPerSecond(benchmark::State& state) {
  Log::SetMinLevel(LogLevel::Error);
  std::vector<LevelCommands::SimOptions> jobs(5);
  std::uint64_t seed = 1;
  for (auto& job : jobs) {
    job.Data = FullBoard();
    job.Level = 1;
    job.MaxSeconds = 120.0f;
  }
  double gameplay = 0.0;
  for (auto _ : state) {
    for (auto& job : jobs) job.Seed = seed++;
    for (const auto& result : SimPool::RunAll(jobs, SimPool::DefaultWorkers(jobs.size())))
      gameplay += result.TimeGameplay;
  }
  state.counters["gameplay_s_per_s"] = benchmark::Counter(gameplay, benchmark::Counter::kIsRate);
  state.counters["workers"] = SimPool::DefaultWorkers(jobs.size());
  Log::SetMinLevel(LogLevel::Info);
}
BENCHMARK(BM_SimFiveRunsAtOnceGameSecondsPerSecond)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The same board with nothing but Box2D, the ceiling the simulation is measured against: the
// blocks where the level lays them out (its board dump), the walls and the ceiling, a paddle
// that follows the ball, and one bullet ball of the game's size and weight kept at the game's
// speed, stepped at 50 Hz as the game steps until the board is clear or 120 s pass. A block
// goes at its first touch; a ball below the paddle starts again from the middle.
void BM_BarePhysicsGameSecondsPerSecond(benchmark::State& state) {
  std::string error;
  LevelCommands::BoardOptions board;
  board.Data = FullBoard();
  const auto text = LevelCommands::BoardJson(board, &error);
  if (!text) {
    state.SkipWithError(error.c_str());
    return;
  }
  const nlohmann::json layout = nlohmann::json::parse(*text);
  const float width = -2.0f * layout["startX"].get<float>();
  const float cellW = layout["cellWidth"], cellH = layout["cellHeight"], top = layout["startY"];
  struct Touched : b2ContactListener {
    std::vector<b2Body*> Blocks;
    void BeginContact(b2Contact* c) override {
      for (b2Fixture* f : {c->GetFixtureA(), c->GetFixtureB()})
        if (f->GetBody()->GetUserData().pointer == 1 &&
            std::find(Blocks.begin(), Blocks.end(), f->GetBody()) == Blocks.end())
          Blocks.push_back(f->GetBody());
    }
  };
  double gameSeconds = 0.0;
  for (auto _ : state) {
    b2World world(b2Vec2(0.0f, 0.0f));
    Touched touched;
    world.SetContactListener(&touched);
    auto box = [&](float x, float y, float hw, float hh, b2BodyType type, std::uintptr_t tag) {
      b2BodyDef def;
      def.type = type;
      def.position.Set(x, y);
      def.userData.pointer = tag;
      b2Body* body = world.CreateBody(&def);
      b2PolygonShape shape;
      shape.SetAsBox(hw, hh);
      b2FixtureDef fixture;
      fixture.shape = &shape;
      fixture.friction = 0.0f;
      fixture.restitution = 1.0f;
      body->CreateFixture(&fixture);
      return body;
    };
    int blocks = 0;
    for (const auto& b : layout["blocks"]) {
      box(b["x"], b["y"], cellW * 0.5f, cellH * 0.5f, b2_staticBody, 1);
      ++blocks;
    }
    box(-width * 0.5f - 0.25f, 0.0f, 0.25f, 6.0f, b2_staticBody, 0);
    box(width * 0.5f + 0.25f, 0.0f, 0.25f, 6.0f, b2_staticBody, 0);
    box(0.0f, top + 0.25f, width, 0.25f, b2_staticBody, 0);
    b2Body* paddle = box(0.0f, -4.2f, 0.6f, 0.05f, b2_kinematicBody, 0);
    b2BodyDef ballDef;
    ballDef.type = b2_dynamicBody;
    ballDef.bullet = true;
    ballDef.fixedRotation = true;
    ballDef.position.Set(0.0f, -4.0f);
    b2Body* ball = world.CreateBody(&ballDef);
    b2CircleShape circle;
    circle.m_radius = BallFactory::Radius;
    b2FixtureDef ballFixture;
    ballFixture.shape = &circle;
    ballFixture.density = 1.0f;  // a body without mass passes through everything
    ballFixture.friction = 0.0f;
    ballFixture.restitution = 1.0f;
    ballFixture.restitutionThreshold = 0.1f;
    ball->CreateFixture(&ballFixture);
    ball->SetLinearVelocity(b2Vec2(1.5f, 4.2f));
    const float dt = 0.02f, speed = BallScript::DefaultSpeed;
    double t = 0.0;
    for (; t < 120.0 && blocks > 0; t += dt) {
      const b2Vec2 at = ball->GetPosition();
      const float x =
          std::clamp(at.x + 0.2f * std::sin(static_cast<float>(t)), -width * 0.5f + 0.6f, width * 0.5f - 0.6f);
      paddle->SetTransform(b2Vec2(x, -4.2f), 0.0f);
      world.Step(dt, 8, 3);
      for (b2Body* b : touched.Blocks) world.DestroyBody(b);
      blocks -= static_cast<int>(touched.Blocks.size());
      touched.Blocks.clear();
      b2Vec2 v = ball->GetLinearVelocity();
      if (const float n = v.Length(); n > 1e-4f) {
        v *= speed / n;
        if (std::fabs(v.y) < BallScript::MinRedrawVy)
          v.y = v.y < 0.0f ? -BallScript::MinRedrawVy : BallScript::MinRedrawVy;
        ball->SetLinearVelocity(v);
      }
      if (ball->GetPosition().y < -5.5f) ball->SetTransform(b2Vec2(0.0f, 0.0f), 0.0f);
    }
    gameSeconds += t;
    benchmark::DoNotOptimize(blocks);
  }
  state.counters["game_s_per_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BarePhysicsGameSecondsPerSecond)->Unit(benchmark::kMillisecond);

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

// The bot's aim over the full board in play: 21 shots of three rays from the paddle's line, as
// it traces them each time the ball's way down changes, through the physics world's grid of
// shapes (grid:1) or Box2D's tree (grid:0); a step between two aims moves the ball and the
// paddle, so each aim finds the world changed.
void BM_FullBoardAimRays(benchmark::State& state) {
  Log::SetMinLevel(LogLevel::Error);
  PlayingLevel level;
  PhysicsWorld& physics = level.GetEngine().Physics();
  physics.SetRayGrid(state.range(0) != 0);
  const std::uint32_t mask = ~PhysicsLayers::Bit(physics.LayerFromName(BallFactory::LayerName));
  int hits = 0;
  for (auto _ : state) {
    state.PauseTiming();
    level.GetEngine().Frame(0.02f);
    if (!level.StillFull()) level.Restart();
    state.ResumeTiming();
    for (int i = 0; i < 21; ++i) {
      const float a = -1.14f + 2.28f * static_cast<float>(i) / 20.0f;
      const Vec2 d{std::sin(a), std::cos(a)};
      for (const float side : {0.0f, 0.11f, -0.11f})
        hits += physics.Raycast(Vec2{0.3f + side * d.y, -3.9f - side * d.x}, d, 20.0f, mask).has_value();
    }
  }
  benchmark::DoNotOptimize(hits);
  physics.SetRayGrid(true);
  Log::SetMinLevel(LogLevel::Info);
}
BENCHMARK(BM_FullBoardAimRays)->ArgName("grid")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
