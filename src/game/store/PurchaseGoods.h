#pragma once
// What one purchase of a store product gives the player: gold packs give gold (doubled while
// the double-gold switch is on), bundles give gold and some of each of six boosters and count
// toward their purchase limit, anything else (special offers, unknown ids) gives nothing here.

#include <array>
#include <optional>
#include <string_view>

#include "game/economy/InAppPurchaseType.h"
#include "game/level/GameEnums.h"

namespace bw {

struct PurchaseGoods {
  int Gold = 0;
  int BoostersEach = 0;  // of each of BundleBoosters
  bool IsGoldPack = false;
  bool IsBundle = false;

  // The boosters a bundle gives, in the order they are added.
  static constexpr std::array<BoosterType, 6> BundleBoosters = {BoosterType::Fireball, BoosterType::Moves,
                                                                BoosterType::Paddle,   BoosterType::Aim,
                                                                BoosterType::Bomb,     BoosterType::Rocket};

  // The goods of a product; nothing for offers.
  static PurchaseGoods Of(InAppPurchaseType type, bool doubleGold);
  // The goods of a product id; nothing for an id that is not a product kind.
  static PurchaseGoods Of(std::string_view productId, bool doubleGold);

  bool operator==(const PurchaseGoods&) const = default;
};

}  // namespace bw
