#pragma once
// Moves and star targets of campaign levels from the autoplay bot (see docs/campaign.md).
//
// 1. Explore: ExploreRuns runs per level with a generous move limit; every run must be a win.
// 2. Moves: the 90th percentile of the paddle hits of those wins times a margin that shrinks
//    along the map (wider on breathers), rounded up to a multiple of 5.
// 3. Verify: VerifyRuns runs with those moves; too few wins raise Moves by 15 % and verify again.
// 4. Targets from the verified wins' final scores: Target1 three quarters of the lowest,
//    Target2 the 30th percentile, Target3 the 75th: a clean win earns one or two stars, three
//    need the bonuses of a good run.
// Seeds depend only on the level, so the same boards give the same numbers.

#include <string>
#include <vector>

#include "CampaignGenerator.h"
#include "game/level/LevelData.h"

namespace bw::campaign {

struct CalibrationResult {
  int Level = 0;
  int Moves = 0, Target1 = 0, Target2 = 0, Target3 = 0;
  int ExploreWins = 0, ExploreRuns = 0;
  int VerifyWins = 0, VerifyRuns = 0;
  int P90Hits = 0;
  std::string Problem;  // empty when the level calibrated; else why not (its numbers are unchanged)
};

struct CalibrationOptions {
  int Workers = 8;
  int ExploreRuns = 8;
  int VerifyRuns = 8;
};

class Calibration final {
 public:
  static double MovesMargin(const LevelPlan& plan);
  // Wins out of VerifyRuns the level must reach with its final moves.
  static int RequiredWins(const LevelPlan& plan, int runs);
  // levels[i] is level first + i; their Moves and targets are replaced where calibration works.
  static std::vector<CalibrationResult> Run(std::vector<LevelData>& levels, int first,
                                            const CalibrationOptions& options);
};

}  // namespace bw::campaign
