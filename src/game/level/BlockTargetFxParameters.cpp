#include "game/level/BlockTargetFxParameters.h"

namespace bw {

BlockTargetFxParameters BlockTargetFxParameters::Designed() {
  // Different eases on x and y bend the straight line into arcs: x leading curves the path
  // one way, y leading the other; Back overshoots a little before settling on the brick.
  BlockTargetFxParameters p;
  p.FxA2BParameterses = {
      {0.60f, 360.0f, Ease::OutQuad, Ease::InQuad, Ease::OutCubic},      // sideways first, then drops in
      {0.70f, -360.0f, Ease::InQuad, Ease::OutQuad, Ease::OutCubic},     // rises first, then swings across
      {0.85f, 540.0f, Ease::OutSine, Ease::InBack, Ease::InOutSine},     // lifts a little before diving
      {0.50f, 180.0f, Ease::OutCubic, Ease::OutCubic, Ease::OutQuad},    // a quick straight dart
      {0.90f, -720.0f, Ease::InOutSine, Ease::OutBack, Ease::OutQuart},  // a slow swoop with a spin
  };
  return p;
}

}  // namespace bw
