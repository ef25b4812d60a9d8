#pragma once
// The executable's options, shared by the window and headless runs.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bw {

struct GameAppOptions;

struct CommandLine {
  bool Headless = false;
  std::string SaveDir;  // empty: the default save folder
  std::string DataDir;  // empty: found next to the executable or in the source tree
  std::uint64_t Seed = 1;
  float FrameDt = 1.0f / 60.0f;  // headless: game seconds per frame
  float Seconds = 0.0f;          // headless without a script: how long to run (0 = one frame)
  std::string Script;            // headless: the script to run
  std::string Scene;             // the scene to start in (empty: the start screen)
  bool FirstFrameExit = false;   // window: print the time from launch to the first shown frame, then quit
  bool Offline = false;          // play as if the device had no internet connection
  int ScreenWidth = 1080;
  int ScreenHeight = 1920;
  int Dpi = 400;
  int WindowWidth = 540;
  int WindowHeight = 960;
  bool WindowSizeGiven = false;  // --window given: it wins over the size remembered from the last run
  // --ads fill|nofill|complete|close-early (several allowed, later words win), over the
  // window's fill + complete or the headless run's nofill + complete.
  std::vector<std::string> Ads;
  std::string Storefront;  // --storefront CC: the store's country; empty = the player's locale
  // Live operations, over data/settings.json: the remote configuration's address and the
  // analytics collector's (https://, or http:// on this machine).
  std::optional<std::string> RemoteConfigUrl;
  std::optional<std::string> AnalyticsUrl;
};

// Parses argv. Returns the exit code to leave with on --help, --version (0) or a usage error (2).
std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& out);

// What --help prints: the usage, every option on one line, the controls, files and environment.
// The man page is made from it.
std::string HelpText();
std::string VersionText();  // "brickwork VERSION\n"

// The game's options for these command-line options (no sound backend: the shell adds one).
GameAppOptions ToGameAppOptions(const CommandLine& options);

}  // namespace bw
