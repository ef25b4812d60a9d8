#pragma once
// Moves and star targets of campaign levels from the autoplay bot (see docs/campaign.md).
//
// 1. Explore: ExploreRuns runs per level with a generous move limit; every run must be a win.
// 2. Moves: the 90th percentile of the paddle hits of those wins times a margin that shrinks
//    along the map (wider on breathers), rounded up to a multiple of 5.
// 3. Verify: VerifyRuns runs with those moves; too few wins raise Moves by 15 % and verify again
//    (unless the losses were lost balls or timeouts, which more moves do not mend).
// 4. Targets from the final scores of the verify runs and TargetRuns more with those moves
//    (TargetsFor): Target1 three quarters of the lowest win, Target3 the score a share of the
//    runs reaches (ThreeStarShare), never a clean win's, and Target2 a percentile of the wins
//    that rises along the map, kept clear of Target3 (CampaignChecker::MinTargetGap).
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
  int TargetRuns = 0, ThreeStarRuns = 0;  // runs the targets came from, and those reaching Target3
  bool TooLong = false;                   // calibrated, but the bot needs more paddle hits than MaxHits allows
  std::string Problem;                    // empty when the level calibrated; else why not (its numbers are unchanged)
};

struct CalibrationOptions {
  int Workers = 8;
  int ExploreRuns = 6;
  int VerifyRuns = 8;
  int TargetRuns = 16;
};

struct StarTargets {
  int Target1 = 0, Target2 = 0, Target3 = 0;
};

class Calibration final {
 public:
  static double MovesMargin(const LevelPlan& plan);
  // The paddle hits (90th percentile of the bot's wins) a board may take before it counts as
  // too long for its place on the map: a level should last minutes, not half an hour.
  static int MaxHits(const LevelPlan& plan);
  // The percentile of the wins' final scores that the second star asks for.
  static double SecondStarPercentile(int level);
  // The share of the bot's runs that should reach the third star.
  static double ThreeStarShare(int level);
  // Targets from the final scores of a level's won runs out of `runs` played; maxBrickScore
  // is the board's most valuable brick. Target3 is the score whose share of the runs reaching
  // it comes closest to ThreeStarShare, above the lowest win (nobody beat a clean win: one
  // caught star bonus more); Target2 the SecondStarPercentile of the wins, at most Target3
  // less MinTargetGap; Target1 three quarters of the lowest win, below Target2.
  static StarTargets TargetsFor(std::vector<int> winScores, int runs, int level, int maxBrickScore);
  // Wins out of VerifyRuns the level must reach with its final moves.
  static int RequiredWins(const LevelPlan& plan, int runs);
  // levels[i] is level numbers[i]; their Moves and targets are replaced where calibration works.
  static std::vector<CalibrationResult> Run(std::vector<LevelData>& levels, const std::vector<int>& numbers,
                                            const CalibrationOptions& options);
};

}  // namespace bw::campaign
