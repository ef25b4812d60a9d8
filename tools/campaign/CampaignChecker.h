#pragma once
// Checks level files before they ship: one line per fault, each naming the file.
//
//   auto faults = CampaignChecker::CheckFile("data/Levels/Level_7.json");
//   auto all = CampaignChecker::CheckFolder("data/Levels", 500);  // also: no level missing
//
// A file passes when it reads as a level (shape, types, Board long enough), has exactly
// Rows x Cols cells, uses only known cell codes, has at least one brick to clear and none
// walled in, fits the field on a phone (1080x1920) and a tablet (1536x2048) screen as the
// board builder lays it out, has Moves > 0 and 0 < Target1 < Target2 < Target3, with the third
// target clear of the second (MinTargetGap). CheckFolder also finds boards whose shape repeats
// within CampaignGenerator::ShapeSpan levels.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/level/LevelData.h"

namespace bw::campaign {

class CampaignChecker final {
 public:
  // The lowest brick keeps this much room above the paddle's line, world units.
  static constexpr float PaddleClearance = 1.75f;

  // Faults of one level (name is how lines start, usually the file's path).
  static std::vector<std::string> CheckLevel(const LevelData& level, const std::string& name);
  static std::vector<std::string> CheckFile(const std::filesystem::path& file);
  // Every Level_<n>.json in the folder, and a fault for each of 1..expected that is missing.
  static std::vector<std::string> CheckFolder(const std::filesystem::path& folder, int expected);

  static bool IsKnownCode(int code);
  // The least Target3 - Target2 may be: a twentieth of Target3, and more than the score of the
  // board's most valuable brick.
  static int MinTargetGap(int target3, int maxBrickScore);
  // The highest score one block of the board gives as the game builds it (0 when it cannot).
  static int MaxBrickScore(const LevelData& level);
};

}  // namespace bw::campaign
