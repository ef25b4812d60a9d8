#pragma once
// The player's gold wallet: one observable amount, never below 0, saved on every change.
// To pay: check Gold() >= price, then SetGold(Gold() - price); to credit: SetGold(Gold() + amount).

#include "engine/Observable.h"

namespace bw {

class IGoldSystem {
 public:
  virtual ~IGoldSystem() = default;
  // The current gold. Subscribe to show it; change it through SetGold (a value set directly on
  // the property is still clamped and saved, but subscribers may briefly hear the negative value).
  virtual Observable<int>& Gold() = 0;
  // Sets the amount, clamped at 0; saved under "Gold" when it changes.
  virtual void SetGold(int amount) = 0;
  // Reloads the amount from the store (0 when missing) without writing it back.
  virtual void Init() = 0;
};

}  // namespace bw
