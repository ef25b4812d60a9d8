#pragma once
// The campaign's boards, made from patterns along the difficulty curve of docs/campaign.md.
//
//   auto made = CampaignGenerator::Generate(42, CampaignGenerator::DefaultSeed);
//   made.Data   // Rows, Cols, IsZigZag and Board; Moves and targets are provisional until calibrated
//
// The output depends only on the level number and the seed (own random numbers), so the
// committed files can be made again exactly.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/level/LevelData.h"

namespace bw::campaign {

enum class LevelRole { First, Normal, Breather, Boss };

// A kind of cell and the first level that uses it.
struct KindIntro {
  std::string_view Kind;  // "tiny", "bronze", "zig-zag", ...
  int Level;
};

struct LevelPlan {
  int Level = 1;
  LevelRole Role = LevelRole::Normal;
  double Difficulty = 0.0;  // 0 (first minute) .. 1 (the hardest boards)
  std::string_view Feature; // the kind this level introduces, or empty
  bool Unlocked(std::string_view kind) const;
};

struct GeneratedLevel {
  LevelData Data;
  LevelPlan Plan;
  std::string Pattern;  // the pattern the board was drawn from, for the contact sheet and docs
};

class CampaignGenerator final {
 public:
  static constexpr int Levels = 500;
  static constexpr std::uint64_t DefaultSeed = 20261223;

  static const std::vector<KindIntro>& Intros();
  static LevelPlan PlanFor(int level);
  static GeneratedLevel Generate(int level, std::uint64_t seed);

  // Rows a board of `cols` columns may have so that it fits phone and tablet fields.
  static int MaxRows(int cols);
  // True when every brick to clear can be reached by a ball: no pocket walled in by blocks,
  // lasers or target blocks.
  static bool AllBricksReachable(const LevelData& data);
};

const char* RoleName(LevelRole role);

}  // namespace bw::campaign
