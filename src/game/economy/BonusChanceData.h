#pragma once
// One kind of bonus drop of a level band with its weights.

#include <string>

#include "game/vocabulary/BonusType.h"

namespace bw {

struct BonusChanceData final {
  bw::BonusType BonusType = bw::BonusType::Paddle;  // None still takes part in the draw (no drop)
  float Chance = 0.0f;                              // weight in normal play
  bool UsedForHelp = false;                         // marker for kinds meant for help mode; no rule reads it
  float HelpChance = 0.0f;                          // weight in help mode when > 0, otherwise Chance is used
  // Name of the falling object's template in the level scene; empty = this kind has none.
  std::string BonusObject;

  bool operator==(const BonusChanceData&) const = default;
};

}  // namespace bw
