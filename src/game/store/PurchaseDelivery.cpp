/*
 * Turns a paid order into wallet, booster and flag writes and has the ledger save them together
 * with its delivered mark. Deliver looks the goods up by product id, DeliverWith leaves them to a
 * callback, and both go through Run. Run hands the ledger a closure, so no goods are written for
 * an order the ledger refuses or has already delivered.
 */
#include "game/store/PurchaseDelivery.h"

#include <algorithm>
#include <limits>

#include "game/boosters/IBoosterSystem.h"
#include "game/economy/EconomyEnumNames.h"
#include "game/economy/IGoldSystem.h"
#include "platform/IKeyValueStore.h"

namespace bw {

PurchaseDelivery::PurchaseDelivery(IKeyValueStore& store, IGoldSystem& gold, IBoosterSystem& boosters,
                                   PurchaseLedger& ledger)
    : _store(store), _gold(gold), _boosters(boosters), _ledger(ledger) {}

// A negative stored count reads as 0, so the next purchase writes 1.
int PurchaseDelivery::BundleCount(InAppPurchaseType bundle) { return std::max(0, _store.GetInt(EnumName(bundle), 0)); }

PurchaseDelivery::Result PurchaseDelivery::Deliver(const Product& product, bool doubleGold) {
  return Run(product, PurchaseGoods::Of(product.DefinitionId, doubleGold), {});
}

PurchaseDelivery::Result PurchaseDelivery::DeliverWith(const Product& product,
                                                       const std::function<void()>& writeGoods) {
  return Run(product, {}, writeGoods);
}

PurchaseDelivery::Result PurchaseDelivery::Run(const Product& product, const PurchaseGoods& goods,
                                               const std::function<void()>& extraGoods) {
  Result result;
  result.GoldBefore = _gold.Gold().Value();
  const std::optional<InAppPurchaseType> kind = EnumFromName<InAppPurchaseType>(product.DefinitionId);
  // With DeliverWith the goods are empty, so the entry records 0 gold and 0 boosters whatever the
  // callback writes.
  PurchaseLedger::Entry entry{product.OrderId, product.DefinitionId, true, goods.Gold, goods.BoostersEach};
  result.Outcome = _ledger.Deliver(entry, [&] {
    if (goods.Gold > 0) {
      // Added in 64 bits and capped: 2,147,483,000 + 2,200 would overflow an int, so 2,147,483,647
      // is stored instead.
      const long long sum = static_cast<long long>(_gold.Gold().Value()) + goods.Gold;
      _gold.SetGold(static_cast<int>(std::min<long long>(sum, std::numeric_limits<int>::max())));
    }
    if (goods.BoostersEach > 0)
      for (BoosterType booster : PurchaseGoods::BundleBoosters) _boosters.AddReduceBooster(booster, goods.BoostersEach);
    if (goods.IsBundle && kind) _store.SetInt(EnumName(*kind), BundleCount(*kind) + 1);
    if (extraGoods) extraGoods();
    if (kind) _store.SetInt(NoAdsKey, 1);  // any catalogue purchase ends banners and interstitials
  });
  if (result.Outcome == PurchaseLedger::Outcome::NotSaved) _gold.Init();  // show what is stored
  if (result.Delivered()) result.Goods = goods;
  result.GoldAfter = _gold.Gold().Value();
  return result;
}

}  // namespace bw
