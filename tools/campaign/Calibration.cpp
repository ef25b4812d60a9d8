/*
 * Plays campaign levels with the autoplay bot in three batches and turns the results into a move
 * limit and three star targets. Run drives it: Jobs lists the simulations, SimPool plays them, and
 * the results are read back by position, so the order of the jobs matters. A level that fails a
 * batch gets its reason in Problem and drops out of the later ones. The batches play on copies,
 * and the caller's levels are written at the very end, so a failed level leaves as it came.
 */
#include "Calibration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <fmt/format.h>

#include "CampaignChecker.h"
#include "engine/Log.h"
#include "game/level/SimPool.h"

namespace bw::campaign {
namespace {

using Outcome = LevelCommands::Outcome;

constexpr int ExploreMoves = 999;
constexpr float ExploreSeconds = 1200.0f;
constexpr float PlaySeconds = 900.0f;  // the sim's usual limit: a calibrated level is won well within it
// Five raises make at most six verify rounds: 40 moves would go to 50, 60, 70, 85 and 100.
constexpr int MaxRaises = 5;

// Gives each run its own seed as long as run stays below 100 and pass below 10: level 12, pass 1,
// run 3 is 12103. Passes 0, 1 and 2 are exploring, verifying and the extra target runs.
std::uint64_t SeedFor(int level, int pass, int run) {
  return static_cast<std::uint64_t>(level) * 1000u + static_cast<std::uint64_t>(pass) * 100u +
         static_cast<std::uint64_t>(run);
}

// Nearest-rank percentile on a sorted copy, 0 for an empty list. With six values and p = 0.9,
// ceil(5.4) = 6 gives index 5, the highest; with twenty values and 0.25 it is index 4.
int Percentile(std::vector<int> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size()))) - (p > 0 ? 1 : 0);
  return v[std::min(i, v.size() - 1)];
}

int RoundUp(int v, int step) { return (v + step - 1) / step * step; }
int RoundDown(int v, int step) { return v / step * step; }

// Lists the runs of one level next to each other, in the order of which: the result of run k for
// the entry at position v is at v * runs + k, and Run reads it there.
std::vector<LevelCommands::SimOptions> Jobs(const std::vector<LevelData>& levels, const std::vector<int>& numbers,
                                            const std::vector<int>& which, int pass, int runs, float seconds) {
  std::vector<LevelCommands::SimOptions> jobs;
  for (int i : which)
    for (int k = 0; k < runs; ++k) {
      LevelCommands::SimOptions j;
      const int level = numbers[static_cast<std::size_t>(i)];
      j.Level = level;
      j.Data = levels[static_cast<std::size_t>(i)];
      j.Seed = SeedFor(level, pass, k);
      j.MaxSeconds = seconds;
      jobs.push_back(std::move(j));
    }
  return jobs;
}

}  // namespace

double Calibration::MovesMargin(const LevelPlan& plan) {
  // 1.6 at level 1, 1.30 at 50, 1.16 at 100, 1.05 at 200, close to 1.02 from 300 on.
  double m = 1.02 + 0.58 * std::exp(-(plan.Level - 1) / 70.0);
  if (plan.Role == LevelRole::Breather || plan.Role == LevelRole::First) m += 0.12;
  return m;
}

// The cap stops growing at level 320, where it reaches 220. The role's factor comes after it, so
// level 100, a boss, may take 110 * 1.3 = 143 hits and a late boss 286.
int Calibration::MaxHits(const LevelPlan& plan) {
  double cap = std::min(220.0, 60.0 + 0.5 * plan.Level);
  if (plan.Role == LevelRole::Boss) cap *= 1.3;
  if (plan.Role == LevelRole::Breather) cap *= 0.8;
  return static_cast<int>(cap);
}

// The + 7 rounds the eighths up: of 8 runs a normal level must win 6, a breather 7 and a boss 5,
// and of 10 runs a normal level 8.
int Calibration::RequiredWins(const LevelPlan& plan, int runs) {
  if (plan.Level <= 20 || plan.Role == LevelRole::First) return runs;
  if (plan.Role == LevelRole::Breather) return (runs * 7 + 7) / 8;
  if (plan.Role == LevelRole::Boss) return (runs * 5 + 7) / 8;
  return (runs * 6 + 7) / 8;
}

double Calibration::SecondStarPercentile(int level) {
  // From the 25th percentile of the wins at level 1 to the 50th at level 500.
  const double t = std::clamp((level - 1) / 499.0, 0.0, 1.0);
  return 0.25 + 0.25 * t;
}

double Calibration::ThreeStarShare(int level) {
  // Three runs in ten early on, a little over two in ten at the end of the map.
  const double t = std::clamp((level - 1) / 499.0, 0.0, 1.0);
  return 0.3 - 0.08 * t;
}

// At level 1, with ten runs, a best brick of 50 and wins of 1000, 1000, 1200, 1200, 1300, 1400,
// 1500, 1600, 1700 and 1800, three runs in ten reach 1600, the 25th percentile is 1200 and three
// quarters of 1000 is 750, so the targets are 750, 1200 and 1600. No wins give targets of zero.
StarTargets Calibration::TargetsFor(std::vector<int> winScores, int runs, int level, int maxBrickScore) {
  StarTargets t;
  if (winScores.empty() || runs <= 0) return t;
  std::sort(winScores.begin(), winScores.end());
  const int low = winScores.front();
  const double want = ThreeStarShare(level);
  // Every distinct score above the lowest win is a candidate; ties make the shares jump, so
  // the one closest to the wanted share wins (the higher score on a tie).
  int t3 = -1;
  double bestMiss = 2.0;
  for (std::size_t i = 0; i < winScores.size(); ++i) {
    const int v = winScores[i];
    if (v <= low || (i > 0 && winScores[i - 1] == v)) continue;
    // Divided by the runs played, not the wins, so a lost run counts as one that missed the score.
    const double share = static_cast<double>(winScores.size() - i) / runs;
    const double miss = std::fabs(share - want);
    if (miss <= bestMiss) bestMiss = miss, t3 = v;
  }
  if (t3 < 0) t3 = low + 100;  // no run beat a clean win: a caught star bonus more
  t3 = RoundDown(t3, 10);
  const int gap = RoundUp(CampaignChecker::MinTargetGap(t3, maxBrickScore), 10);
  int t2 = std::min(RoundDown(Percentile(winScores, SecondStarPercentile(level)), 10), t3 - gap);
  int t1 = std::min(RoundDown(low * 3 / 4, 50), t2 - 10);
  t1 = std::max(10, t1);
  // With very low scores the floors of 10 can eat the gap, so the loop below lifts t3 until it is
  // back. Wins of 20 and 30 with a best brick of 20 give t1 10, t2 20 and t3 30, which then climbs
  // to 50. The loop ends because t3 grows by 10 a step and the gap it needs by at most 1.
  t2 = std::max(t1 + 10, t2);
  while (t3 - t2 < CampaignChecker::MinTargetGap(t3, maxBrickScore)) t3 += 10;
  t.Target1 = t1;
  t.Target2 = t2;
  t.Target3 = t3;
  return t;
}

// numbers must be at least as long as levels. The result at index i belongs to levels[i], whether
// it calibrated or not.
std::vector<CalibrationResult> Calibration::Run(std::vector<LevelData>& levels, const std::vector<int>& numbers,
                                                const CalibrationOptions& options) {
  const int n = static_cast<int>(levels.size());
  std::vector<CalibrationResult> out(static_cast<std::size_t>(n));
  std::vector<int> all(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    all[static_cast<std::size_t>(i)] = i, out[static_cast<std::size_t>(i)].Level = numbers[static_cast<std::size_t>(i)];

  // 1. Explore with room to spare.
  std::vector<LevelData> generous = levels;
  for (auto& l : generous) l.Moves = ExploreMoves;
  std::fprintf(stderr, "calibration: exploring %d levels, %d runs each\n", n, options.ExploreRuns);
  const auto explore =
      SimPool::RunAll(Jobs(generous, numbers, all, 0, options.ExploreRuns, ExploreSeconds), options.Workers);
  std::vector<int> verify;
  std::vector<int> moves(static_cast<std::size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    auto& r = out[static_cast<std::size_t>(i)];
    std::vector<int> hits;
    r.ExploreRuns = options.ExploreRuns;
    for (int k = 0; k < options.ExploreRuns; ++k) {
      const auto& s = explore[static_cast<std::size_t>(i * options.ExploreRuns + k)];
      // A win with any SafeAreaRescues is not counted, so a single one is enough to fail the level
      // below.
      if (s.Result == Outcome::Won && s.SafeAreaRescues == 0) hits.push_back(s.PaddleHits), ++r.ExploreWins;
    }
    if (r.ExploreWins < options.ExploreRuns) {
      r.Problem =
          fmt::format("the bot won {} of {} runs even with {} moves", r.ExploreWins, r.ExploreRuns, ExploreMoves);
      continue;
    }
    r.P90Hits = Percentile(hits, 0.9);
    const LevelPlan plan = CampaignGenerator::PlanFor(r.Level);
    r.TooLong = r.P90Hits > MaxHits(plan);
    // At level 1, 30 hits times 1.72 is 51.6, rounded up to 52 and then to 55 moves; 15 is the
    // least a level gets.
    moves[static_cast<std::size_t>(i)] =
        std::max(15, RoundUp(static_cast<int>(std::ceil(r.P90Hits * MovesMargin(plan))), 5));
    verify.push_back(i);
  }

  // 2. Verify with the final moves; raise them where the bot falls short.
  std::vector<std::vector<int>> winScores(static_cast<std::size_t>(n));
  std::vector<int> targeted;
  for (int round = 0; round <= MaxRaises && !verify.empty(); ++round) {
    std::vector<LevelData> tried = levels;
    for (int i : verify) tried[static_cast<std::size_t>(i)].Moves = moves[static_cast<std::size_t>(i)];
    std::fprintf(stderr, "calibration: verifying %zu levels (round %d)\n", verify.size(), round + 1);
    // The pass number stays 1 in each round, so a raised level meets the same seeds again and
    // differs in its moves alone.
    const auto runs =
        SimPool::RunAll(Jobs(tried, numbers, verify, 1, options.VerifyRuns, PlaySeconds), options.Workers);
    std::vector<int> again;
    for (std::size_t v = 0; v < verify.size(); ++v) {
      const int i = verify[v];
      auto& r = out[static_cast<std::size_t>(i)];
      const LevelPlan plan = CampaignGenerator::PlanFor(r.Level);
      std::vector<int> scores;
      int outOfMoves = 0, timeouts = 0;
      for (int k = 0; k < options.VerifyRuns; ++k) {
        const auto& s = runs[v * static_cast<std::size_t>(options.VerifyRuns) + static_cast<std::size_t>(k)];
        if (s.Result == Outcome::Won) scores.push_back(s.Score);
        if (s.Result == Outcome::Lose && s.Fail == FailType::OutOfMoves) ++outOfMoves;
        if (s.Result == Outcome::Timeout) timeouts++;
      }
      r.VerifyRuns = options.VerifyRuns;
      r.VerifyWins = static_cast<int>(scores.size());
      if (timeouts > 0) {  // a level must end: won, or lost on moves or balls
        r.Problem = fmt::format("{} of {} runs ran out of time", timeouts, r.VerifyRuns);
        continue;
      }
      if (r.VerifyWins < RequiredWins(plan, options.VerifyRuns)) {
        // More moves only help runs that ran out of them; lost balls and timeouts are the board's.
        if (outOfMoves == 0) {
          r.Problem = fmt::format("won {} of {} runs with {} moves, the others lost the ball or ran out of time",
                                  r.VerifyWins, r.VerifyRuns, moves[static_cast<std::size_t>(i)]);
        } else if (round == MaxRaises) {
          r.Problem = fmt::format("won {} of {} runs with {} moves", r.VerifyWins, r.VerifyRuns,
                                  moves[static_cast<std::size_t>(i)]);
        } else {
          moves[static_cast<std::size_t>(i)] =
              RoundUp(static_cast<int>(std::ceil(moves[static_cast<std::size_t>(i)] * 1.15)), 5);
          again.push_back(i);
        }
        continue;
      }
      r.Moves = moves[static_cast<std::size_t>(i)];
      winScores[static_cast<std::size_t>(i)] = std::move(scores);
      targeted.push_back(i);
    }
    verify = std::move(again);
  }

  // 3. Targets from the verify runs and more with the same moves.
  std::vector<LevelData> calibrated = levels;
  for (int i : targeted) calibrated[static_cast<std::size_t>(i)].Moves = out[static_cast<std::size_t>(i)].Moves;
  std::fprintf(stderr, "calibration: setting the targets of %zu levels, %d more runs each\n", targeted.size(),
               options.TargetRuns);
  // A new pass number brings fresh seeds, so these runs add to the verify runs instead of
  // repeating them.
  const auto more =
      SimPool::RunAll(Jobs(calibrated, numbers, targeted, 2, options.TargetRuns, PlaySeconds), options.Workers);
  for (std::size_t v = 0; v < targeted.size(); ++v) {
    const int i = targeted[v];
    auto& r = out[static_cast<std::size_t>(i)];
    std::vector<int>& scores = winScores[static_cast<std::size_t>(i)];
    int timeouts = 0;
    for (int k = 0; k < options.TargetRuns; ++k) {
      const auto& s = more[v * static_cast<std::size_t>(options.TargetRuns) + static_cast<std::size_t>(k)];
      if (s.Result == Outcome::Won) scores.push_back(s.Score);
      if (s.Result == Outcome::Timeout) ++timeouts;
    }
    if (timeouts > 0) {
      r.Problem = fmt::format("{} of {} more runs ran out of time", timeouts, options.TargetRuns);
      continue;
    }
    LevelData& l = levels[static_cast<std::size_t>(i)];
    // Lost runs are in this total too: with the default options the shares are taken of 8 + 16 =
    // 24 runs.
    r.TargetRuns = r.VerifyRuns + options.TargetRuns;
    const StarTargets t = TargetsFor(scores, r.TargetRuns, r.Level, CampaignChecker::MaxBrickScore(l));
    r.ThreeStarRuns =
        static_cast<int>(std::count_if(scores.begin(), scores.end(), [&](int s) { return s >= t.Target3; }));
    // The one place where the caller's levels change, after the last check that can reject one.
    l.Moves = r.Moves;
    l.Target1 = r.Target1 = t.Target1;
    l.Target2 = r.Target2 = t.Target2;
    l.Target3 = r.Target3 = t.Target3;
  }
  return out;
}

}  // namespace bw::campaign
