#include "app/HeadlessShell.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "engine/Log.h"
#include "game/ads/AdsCommands.h"
#include "game/app/GameApp.h"
#include "game/app/ScriptRunner.h"
#include "game/level/LevelCommands.h"
#include "game/live/LiveCommands.h"
#include "game/offers/OfferCommands.h"
#include "game/store/StoreCommands.h"
#include "game/tasks/TasksCommands.h"
#include "platform/http/IHttpClient.h"

namespace bw {

bool ReadScriptFile(const std::string& path, std::string& text) {
  // A script is a short text file: a folder or a device is refused rather than read as nothing
  // or for ever.
  constexpr std::uintmax_t MaxScriptBytes = 4u << 20;
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (status.type() != std::filesystem::file_type::regular) {
    std::fprintf(stderr, "brickwork: the script %s is %s\n", path.c_str(),
                 status.type() == std::filesystem::file_type::not_found   ? "not there"
                 : status.type() == std::filesystem::file_type::directory ? "a folder, not a file"
                                                                          : "not a regular file");
    return false;
  }
  if (std::filesystem::file_size(path, ec) > MaxScriptBytes) {
    std::fprintf(stderr, "brickwork: the script %s is larger than 4 MiB\n", path.c_str());
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "brickwork: cannot read the script %s\n", path.c_str());
    return false;
  }
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

int RunHeadless(const CommandLine& options) {
  std::string script;
  if (!options.Script.empty() && !ReadScriptFile(options.Script, script)) return 2;

  // Real time follows the frames, so a script replays the same way however fast it runs
  // (the advert spacing counts real seconds).
  ManualRealClock realClock;
  GameAppOptions appOptions = ToGameAppOptions(options);
  appOptions.RealClock = &realClock;
  GameApp app(std::move(appOptions));
  Engine& engine = app.GetEngine();
  // While a request is out, a frame also takes its time in real time, as on a device: the
  // network then answers within the frames it would have there (the remote configuration
  // before the loading bar ends, an offer's pictures on the map).
  IHttpClient& http = app.Http();
  engine.SetAfterFrame([&realClock, &http](float dt) {
    realClock.Advance(dt);
    if (http.InFlight() > 0) std::this_thread::sleep_for(std::chrono::duration<float>(dt));
  });
  if (options.Script.empty()) {
    const long frames = std::max(1L, std::lround(options.Seconds / options.FrameDt));
    for (long i = 0; i < frames && !engine.QuitRequested(); ++i) engine.Frame(options.FrameDt);
    Log::Info("Headless run ended after {} frames ({:.2f} s of game time) in scene '{}'.", engine.Time().FrameCount,
              engine.Time().Time, engine.CurrentScene().Name());
    return 0;
  }

  ScriptRunner runner(app, options.FrameDt, std::cout);
  RegisterLevelScriptCommands(runner, app, std::cout);  // autoplay, dump level
  RegisterAdsScriptCommands(runner, app, std::cout);    // ads, dump ads
  RegisterStoreScriptCommands(runner, app, std::cout);  // iap, dump store
  RegisterLiveScriptCommands(runner, app, std::cout);   // dump config, dump analytics
  RegisterTasksScriptCommands(runner, app, std::cout);  // dump tasks
  RegisterOfferScriptCommands(runner, app, std::cout);  // dump offers
  const ScriptRunner::Result result = runner.Run(script, options.Script);
  std::cout.flush();
  if (result.ExitCode != 0) std::fprintf(stderr, "brickwork: %s\n", result.Message.c_str());
  return result.ExitCode;
}

}  // namespace bw
