#pragma once
// The score bar's scale: where its three stars stand and how far its fill reaches for a score.
//
//   StarBarScale bar(1500, 2260, 2590);
//   bar.StarAt(2)    // 0.81: the second star's centre, as a share of the bar's width
//   bar.At(2260)     // 0.81: the fill stands under the second star exactly at its target
//
// Each star stands at its target's share of the third target (the third at the bar's end).
// Stars closer than MinGap are moved apart, and the score is then mapped onto the bar piece by
// piece (0 -> Target1 -> Target2 -> Target3), so the fill still reaches every star at the
// moment its target is reached, never before nor after.

namespace bw {

class StarBarScale final {
 public:
  static constexpr float MinGap = 0.19f;    // between star centres: a star's width and a little air
  static constexpr float MinFirst = 0.08f;  // the first star's centre from the bar's start

  StarBarScale() = default;
  StarBarScale(int target1, int target2, int target3);

  // The centre of star 1, 2 or 3 as a share of the bar's width (0 at its start, 1 at its end).
  float StarAt(int star) const;
  // How far the fill reaches for a score, as a share of the bar's width: 0 for nothing, 1 from
  // the third target on. A level without a positive third target fills at its first point.
  float At(int score) const;

 private:
  int _targets[3] = {0, 0, 0};  // made non-decreasing
  float _stars[3] = {1.0f / 3, 2.0f / 3, 1.0f};
};

}  // namespace bw
