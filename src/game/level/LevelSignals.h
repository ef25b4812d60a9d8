#pragma once
// The level signals sent over the signal bus. The sender builds a new record for every send.

#include <vector>

#include "game/level/GameEnums.h"

namespace bw {

class BlockBase;

// Every launch from the paddle in state Start (the first one and again after each continue).
struct LevelStartSignal {
  int Level = 0;
  std::vector<BoosterType> UsedBoosters;
};

// Once, in the frame the last brick to clear goes while Playing, before progress is saved.
struct LevelCompleteSignal {
  int Level = 0;
  std::vector<BlockBase*> Bricks;  // every block of the board, exploded or not; valid during the send
  int Score = 0;
  int StarCollected = 0;  // stars earned beyond those already stored for the level
};

// Every bonus the paddle catches (the tasks count them).
struct BonusCaughtSignal {
  BonusType Bonus = BonusType::None;
};

// Declared on the bus; nothing sends or receives it.
struct LevelFailSignal {
  int Level = 0;
};

}  // namespace bw
