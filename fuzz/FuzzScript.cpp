// Headless scripts: every line read and checked by the runner with all its commands (the level's,
// the adverts', ...), as a script is before anything runs.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "FuzzTarget.h"
#include "game/ads/AdsCommands.h"
#include "game/app/GameApp.h"
#include "game/app/ScriptRunner.h"
#include "game/level/LevelCommands.h"

namespace {

// The run's save folder: its own (runs of several builds may share the machine), removed at exit.
struct SaveFolder {
  std::filesystem::path Path;
  SaveFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bw-fuzz-script-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    Path = pattern;
  }
  ~SaveFolder() {
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
};

struct Runner {
  std::ostringstream out;
  std::unique_ptr<bw::GameApp> app;
  std::unique_ptr<bw::ScriptRunner> runner;
  explicit Runner(const std::filesystem::path& save) {
    bw::GameAppOptions options;
    options.SaveDir = save;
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
  // One game for the whole run. It closes at exit before its folder goes: nothing of it still
  // writes there while the folder is removed.
  static struct {
    SaveFolder Save;
    Runner Game{Save.Path};
  } run;
  (void)run.Game.runner->Check(bw::fuzz::Text(data, size), "fuzz.script");
  return 0;
}
