#pragma once
// How the two booster bombs fly from their button into the board.

#include "engine/Easing.h"

namespace bw {

struct BombBoosterParameters final {
  float Duration = 0.6f;             // seconds of the flight and of the growth
  Ease ScaleCurve = Ease::OutBack;   // growth to 1.6 cells on the way
  Ease MoveCurve = Ease::InOutQuad;  // the flight to the replaced brick
};

}  // namespace bw
