/*
 * Turns the argument lists of two subcommands into option structs, hands these to LevelCommands,
 * and prints JSON on stdout and errors on stderr. Both commands take the same path: parse with
 * CLI11, insist on a level number or a file, resolve that choice into the options, then do the
 * work. The board command gets its JSON from one call. The sim command gives SimPool two
 * callbacks, one that makes the options of a run and one that takes its result. No state is kept
 * between calls.
 */
#include "app/LevelTools.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/Resources.h"
#include "game/app/CliChecks.h"
#include "game/level/LevelCommands.h"
#include "game/level/LevelData.h"
#include "game/level/SimPool.h"

namespace bw {
namespace {

// 1..5 decimal digits and nothing else (a screen size).
bool ParseDigits(const std::string& text, int* out) {
  // Five digits keep the value at 99999 or below, so the sum cannot overflow an int. *out is
  // written only on success: "1080" builds up as 1, 10, 108, 1080, while "-5" or "10a" leaves it
  // untouched.
  if (text.empty() || text.size() > 5) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *out = v;
  return true;
}

// CLI11 wants a program name first, or the arguments reversed; ours start right after the
// subcommand.
std::vector<std::string> ReversedArgs(int argc, char** argv) {
  // The strings are copied, so argv itself keeps its order: --level 5 becomes 5, --level here, and
  // CLI11 takes arguments from the back.
  std::vector<std::string> args(argv, argv + argc);
  std::reverse(args.begin(), args.end());
  return args;
}

}  // namespace

int RunBoardCommand(int argc, char** argv) {
  CLI::App app{"brickwork board: the board of a level on a screen, as JSON"};
  int level = 0;
  std::string file, screen = "1080x1920", dataDir;
  LevelCommands::BoardOptions options;
  auto* levelOpt = app.add_option("--level", level, "Level number")->check(CLI::Range(1, 1000000));
  auto* fileOpt = app.add_option("--level-file", file, "A level file anywhere on disk");
  // Giving both options is a parse error, so the code after the parse never has to choose between
  // a number and a file.
  levelOpt->excludes(fileOpt);
  app.add_option("--screen", screen, "Device screen in pixels, WxH");
  app.add_option("--dpi", options.Dpi, "Device screen density")->check(CLI::Range(50, 2000));
  app.add_option("--ortho", options.Ortho, "Camera half-height, world units")->check(FiniteRange(0.5, 100.0));
  app.add_option("--data-dir", dataDir, "Folder of the game's data files");
  try {
    app.parse(ReversedArgs(argc, argv));
  } catch (const CLI::ParseError& e) {
    // A request for help arrives as a ParseError too. app.exit prints the help or the message and
    // returns 0 for help; CLI11's various error codes all become 1.
    return app.exit(e) == 0 ? 0 : 1;
  }
  // The range check on --level starts at 1, so a level of 0 can only mean that the option was not
  // given.
  if (level == 0 && file.empty()) {
    std::fprintf(stderr, "brickwork board: give --level N or --level-file FILE\n");
    return 1;
  }
  // The split is at the first 'x', and ParseDigits refuses whatever does not fit: "1080x1920x2"
  // leaves "1920x2" as the height, and "x1920" an empty width. The npos test has to come first, as
  // the substr calls rely on a real position.
  const auto x = screen.find('x');
  if (x == std::string::npos || !ParseDigits(screen.substr(0, x), &options.ScreenWidth) ||
      !ParseDigits(screen.substr(x + 1), &options.ScreenHeight) || options.ScreenWidth < 16 ||
      options.ScreenHeight < 16) {
    std::fprintf(stderr, "brickwork board: --screen takes WxH, for example 1080x1920 (got '%s')\n", screen.c_str());
    return 1;
  }
  // Without --data-dir the default that BoardOptions starts with stays in force.
  if (!dataDir.empty()) options.DataDir = dataDir;
  std::string error;
  if (!LevelCommands::ResolveLevelChoice(level, file, &options.Level, &options.Data, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  auto json = LevelCommands::BoardJson(options, &error);
  if (!json) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::printf("%s\n", json->c_str());
  return 0;
}

int RunSimCommand(int argc, char** argv) {
  CLI::App app{"brickwork sim: the autoplay bot plays a level, one JSON line per run"};
  int level = 0, runs = 1, workers = 0;
  std::uint64_t seed = 1;
  float maxSeconds = 900.0f;
  std::string file, dataDir;
  auto* levelOpt = app.add_option("--level", level, "Level number")->check(CLI::Range(1, 1000000));
  auto* fileOpt = app.add_option("--level-file", file, "A level file anywhere on disk");
  levelOpt->excludes(fileOpt);
  app.add_option("--runs", runs, "Runs, with seeds S, S+1, ...")->check(CLI::Range(1, 100000));
  app.add_option("--seed", seed, "Seed of the first run");
  app.add_option("--max-seconds", maxSeconds, "Game seconds (and wall-clock seconds) before a run is a Timeout")
      ->check(FiniteRange(1.0, 1.0e6));
  app.add_option("--data-dir", dataDir, "Folder of the game's data files");
  app.add_option("--workers", workers, "Runs played at once, each in a process of its own (default: one per core)")
      ->check(CLI::Range(1, 256));
  try {
    app.parse(ReversedArgs(argc, argv));
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 1;
  }
  // As in the board command, 0 stands for "no --level".
  if (level == 0 && file.empty()) {
    std::fprintf(stderr, "brickwork sim: give --level N or --level-file FILE\n");
    return 1;
  }
  LevelCommands::SimOptions options;
  options.MaxSeconds = maxSeconds;
  if (!dataDir.empty()) options.DataDir = dataDir;
  std::string error;
  if (!LevelCommands::ResolveLevelChoice(level, file, &options.Level, &options.Data, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // Data can still be empty after a successful choice. Loading it into options here means that the
  // copy made for each run below already carries it.
  if (!options.Data) {
    // Checked once up front, so a bad file is one line and not one per run.
    const Resources resources(Resources::FindDataRoot(options.DataDir));
    options.Data = LevelData::Read(resources, options.Level, &error);
    if (!options.Data) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  // Runs are played on every core at once; the lines come out in seed order all the same.
  bool failed = false;
  // Zero workers means the option was absent, since its range starts at 1; the pool then picks a
  // number from the count of runs.
  SimPool::Run(
      static_cast<std::size_t>(runs), workers > 0 ? workers : SimPool::DefaultWorkers(static_cast<std::size_t>(runs)),
      [&](std::size_t i) {
        // Each run gets its own copy of the options, differing only in the seed: --seed 7 --runs 3
        // gives indexes 0, 1, 2 the seeds 7, 8, 9.
        LevelCommands::SimOptions run = options;
        run.Seed = seed + static_cast<std::uint64_t>(i);
        return run;
      },
      [&](std::size_t, const LevelCommands::SimResult& result) {
        // An Error goes to stderr, never among the JSON lines, and sets the flag that makes the
        // exit code 1 once Run returns. Other outcomes are printed as results and leave the exit
        // code at 0.
        if (result.Result == LevelCommands::Outcome::Error) {
          std::fprintf(stderr, "%s\n", result.Error.c_str());
          failed = true;
          return false;
        }
        std::printf("%s\n", LevelCommands::SimResultJson(result).c_str());
        // Output to a pipe or file is block buffered, so without the flush a reader would not see
        // a run's line when it is done.
        std::fflush(stdout);
        return true;
      });
  if (failed) return 1;
  return 0;
}

}  // namespace bw
