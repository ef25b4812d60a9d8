#pragma once
// Bonus drops from broken bricks. The level asks for a drop at every break; which bonus
// falls (if any) is the bonus manager's business (BonusManager). NoBonusManager never drops
// anything: for tests and tools that want a level without drops.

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
