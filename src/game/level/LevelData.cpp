#include "game/level/LevelData.h"

#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/Resources.h"

namespace bw {
namespace {

bool Fail(std::string* error, std::string_view name, std::string_view problem) {
  if (error) *error = fmt::format("{}: {}", name, problem);
  return false;
}

// An optional int key: missing and null read as 0.
bool ReadInt(const nlohmann::json& json, const char* key, int* out, std::string_view name, std::string* error) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return true;
  if (!it->is_number_integer())
    return Fail(error, name, fmt::format("\"{}\" must be an integer, not {}", key, it->type_name()));
  const auto v = it->get<std::int64_t>();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    return Fail(error, name, fmt::format("\"{}\" is out of range ({})", key, v));
  *out = static_cast<int>(v);
  return true;
}

}  // namespace

std::string LevelData::PathFor(int level) { return fmt::format("Levels/Level_{}.json", level); }

std::optional<LevelData> LevelData::FromJson(const nlohmann::json& json, std::string_view name, std::string* error) {
  if (!json.is_object()) {
    Fail(error, name, fmt::format("a level must be a JSON object, not {}", json.type_name()));
    return std::nullopt;
  }
  LevelData d;
  if (!ReadInt(json, "Rows", &d.Rows, name, error) || !ReadInt(json, "Cols", &d.Cols, name, error) ||
      !ReadInt(json, "Moves", &d.Moves, name, error) || !ReadInt(json, "Target1", &d.Target1, name, error) ||
      !ReadInt(json, "Target2", &d.Target2, name, error) || !ReadInt(json, "Target3", &d.Target3, name, error))
    return std::nullopt;
  if (auto it = json.find("IsZigZag"); it != json.end() && !it->is_null()) {
    if (!it->is_boolean()) {
      Fail(error, name, fmt::format("\"IsZigZag\" must be true or false, not {}", it->type_name()));
      return std::nullopt;
    }
    d.IsZigZag = it->get<bool>();
  }
  if (auto it = json.find("Board"); it != json.end() && !it->is_null()) {
    if (!it->is_array()) {
      Fail(error, name, fmt::format("\"Board\" must be an array of integers, not {}", it->type_name()));
      return std::nullopt;
    }
    d.Board.reserve(it->size());
    for (std::size_t i = 0; i < it->size(); ++i) {
      const auto& cell = (*it)[i];
      if (!cell.is_number_integer() || cell.get<std::int64_t>() < std::numeric_limits<int>::min() ||
          cell.get<std::int64_t>() > std::numeric_limits<int>::max()) {
        Fail(error, name, fmt::format("\"Board\" element {} is not a cell code ({})", i, cell.dump()));
        return std::nullopt;
      }
      d.Board.push_back(cell.get<int>());
    }
  }
  if (d.Rows < 1 || d.Rows > MaxRows || d.Cols < 1 || d.Cols > MaxCols) {
    Fail(error, name,
         fmt::format("the board is {} x {}; Rows must be 1..{} and Cols 1..{}", d.Rows, d.Cols, MaxRows, MaxCols));
    return std::nullopt;
  }
  const std::size_t cells = static_cast<std::size_t>(d.Rows) * static_cast<std::size_t>(d.Cols);
  if (d.Board.size() < cells) {
    Fail(error, name,
         fmt::format("\"Board\" has {} cells, fewer than Rows x Cols = {} x {} = {}", d.Board.size(), d.Rows, d.Cols,
                     cells));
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
  const Resources folder(file.has_parent_path() ? file.parent_path() : std::filesystem::path("."));
  std::string why;
  auto json = folder.ReadJson(fileName, &why);
  if (!json) {
    if (error) {
      if (why.rfind(fileName, 0) == 0) why.replace(0, fileName.size(), name);
      *error = why;
    }
    return std::nullopt;
  }
  return FromJson(*json, name, error);
}

}  // namespace bw
