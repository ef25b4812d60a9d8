/*
 * Turns level JSON into a checked LevelData record, or into one line of error text. Read and
 * ReadFile differ in where the JSON comes from and how errors name it; both hand it to FromJson,
 * which stops at the first check that fails. The size checks come before the Board is read,
 * because the number of cells it must hold depends on Rows, Cols and IsZigZag.
 */
#include "game/level/LevelData.h"

#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/JsonText.h"
#include "engine/Resources.h"

namespace bw {
namespace {

bool Fail(std::string* error, std::string_view name, std::string_view problem) {
  if (error) *error = fmt::format("{}: {}", name, problem);
  return false;
}

// An optional int key within [low, high]: missing and null read as 0.
bool ReadInt(const nlohmann::json& json, const char* key, int low, int high, int* out, std::string_view name,
             std::string* error) {
  auto it = json.find(key);
  // Leaves *out untouched, so the 0 comes from the field's initializer in LevelData.
  if (it == json.end() || it->is_null()) return true;
  if (!it->is_number_integer())
    return Fail(error, name, fmt::format("\"{}\" must be an integer, not {}", key, DescribeJson(*it)));
  const std::optional<std::int32_t> v = JsonInt(*it, low, high);
  if (!v) return Fail(error, name, fmt::format("\"{}\" is {}, outside {}..{}", key, it->dump(), low, high));
  *out = *v;
  return true;
}

}  // namespace

std::string LevelData::PathFor(int level) { return fmt::format("Levels/Level_{}.json", level); }

std::size_t LevelData::CellsRead() const {
  const std::size_t cells = static_cast<std::size_t>(Rows) * static_cast<std::size_t>(Cols);
  // A shifted last row drops its last cell, which is the board's last.
  const bool lastRowShifted = IsZigZag && Rows >= 2 && (Rows - 1) % 2 == 1;
  // With 5 columns, a zig-zag board of 4 rows ends on odd row 3 and needs 19 cells; one of 3 rows
  // ends on even row 2 and needs all 15.
  return lastRowShifted ? cells - 1 : cells;
}

std::optional<LevelData> LevelData::FromJson(const nlohmann::json& json, std::string_view name, std::string* error) {
  if (!json.is_object()) {
    Fail(error, name, fmt::format("a level must be a JSON object, not {}", json.type_name()));
    return std::nullopt;
  }
  LevelData d;
  // Rows and Cols may be anything from 0 up here, so that 0 or 300 reaches the size check below,
  // whose message gives both dimensions; a negative value is refused at once.
  if (!ReadInt(json, "Rows", 0, std::numeric_limits<int>::max(), &d.Rows, name, error) ||
      !ReadInt(json, "Cols", 0, std::numeric_limits<int>::max(), &d.Cols, name, error) ||
      !ReadInt(json, "Moves", 0, MaxMoves, &d.Moves, name, error) ||
      !ReadInt(json, "Target1", 0, MaxTarget, &d.Target1, name, error) ||
      !ReadInt(json, "Target2", 0, MaxTarget, &d.Target2, name, error) ||
      !ReadInt(json, "Target3", 0, MaxTarget, &d.Target3, name, error))
    return std::nullopt;
  if (auto it = json.find("IsZigZag"); it != json.end() && !it->is_null()) {
    if (!it->is_boolean()) {
      Fail(error, name, fmt::format("\"IsZigZag\" must be true or false, not {}", DescribeJson(*it)));
      return std::nullopt;
    }
    d.IsZigZag = it->get<bool>();
  }
  if (d.Rows < 1 || d.Rows > MaxRows || d.Cols < 1 || d.Cols > MaxCols) {
    Fail(error, name,
         fmt::format("the board is {} x {}; Rows must be 1..{} and Cols 1..{}", d.Rows, d.Cols, MaxRows, MaxCols));
    return std::nullopt;
  }
  // Both factors are at most 256 by now, so the product cannot overflow an int. 64 x 32 = 2048
  // passes; 46 x 45 = 2070 is refused although each side is legal.
  if (d.Rows * d.Cols > MaxCells) {
    Fail(error, name,
         fmt::format("the board is {} x {} = {} cells; at most {}", d.Rows, d.Cols, d.Rows * d.Cols, MaxCells));
    return std::nullopt;
  }
  if (auto it = json.find("Board"); it != json.end() && !it->is_null()) {
    if (!it->is_array()) {
      Fail(error, name, fmt::format("\"Board\" must be an array of integers, not {}", DescribeJson(*it)));
      return std::nullopt;
    }
    d.Board.reserve(it->size());
    for (std::size_t i = 0; i < it->size(); ++i) {
      const auto& cell = (*it)[i];
      const std::optional<std::int32_t> code = JsonInt(cell);
      if (!code) {
        Fail(error, name, fmt::format("\"Board\" element {} is not a cell code ({})", i, DescribeJson(cell)));
        return std::nullopt;
      }
      d.Board.push_back(*code);
    }
  }
  // A missing or null Board arrives here empty and is refused, since any legal size needs at least
  // one cell. Surplus cells are accepted and stay in the vector.
  if (d.Board.size() < d.CellsRead()) {
    Fail(error, name,
         fmt::format("\"Board\" has {} cells, fewer than the {} a {} x {}{} board reads", d.Board.size(), d.CellsRead(),
                     d.Rows, d.Cols, d.IsZigZag ? " zig-zag" : ""));
    return std::nullopt;
  }
  return d;
}

std::optional<LevelData> LevelData::Read(const Resources& resources, int level, std::string* error) {
  const std::string path = PathFor(level);
  std::string why;
  auto json = resources.ReadJson(path, &why);
  if (!json) {
    if (error) *error = why;
    return std::nullopt;
  }
  return FromJson(*json, path, error);
}

std::optional<LevelData> LevelData::ReadFile(const std::filesystem::path& file, std::string* error) {
  // Read through Resources rooted at the file's folder: the same checks and error texts as
  // for shipped levels, with the full path in front.
  const std::string name = file.string();
  const std::string fileName = file.filename().string();
  // A bare file name has an empty parent path, so the current folder serves as the root.
  const Resources folder(file.has_parent_path() ? file.parent_path() : std::filesystem::path("."));
  std::string why;
  auto json = folder.ReadJson(fileName, &why);
  if (!json) {
    if (error) {
      // Swaps the name just where it leads the message: for boards/a.json, a text starting
      // "a.json" then starts "boards/a.json".
      if (why.rfind(fileName, 0) == 0) why.replace(0, fileName.size(), name);
      *error = why;
    }
    return std::nullopt;
  }
  return FromJson(*json, name, error);
}

}  // namespace bw
