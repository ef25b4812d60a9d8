#include "app/CommandLine.h"

#include "game/app/CliChecks.h"
#include "game/app/GameApp.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <regex>

namespace bw {
namespace {
bool ParseSize(const std::string& text, int& w, int& h) {
  static const std::regex pattern(R"((\d{2,5})x(\d{2,5}))");
  std::smatch m;
  if (!std::regex_match(text, m, pattern)) return false;
  w = std::stoi(m[1]);
  h = std::stoi(m[2]);
  return w > 0 && h > 0;
}
}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& out) {
  CLI::App app{"Brickwork: bounce the ball, break the bricks."};
  std::string screen = "1080x1920";
  std::string window = "540x960";
  app.add_flag("--headless", out.Headless, "Run without a window or audio device");
  app.add_option("--save-dir", out.SaveDir, "Folder of the player's saved data");
  app.add_option("--data-dir", out.DataDir, "Folder of the game's data files");
  app.add_option("--seed", out.Seed, "Seed of the random numbers");
  app.add_option("--frame-dt", out.FrameDt, "Headless: seconds of game time per frame")->check(FiniteRange(0.001, 1.0));
  app.add_option("--seconds", out.Seconds, "Headless: seconds of game time to run")->check(FiniteRange(0.0, 86400.0));
  app.add_option("--script", out.Script, "Run this script (one command per line); in a window it plays in real time");
  app.add_option("--scene", out.Scene, "Start in this scene, e.g. Game or gallery");
  app.add_flag("--first-frame-exit", out.FirstFrameExit,
               "Window: print the milliseconds from launch to the first shown frame, then quit");
  app.add_flag("--offline", out.Offline, "Play as if the device had no internet connection");
  app.add_option("--screen", screen, "Device screen in pixels, WxH");
  app.add_option("--dpi", out.Dpi, "Device screen density")->check(CLI::Range(72, 1000));
  app.add_option("--window", window, "Window size in pixels, WxH");
  app.add_option("--ads", out.Ads, "House adverts: fill|nofill (do they load), complete|close-early (how a video ends)")
      ->check(CLI::IsMember({"fill", "nofill", "complete", "close-early"}));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  if (app.count("--save-dir") > 0 && out.SaveDir.empty()) {
    std::fprintf(stderr, "brickwork: --save-dir needs a folder (got an empty path)\n");
    return 2;
  }
  if (!ParseSize(screen, out.ScreenWidth, out.ScreenHeight)) {
    std::fprintf(stderr, "brickwork: --screen takes WxH, for example 1080x1920 (got '%s')\n", screen.c_str());
    return 2;
  }
  if (!ParseSize(window, out.WindowWidth, out.WindowHeight)) {
    std::fprintf(stderr, "brickwork: --window takes WxH, for example 540x960 (got '%s')\n", window.c_str());
    return 2;
  }
  return std::nullopt;
}

GameAppOptions ToGameAppOptions(const CommandLine& options) {
  GameAppOptions o;
  o.SaveDir = options.SaveDir;
  if (!options.DataDir.empty()) o.DataDir = options.DataDir;
  o.Seed = options.Seed;
  o.DeviceScreen = Screen{options.ScreenWidth, options.ScreenHeight, options.Dpi};
  if (!options.Scene.empty()) o.StartScene = options.Scene;
  if (options.Offline) o.Online = false;
  if (!options.Headless) o.Ads = AdScript{};  // the window: adverts load and videos pay, unless told
  for (const std::string& word : options.Ads) o.Ads.Apply(word);
  return o;
}

}  // namespace bw
