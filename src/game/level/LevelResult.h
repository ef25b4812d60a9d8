#pragma once
// The level's one result: what the win saves, sends in LevelCompleteSignal, shows on the win
// screen and what `sim` and `dump level` report. While the level is played it follows the
// play; at the win it is fixed, already counting the special blocks the win sequence is about
// to blast, so a game killed during that sequence keeps exactly the win it showed.

namespace bw {

struct LevelResult {
  int Level = 0;
  int Score = 0;
  int BricksLeft = 0;         // bricks still to clear, never below 0
  int MovesLeft = 0;          // may be negative: a level lost by moves
  float TimeGameplay = 0.0f;  // seconds of game time spent Playing
  int Stars = 0;              // 0..3

  // Targets reached by a score: each target at or below the score is a star.
  static constexpr int StarsFor(int score, int target1, int target2, int target3) {
    return (score >= target1 ? 1 : 0) + (score >= target2 ? 1 : 0) + (score >= target3 ? 1 : 0);
  }
};

}  // namespace bw
