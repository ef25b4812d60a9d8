// The cost of a frame of the game's shell: one empty headless frame, and drawing the widget
// gallery offscreen at phone resolution with the software renderer.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "engine/render/SdlRenderer.h"
#include "engine/render/TextureCache.h"
#include "game/app/GameApp.h"

namespace {

std::filesystem::path BenchSaveDir() {
  auto dir = std::filesystem::temp_directory_path() / ("bw-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

void BM_HeadlessEmptyFrame(benchmark::State& state) {
  bw::GameAppOptions o;
  o.SaveDir = BenchSaveDir();
  bw::GameApp app(std::move(o));
  for (auto _ : state) app.GetEngine().Frame(1.0f / 60.0f);
}
BENCHMARK(BM_HeadlessEmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_GalleryFrameOffscreen(benchmark::State& state) {
  bw::GameAppOptions o;
  o.SaveDir = BenchSaveDir();
  o.StartScene = "gallery";
  bw::GameApp app(std::move(o));
  auto renderer = bw::SdlRenderer::CreateOffscreen(app.GetScreen(), app.Data());
  app.GetEngine().Frame(1.0f / 60.0f);
  app.Draw(*renderer);  // first frame rasterises the art
  const auto before = renderer->Textures().Rasterisations();
  for (auto _ : state) {
    app.GetEngine().Frame(1.0f / 60.0f);
    app.Draw(*renderer);
  }
  state.counters["rasterised"] = static_cast<double>(renderer->Textures().Rasterisations() - before);
}
BENCHMARK(BM_GalleryFrameOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace
