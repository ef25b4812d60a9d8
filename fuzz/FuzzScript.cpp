// Headless scripts: every line read and checked by the runner with all its commands (the level's,
// the adverts', ...), as a script is before anything runs.

#include <memory>
#include <sstream>

#include "FuzzTarget.h"
#include "game/ads/AdsCommands.h"
#include "game/app/GameApp.h"
#include "game/app/ScriptRunner.h"
#include "game/level/LevelCommands.h"

namespace {

struct Runner {
  std::ostringstream out;
  std::unique_ptr<bw::GameApp> app;
  std::unique_ptr<bw::ScriptRunner> runner;
  Runner() {
    bw::GameAppOptions options;
    options.SaveDir = std::filesystem::temp_directory_path() / "bw-fuzz-script-save";
    options.StartScene = "gallery";
    options.Online = false;
    app = std::make_unique<bw::GameApp>(std::move(options));
    runner = std::make_unique<bw::ScriptRunner>(*app, 1.0f / 60.0f, out);
    bw::RegisterLevelScriptCommands(*runner, *app, out);
    bw::RegisterAdsScriptCommands(*runner, *app, out);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bw::fuzz::Quiet();
  static Runner* runner = new Runner();  // one game for the whole run
  (void)runner->runner->Check(bw::fuzz::Text(data, size), "fuzz.script");
  return 0;
}
