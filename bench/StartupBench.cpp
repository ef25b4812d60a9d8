// Start-up and idle costs inside the process: making the game and drawing its first frame
// (the logo) offscreen at the window's size, and one idle frame that the window skips drawing
// (the frame plus the digest of its drawing calls). scripts/measure.sh measures the whole
// window run.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "engine/render/FrameDigest.h"
#include "engine/render/SdlRenderer.h"
#include "game/app/GameApp.h"

namespace {

std::filesystem::path FreshSaveDir() {
  static int s_count = 0;
  auto dir = std::filesystem::temp_directory_path() /
             ("bw-bench-start-" + std::to_string(::getpid()) + "-" + std::to_string(s_count++));
  std::filesystem::remove_all(dir);
  return dir;
}

bw::GameAppOptions WindowSized(std::string scene, std::filesystem::path save) {
  bw::GameAppOptions o;
  o.SaveDir = std::move(save);
  o.StartScene = std::move(scene);
  o.DeviceScreen = bw::Screen{540, 960, 200};
  o.Online = true;
  return o;
}

// A launch up to the first drawn frame, without the window and its libraries: a new player
// (the save folder is made) and a returning one (it exists).
void BM_LaunchToFirstFrameOffscreen(benchmark::State& state) {
  const bool returning = state.range(0) != 0;
  const auto kept = FreshSaveDir();
  for (auto _ : state) {
    const auto save = returning ? kept : FreshSaveDir();
    {
      bw::GameApp app(WindowSized("Start", save));
      auto renderer = bw::SdlRenderer::CreateOffscreen(app.GetScreen(), app.Data());
      app.GetEngine().Frame(1.0f / 60.0f);
      app.Draw(*renderer);
      benchmark::DoNotOptimize(renderer.get());
    }
    if (!returning) {
      state.PauseTiming();
      std::filesystem::remove_all(save);
      state.ResumeTiming();
    }
  }
  std::filesystem::remove_all(kept);
}
BENCHMARK(BM_LaunchToFirstFrameOffscreen)->Arg(0)->Arg(1)->ArgName("returning")->Unit(benchmark::kMillisecond);

// A frame of the map with nothing moving: what an idle screen costs per frame in the window.
void BM_IdleMapFrameWithDigest(benchmark::State& state) {
  const auto save = FreshSaveDir();
  bw::GameApp app(WindowSized("Map", save));
  auto renderer = bw::SdlRenderer::CreateOffscreen(app.GetScreen(), app.Data());
  for (int i = 0; i < 120; ++i) app.GetEngine().Frame(1.0f / 60.0f);  // past the fade-in
  app.Draw(*renderer);
  for (auto _ : state) {
    app.GetEngine().Frame(1.0f / 60.0f);
    bw::FrameDigest digest(*renderer);
    app.Draw(digest);
    benchmark::DoNotOptimize(digest.Value());
  }
  std::filesystem::remove_all(save);
}
BENCHMARK(BM_IdleMapFrameWithDigest)->Unit(benchmark::kMicrosecond);

}  // namespace
