/*
 * Finds the faults of level files and returns them as lines of text, none when a level passes.
 * CheckFolder gathers the files by number and hands each one that reads to CheckLevel, which looks
 * at the raw data first and then builds the board on two screens to see whether it fits.
 * MinTargetGap and MaxBrickScore also serve the calibration, so star targets are set by the same
 * rule they are checked with.
 */
#include "CampaignChecker.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "CampaignGenerator.h"
#include "game/level/GameConsts.h"
#include "game/level/LevelCommands.h"
#include "game/level/LevelScene.h"
#include "game/level/LevelsManager.h"

namespace bw::campaign {
namespace {

struct Device {
  const char* Name;
  int Width, Height, Dpi;
};
constexpr Device Phone{"phone", 1080, 1920, 400};
constexpr Device Tablet{"tablet", 1536, 2048, 264};

// The board as the builder lays it out on the device, or nullopt with *error set.
std::optional<nlohmann::json> BuiltBoard(const LevelData& level, const std::string& name, const Device& device,
                                         std::string* error) {
  LevelCommands::BoardOptions o;
  o.Data = level;
  // A name that yields a number below 1 is built as level 1.
  o.Level = std::max(1, LevelCommands::LevelNumberFromFileName(name));
  o.ScreenWidth = device.Width;
  o.ScreenHeight = device.Height;
  o.Dpi = device.Dpi;
  o.Ortho = LevelSceneLayout::CameraHalfHeight;
  const auto text = LevelCommands::BoardJson(o, error);
  if (!text) return std::nullopt;
  return nlohmann::json::parse(*text);
}

// The board checked against the field: inside the side walls, under the top line, and high
// enough over the paddle.
void CheckFit(const nlohmann::json& j, const std::string& name, const Device& device, std::vector<std::string>& out) {
  const float halfWidth = -j["startX"].get<float>();
  const float w = j["cellWidth"].get<float>(), h = j["cellHeight"].get<float>();
  // How far the built board's parent sits from the usual start height; it is added to the y of
  // each block before measuring.
  const float lift = j["parentY"].get<float>() - LevelSceneLayout::BoardStartY;
  const float top = GameConsts::TopLine(LevelSceneLayout::CameraHalfHeight);
  const float floor = LevelSceneLayout::PaddleY + CampaignChecker::PaddleClearance;
  constexpr float eps = 1e-3f;
  // With these start values a board without blocks passes the width and top-line tests.
  float lowest = top, widest = 0.0f, highest = -100.0f;
  for (const auto& b : j["blocks"]) {
    const float x = b["x"].get<float>(), y = b["y"].get<float>() + lift;
    // x and y are cell centres, so half a cell is added to get the outer edges.
    widest = std::max(widest, std::fabs(x) + w * 0.5f);
    lowest = std::min(lowest, y - h * 0.5f);
    highest = std::max(highest, y + h * 0.5f);
  }
  if (widest > halfWidth + eps)
    out.push_back(fmt::format("{}: on a {} the board is {:.2f} units wide, wider than the field ({:.2f})", name,
                              device.Name, 2.0f * widest, 2.0f * halfWidth));
  if (highest > top + eps)
    out.push_back(fmt::format("{}: on a {} the top row reaches y {:.2f}, above the field's top line ({:.2f})", name,
                              device.Name, highest, top));
  if (lowest < floor - eps)
    out.push_back(
        fmt::format("{}: on a {} the lowest row reaches down to y {:.2f}, closer than {:.2f} units to the "
                    "paddle (at y {:.2f}): use fewer rows",
                    name, device.Name, lowest, CampaignChecker::PaddleClearance, LevelSceneLayout::PaddleY));
}

int MaxScoreOf(const nlohmann::json& board) {
  int best = 0;
  for (const auto& b : board["blocks"]) best = std::max(best, b["ScoreBrick"].get<int>());
  return best;
}

}  // namespace

// Apart from 0 and 99 a code is known with either sign, so -20 passes and -99 does not.
bool CampaignChecker::IsKnownCode(int code) {
  if (code == 0 || code == 99) return true;
  const int a = std::abs(code);
  return (a >= 1 && a <= 15) || a == 19 || (a >= 20 && a <= 24) || (a >= 41 && a <= 50) || (a >= 61 && a <= 63);
}

// Collects faults instead of stopping at the first. The board is built last, and not at all when
// the sizes are unusable.
std::vector<std::string> CampaignChecker::CheckLevel(const LevelData& level, const std::string& name) {
  std::vector<std::string> out;
  const std::size_t cells = static_cast<std::size_t>(level.Rows) * static_cast<std::size_t>(level.Cols);
  if (level.Board.size() != cells)
    out.push_back(fmt::format("{}: \"Board\" has {} cells, not Rows x Cols = {} x {} = {}", name, level.Board.size(),
                              level.Rows, level.Cols, cells));
  // emplace keeps the first cell of a code, so an unknown code that fills many cells is reported
  // once.
  std::map<int, int> unknown;  // code -> first cell
  int toClear = 0;
  for (int r = 0; r < level.Rows; ++r)
    for (int c = 0; c < level.Cols; ++c) {
      if (level.IsZigZag && r % 2 == 1 && c == level.Cols - 1) continue;  // never read by the builder
      const int code = level.Cell(r, c);
      if (!IsKnownCode(code))
        unknown.emplace(code, r * level.Cols + c);
      else if (LevelsManager::CountsToClear(code))
        ++toClear;
    }
  // Row and column count from 0: cell 23 of a ten-column board is row 2, column 3.
  for (const auto& [code, cell] : unknown)
    out.push_back(
        fmt::format("{}: unknown cell code {} (row {}, column {})", name, code, cell / level.Cols, cell % level.Cols));
  if (toClear == 0)
    out.push_back(fmt::format("{}: no brick to clear: the level would be won before it starts", name));
  else if (!CampaignGenerator::AllBricksReachable(level))
    out.push_back(fmt::format("{}: a brick to clear is walled in by blocks, lasers or target blocks", name));
  if (level.Moves <= 0) out.push_back(fmt::format("{}: Moves must be positive, not {}", name, level.Moves));
  if (level.Target1 <= 0) out.push_back(fmt::format("{}: Target1 must be positive, not {}", name, level.Target1));
  if (level.Target2 <= level.Target1)
    out.push_back(fmt::format("{}: Target2 ({}) must be above Target1 ({})", name, level.Target2, level.Target1));
  if (level.Target3 <= level.Target2)
    out.push_back(fmt::format("{}: Target3 ({}) must be above Target2 ({})", name, level.Target3, level.Target2));
  // Building needs at least Rows x Cols cells; a longer Board was reported above and is still
  // built.
  if (level.Rows <= 0 || level.Cols <= 0 || level.Board.size() < cells) return out;
  // -1 until a board is built; the score then comes from the first screen that works.
  int maxScore = -1;
  for (const Device& device : {Phone, Tablet}) {
    std::string error;
    const auto board = BuiltBoard(level, name, device, &error);
    if (!board) {
      out.push_back(fmt::format("{}: the board cannot be built on a {}: {}", name, device.Name, error));
      continue;
    }
    CheckFit(*board, name, device, out);
    if (maxScore < 0) maxScore = MaxScoreOf(*board);
  }
  // Two stars apart by a lucky brick or a few points make the third a coin toss.
  if (maxScore >= 0 && level.Target3 > level.Target2 && level.Target2 > 0) {
    // Reached when the targets are in order, so a wrong order is not reported twice. With Target3
    // at 2000 and a best brick of 250 the gap must be 251, not the 100 a twentieth would give.
    const int gap = level.Target3 - level.Target2;
    if (gap < MinTargetGap(level.Target3, maxScore))
      out.push_back(fmt::format(
          "{}: Target3 ({}) is only {} above Target2 ({}): the gap must be at least a twentieth of Target3 and more "
          "than one brick's score ({})",
          name, level.Target3, gap, level.Target2, maxScore));
  }
  return out;
}

// + 19 rounds the twentieth up, so 1610 gives 81, and + 1 makes the gap strictly more than one
// brick.
int CampaignChecker::MinTargetGap(int target3, int maxBrickScore) {
  return std::max((target3 + 19) / 20, maxBrickScore + 1);
}

int CampaignChecker::MaxBrickScore(const LevelData& level) {
  std::string error;
  const auto board = BuiltBoard(level, "", Phone, &error);
  return board ? MaxScoreOf(*board) : 0;
}

// A file that does not read gives one line, the reader's error, and no further checks.
std::vector<std::string> CampaignChecker::CheckFile(const std::filesystem::path& file) {
  std::string error;
  const auto level = LevelData::ReadFile(file, &error);
  if (!level) return {error};
  return CheckLevel(*level, file.string());
}

std::vector<std::string> CampaignChecker::CheckFolder(const std::filesystem::path& folder, int expected) {
  std::vector<std::string> out;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return {fmt::format("{}: not a folder", folder.string())};
  std::map<int, std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const int n = LevelCommands::LevelNumberFromFileName(entry.path());
    // Two files with the same number leave one entry, the one visited last; names without a
    // positive number are passed over.
    if (n > 0) files[n] = entry.path();
  }
  // The first seven characters of PathFor are dropped because the rest is joined to the folder
  // being checked.
  for (int n = 1; n <= expected; ++n)
    if (!files.count(n)) out.push_back(fmt::format("{}: missing", (folder / LevelData::PathFor(n).substr(7)).string()));
  std::map<int, std::string> shapes;
  for (const auto& [n, file] : files) {
    std::string error;
    const auto level = LevelData::ReadFile(file, &error);
    if (!level) {
      out.push_back(error);
      continue;
    }
    auto faults = CheckLevel(*level, file.string());
    out.insert(out.end(), faults.begin(), faults.end());
    shapes[n] = CampaignGenerator::ShapeOf(*level);
  }
  // Compares each level with those up to ShapeSpan before it. The map is sorted and holds n
  // itself, so the inner loop stops at n before it can run off the end; unreadable files have no
  // entry.
  for (const auto& [n, shape] : shapes)
    for (auto it = shapes.lower_bound(n - CampaignGenerator::ShapeSpan); it->first < n; ++it)
      if (CampaignGenerator::ShapesAlike(it->second, shape)) {
        out.push_back(
            fmt::format("{}: the board looks like level {}'s, {} levels before ({} cells differ): a shape "
                        "comes back no sooner than {} levels later",
                        files[n].string(), it->first, n - it->first,
                        CampaignGenerator::ShapeDifference(it->second, shape), CampaignGenerator::ShapeSpan + 1));
        // One fault per level is enough, against the earliest level it resembles.
        break;
      }
  return out;
}

}  // namespace bw::campaign
