#pragma once
// The booster inventory: owned counts per kind (saved under the kind's name), gold prices,
// and the kinds switched on for the next level (in memory only, lost at a restart).
// The switched-on part is what the level controller reads as IPreLevelBoosters.

#include "game/boosters/BoosterPayment.h"
#include "game/level/GameEnums.h"
#include "game/level/IPreLevelBoosters.h"

namespace bw {

class IGoldSystem;

class IBoosterSystem : public IPreLevelBoosters {
 public:
  ~IBoosterSystem() override = default;

  // New count = clamp(count + amount, 0, 2147483647), saved at once; amount may be negative.
  virtual void AddReduceBooster(BoosterType boosterType, int amount) = 0;
  // The stored count, 0 when never stored.
  virtual int GetBoosterAmount(BoosterType boosterType) = 0;
  // Gold for one purchase of the kind; 100 (and an error line) when the economy has no entry.
  virtual int GetPriceBooster(BoosterType boosterType) = 0;
  // Boosters one purchase adds; 1 when the economy has no entry.
  virtual int GetPurchaseAmount(BoosterType boosterType) = 0;

  // Switches the kind on or off for the next level; a kind never set is off.
  void ActiveBooster(BoosterType boosterType, bool active) override = 0;
  bool IsBoosterActive(BoosterType boosterType) override = 0;

  // Buys one pack: charges the price when the wallet holds at least that much and adds the
  // purchase amount. False (nothing changed) when the gold is short.
  virtual bool BuyBooster(BoosterType boosterType, IGoldSystem& gold) = 0;
  // Pays for one use in a level: an owned booster first, else the gold price, else refused
  // (nothing changed).
  virtual BoosterPayment PayForUse(BoosterType boosterType, IGoldSystem& gold) = 0;
};

}  // namespace bw
