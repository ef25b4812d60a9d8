#pragma once
// One level file, "Levels/Level_<n>.json": board size, move limit, star targets and the cell
// codes row by row (row 0 at the top). Missing keys read as 0 / false / an empty board.
// A file that cannot be played (missing, larger than 4 MiB, not JSON, wrong types, a Board
// shorter than the cells the board reads, a size outside 1..MaxRows x 1..MaxCols or larger than
// MaxCells, moves or targets
// below 0 or past their bounds) is refused with one line that names the file and the problem,
// before anything is built. The size limits are safety bounds only: the game plays a board of
// that size at full frame rate.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace bw {

class Resources;

struct LevelData {
  // Far beyond any designed board (the campaign's are 14 x 10 at most); the game plays a board of
  // this size at full frame rate (bench/LargeBoardBench.cpp), and a single row of 256 is legal.
  static constexpr int MaxRows = 256;
  static constexpr int MaxCols = 256;
  static constexpr int MaxCells = 2048;  // Rows x Cols: the area of 64 x 32
  static constexpr int MaxMoves = 99'999;
  static constexpr int MaxTarget = 1'000'000'000;

  int Rows = 0;
  int Cols = 0;
  int Moves = 0;    // paddle hits allowed
  int Target1 = 0;  // score of the first, second and third star
  int Target2 = 0;
  int Target3 = 0;
  std::vector<int> Board;  // cell codes (BrickType values, negative = fading), row-major
  bool IsZigZag = false;   // odd rows shift half a cell right and drop their last column

  int Cell(int row, int col) const { return Board[static_cast<std::size_t>(row * Cols + col)]; }
  // How many codes the board reads: Rows x Cols, less the last cell when the last row is a
  // shifted zig-zag row (that cell is never read, so a file may leave it out).
  std::size_t CellsRead() const;

  // "Levels/Level_<n>.json" (decimal, no leading zeros).
  static std::string PathFor(int level);
  // The record in `json`; nullopt with *error = "<name>: <problem>" when it cannot be played.
  static std::optional<LevelData> FromJson(const nlohmann::json& json, std::string_view name, std::string* error);
  // The level's file from the game's data.
  static std::optional<LevelData> Read(const Resources& resources, int level, std::string* error);
  // A file anywhere on disk (designers trying a level before it ships).
  static std::optional<LevelData> ReadFile(const std::filesystem::path& file, std::string* error);
};

}  // namespace bw
