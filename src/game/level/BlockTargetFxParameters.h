#pragma once
// Flight patterns of the target block's spark: how long it flies to its brick, how its
// horizontal and vertical moves ease (different eases curve the path), and how it turns.

#include <vector>

#include "engine/Easing.h"

namespace bw {

class BlockTargetFxParameters final {
 public:
  struct FxA2BParameters {
    float Duration = 0.7f;  // seconds of flight (move and turn)
    float Angle = 0.0f;     // final turn about the viewing axis, degrees
    Ease MoveXCurve = Ease::Linear;
    Ease MoveYCurve = Ease::Linear;
    Ease RotateCurve = Ease::Linear;
  };

  // The designed set: a handful of arcs and swoops of 0.5 to 0.9 s.
  static BlockTargetFxParameters Designed();

  std::vector<FxA2BParameters> FxA2BParameterses;
};

}  // namespace bw
