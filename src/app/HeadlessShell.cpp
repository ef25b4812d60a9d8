#include "app/HeadlessShell.h"

#include <cmath>

#include "engine/Log.h"
#include "game/app/GameApp.h"

namespace bw {

int RunHeadless(const CommandLine& options) {
  GameAppOptions appOptions;
  appOptions.SaveDir = options.SaveDir;
  if (!options.DataDir.empty()) appOptions.DataDir = options.DataDir;
  appOptions.Seed = options.Seed;
  GameApp app(appOptions);
  Engine& engine = app.GetEngine();

  const long frames = std::max(1L, std::lround(options.Seconds / options.FrameDt));
  for (long i = 0; i < frames && !engine.QuitRequested(); ++i) engine.Frame(options.FrameDt);
  Log::Info("Headless run ended after {} frames ({:.2f} s of game time) in scene '{}'.", engine.Time().FrameCount,
            engine.Time().Time, engine.CurrentScene().Name());
  return 0;
}

}  // namespace bw
