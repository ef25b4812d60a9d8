#pragma once
// The campaign's boards, made from patterns along the difficulty curve of docs/campaign.md.
//
//   auto made = CampaignGenerator::Generate(42, CampaignGenerator::DefaultSeed);
//   made.Data   // Rows, Cols, IsZigZag and Board; Moves and targets are provisional until calibrated
//
// The output depends only on the level number and the seed (own random numbers), so the
// committed files can be made again exactly.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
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
  double Difficulty = 0.0;   // 0 (first minute) .. 1 (the hardest boards)
  std::string_view Feature;  // the kind this level introduces, or empty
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
  // variant 0 is the level's first draw; a designer (or calibration) that rejects a board asks
  // for the next variant, recorded in the rerolls file.
  static GeneratedLevel Generate(int level, std::uint64_t seed, int variant = 0);

  // No two boards at most this many levels apart look alike (ShapesAlike).
  static constexpr int ShapeSpan = 50;
  // A board's shape: which cells hold a block, whatever their colours or kinds, with the empty
  // rows above and below left out (a picture one row lower is the same picture).
  static std::string ShapeOf(const LevelData& data);
  // Cells in which two shapes differ, or -1 when they are not the same size (columns, rows,
  // zig-zag rows).
  static int ShapeDifference(const std::string& a, const std::string& b);
  // Two shapes look alike to a player when they are the same size and differ in at most a
  // tenth of the blocks of the fuller one: the same board with a notch or a corner moved.
  static bool ShapesAlike(const std::string& a, const std::string& b);
  // The first variant from `from` on whose board's shape `taken` does not hold, and that
  // board in *out; -1 (out untouched) when none of the next MaxVariantTries does. Level 1 has
  // one board whatever the variant.
  static constexpr int MaxVariantTries = 64;
  static int VariantAvoiding(int level, std::uint64_t seed, int from,
                             const std::function<bool(const std::string& shape)>& taken, GeneratedLevel* out);

  // Rows a board of `cols` columns may have so that it fits phone and tablet fields.
  static int MaxRows(int cols);
  // True when every brick to clear can be reached by a ball: no pocket walled in by blocks,
  // lasers or target blocks.
  static bool AllBricksReachable(const LevelData& data);
};

const char* RoleName(LevelRole role);

// Which variant each level uses, when not 0: a small JSON object {"<level>": variant, ...}
// (tools/campaign/rerolls.json). A missing file is an empty table; a bad one is logged and empty.
class Rerolls final {
 public:
  static std::filesystem::path DefaultPath();
  static Rerolls Load(const std::filesystem::path& file);
  bool Save(const std::filesystem::path& file) const;
  int VariantOf(int level) const;
  void Set(int level, int variant) {
    if (variant > 0)
      _variants[level] = variant;
    else
      _variants.erase(level);
  }
  const std::map<int, int>& All() const { return _variants; }

 private:
  std::map<int, int> _variants;
};

}  // namespace bw::campaign
