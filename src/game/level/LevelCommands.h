#pragma once
// The level tools behind the executable's `board` and `sim` (their command lines are
// app/LevelTools.h) and the headless scripts' level commands, each run in a LevelHarness.
// Script commands: `autoplay on|off`, `dump level`, `level moves N` (the moves left),
// `level lose` (every ball in play falls into the floor).

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "game/level/GameEnums.h"
#include "game/level/LevelData.h"

namespace bw {

class Engine;
class GameApp;
class ScriptRunner;

// `dump level` writes its JSON line to out (the runner's output stream).
void RegisterLevelScriptCommands(ScriptRunner& runner, GameApp& app, std::ostream& out = std::cout);

class LevelCommands final {
 public:
  enum class Outcome { Won, Lose, Timeout, Error };

  struct SimOptions {
    int Level = 1;                  // the level number played (and saved under)
    std::optional<LevelData> Data;  // empty: the level's file from the game's data
    std::uint64_t Seed = 1;
    float MaxSeconds = 900.0f;  // game seconds before a run counts as Timeout
    // Wall-clock seconds before a run counts as Timeout too (a board that stalls the game must
    // not stall the tool); empty: MaxSeconds.
    std::optional<float> MaxWallSeconds;
    std::optional<std::filesystem::path> DataDir;  // empty: found automatically
    // Played with no one to see it: what only shows is left undone (the same game either way).
    bool Unseen = true;
  };
  struct SimResult {
    int Level = 0;
    std::uint64_t Seed = 0;
    Outcome Result = Outcome::Error;
    FailType Fail = FailType::OutOfMoves;  // meaningful when Result is Lose
    int Score = 0;                         // the level's result: a win's counts the special blocks its sequence blasts
    int Stars = 0;                         // of the level's result (a win), else 0
    int SavedStars = 0;                    // what the win saved under the level's key (stars + 1 there)
    int MovesLeft = 0;
    int BricksLeft = 0;
    float TimeGameplay = 0.0f;
    int PaddleHits = 0;
    int SafeAreaRescues = 0;   // times a ball left the field and was put back
    double GameSeconds = 0.0;  // game time the run took, win sequence included
    bool WallTimeout = false;  // a Timeout that ran out of wall-clock time
    std::string Error;         // set when Result is Error
  };

  static constexpr float SimFrameSeconds = 0.02f;  // one physics step per frame

  // One run of the bot on a fresh in-memory store, headless, frames of SimFrameSeconds.
  static SimResult Simulate(const SimOptions& options);
  static std::string SimResultJson(const SimResult& result);  // one line, no newline
  static const char* OutcomeName(Outcome outcome);

  // The board of a level on a screen, as the `board` command prints it.
  struct BoardOptions {
    int Level = 1;
    std::optional<LevelData> Data;
    int ScreenWidth = 1080, ScreenHeight = 1920, Dpi = 400;
    float Ortho = 5.0f;
    std::optional<std::filesystem::path> DataDir;
  };
  // The JSON text, or nullopt with *error set.
  static std::optional<std::string> BoardJson(const BoardOptions& options, std::string* error);

  // The level being played as one JSON object ({"level": null} outside a level).
  static std::string DumpLevelJson(Engine& engine);

  // The level number in a file name such as ".../Level_12.json", or 0.
  static int LevelNumberFromFileName(const std::filesystem::path& file);
  // A choice of --level N or --level-file FILE: the level number (N when given, else the file
  // name's, else 1) and, for a file, its record read. False with *error set when the file cannot be read.
  static bool ResolveLevelChoice(int level, const std::filesystem::path& file, int* levelOut,
                                 std::optional<LevelData>* data, std::string* error);
};

}  // namespace bw
