#pragma once
// Price of one booster kind.

#include "game/vocabulary/BoosterType.h"

namespace bw {

struct BoosterData final {
  bw::BoosterType BoosterType = bw::BoosterType::Fireball;
  int Price = 0;           // gold for one purchase
  int PurchaseAmount = 0;  // boosters one purchase adds

  bool operator==(const BoosterData&) const = default;
};

}  // namespace bw
