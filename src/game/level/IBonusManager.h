#pragma once
// Bonus drops from broken bricks. The level asks for a drop at every break; which bonus
// falls (if any) is the bonus manager's business. The drops themselves come with the
// economy; until then the level runs with NoBonusManager, which never drops anything.

#include "engine/Math.h"

namespace bw {

class IBonusManager {
 public:
  virtual ~IBonusManager() = default;
  virtual void InitGenerator(int level, int countFailed) = 0;  // at level start
  virtual void TryGenerateBonus(Vec2 worldPosition) = 0;       // a brick broke (or a bronze brick was hit) here
};

class NoBonusManager final : public IBonusManager {
 public:
  void InitGenerator(int, int) override {}
  void TryGenerateBonus(Vec2) override {}
};

}  // namespace bw
