#pragma once
// The boosters the player switched on before a level (fire ball, large paddle, +10 moves).
// The level reads and switches them off at its start; the booster inventory implements it.
// Until one is bound the level runs with NoPreLevelBoosters: nothing is ever active.

#include "game/level/GameEnums.h"

namespace bw {

class IPreLevelBoosters {
 public:
  virtual ~IPreLevelBoosters() = default;
  virtual bool IsBoosterActive(BoosterType type) = 0;
  virtual void ActiveBooster(BoosterType type, bool active) = 0;
};

class NoPreLevelBoosters final : public IPreLevelBoosters {
 public:
  bool IsBoosterActive(BoosterType) override { return false; }
  void ActiveBooster(BoosterType, bool) override {}
};

}  // namespace bw
