// One offscreen frame of a level at phone size (1080 x 1920) with SDL's software renderer:
// 140 bricks, the ball, 50 particles and 20 static labels. Textures and text are cached, so
// this is the steady per-frame cost of drawing.

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ParticleBurst.h"
#include "engine/Resources.h"
#include "engine/SpriteRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextureCache.h"

namespace {

void BM_RenderLevelFrame(benchmark::State& state) {
  const bw::Screen screen{1080, 1920, 400};
  bw::Resources data(bw::Resources::FindDataRoot());
  auto renderer = bw::SdlRenderer::CreateOffscreen(screen, data);
  if (!renderer) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  bw::Camera camera(screen, 5.0f);  // 192 px per world unit
  bw::RenderWorld world;
  bw::Engine engine;
  engine.ProjectContainer().BindInstance<bw::RenderWorld>(world);

  for (int row = 0; row < 14; ++row)
    for (int col = 0; col < 10; ++col) {
      bw::GameObject& brick = engine.CreateObject("brick");
      brick.SetPosition({-2.475f + 0.55f * static_cast<float>(col), 4.0f - 0.3f * static_cast<float>(row)});
      brick.AddComponent<bw::SpriteRenderer>("art/world/brick_blue.svg", bw::Vec2{0.52f, 0.26f});
    }
  bw::GameObject& ball = engine.CreateObject("ball");
  ball.SetPosition({0.3f, -2.5f});
  ball.AddComponent<bw::SpriteRenderer>("art/world/ball.svg", bw::Vec2{0.22f, 0.22f}).SetSortingOrder(5);
  bw::GameObject& sparks = engine.CreateObject("sparks");
  sparks.SetPosition({0.0f, 1.0f});
  auto& burst = sparks.AddComponent<bw::ParticleBurst>();
  burst.Emit(50, bw::Color{0.24f, 0.55f, 0.94f, 1.0f}, 0.5f, 3.0f, 100.0f, 0.08f, 0.0f);
  for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60.0f);  // the burst spreads out

  bw::TextStyle label;
  label.SizePx = 44;
  label.OutlinePx = 3;
  label.Outline = bw::Color{0.08f, 0.07f, 0.23f, 1.0f};
  std::vector<std::string> texts;
  for (int i = 0; i < 20; ++i) texts.push_back(i == 0 ? "Level 12" : fmt::format("Score {},{:03}", i, i * 37 % 1000));

  auto frame = [&] {
    renderer->Clear(bw::Color{0.118f, 0.102f, 0.31f, 1.0f});
    world.DrawWorld(*renderer, camera);
    for (int i = 0; i < 20; ++i)
      renderer->DrawText(
          texts[static_cast<std::size_t>(i)],
          bw::RectF{static_cast<float>(40 + (i % 2) * 520), static_cast<float>(1300 + (i / 2) * 60), 500, 60}, label);
    renderer->Present();
  };
  frame();  // rasterises the sprites and renders the labels once
  frame();
  for (auto _ : state) frame();
  state.counters["textures"] = static_cast<double>(renderer->Textures().Count());
}
BENCHMARK(BM_RenderLevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
