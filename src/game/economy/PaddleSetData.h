#pragma once
// Unlock terms of one paddle set.

#include "game/economy/PaddleSetUnlockType.h"

namespace bw {

struct PaddleSetData final {
  int Id = 0;  // the set's number, as in data/paddles.json
  PaddleSetUnlockType UnlockType = PaddleSetUnlockType::Free;
  int Value = 0;  // level to reach, gold price or videos to watch, by UnlockType

  bool operator==(const PaddleSetData&) const = default;
};

}  // namespace bw
