/*
 * Maps a product to the gold and boosters it is worth; the id overload resolves the name and
 * leaves the amounts to the enum overload.
 */
#include "game/store/PurchaseGoods.h"

#include "game/economy/EconomyEnumNames.h"

namespace bw {

PurchaseGoods PurchaseGoods::Of(InAppPurchaseType type, bool doubleGold) {
  // Applied to the gold packs only: item3 gives 1100 * 2 = 2200 while doubling is on, but bundle2
  // stays at 700 gold and 2 of each of the six boosters, 12 in all.
  const int factor = doubleGold ? 2 : 1;
  switch (type) {
    case InAppPurchaseType::item1:
      return {200 * factor, 0, true, false};
    case InAppPurchaseType::item2:
      return {500 * factor, 0, true, false};
    case InAppPurchaseType::item3:
      return {1100 * factor, 0, true, false};
    case InAppPurchaseType::item4:
      return {2300 * factor, 0, true, false};
    case InAppPurchaseType::item5:
      return {4600 * factor, 0, true, false};
    case InAppPurchaseType::item6:
      return {9000 * factor, 0, true, false};
    case InAppPurchaseType::bundle1:
      return {250, 1, false, true};
    case InAppPurchaseType::bundle2:
      return {700, 2, false, true};
    case InAppPurchaseType::bundle3:
      return {1400, 3, false, true};
    case InAppPurchaseType::bundle4:
      return {3600, 6, false, true};
    case InAppPurchaseType::offer1:
    case InAppPurchaseType::offer2:
    case InAppPurchaseType::offer3:
    case InAppPurchaseType::offer4:
      break;
  }
  // Zero goods with both flags false, so the delivery adds no gold, no boosters and no bundle
  // count.
  return {};
}

PurchaseGoods PurchaseGoods::Of(std::string_view productId, bool doubleGold) {
  const std::optional<InAppPurchaseType> type = EnumFromName<InAppPurchaseType>(productId);
  return type ? Of(*type, doubleGold) : PurchaseGoods{};
}

}  // namespace bw
