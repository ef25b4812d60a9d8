#pragma once
// Delivers what a store order bought, through the ledger: the goods (PurchaseGoods), "NoAds",
// a bundle's purchase count and the ledger's "delivered" mark, all in one batch of the player's
// store. The store popup delivers this way when it is open, the background delivery when it is
// not; both end here, so an order is delivered exactly once whoever takes it.
//
// Keys written (plain store, int): "Gold" (through the wallet), the six bundle boosters (through
// the inventory), "bundle1".."bundle4" (times bought), "NoAds" (1); and the ledger's entry.

#include <functional>
#include <string_view>

#include "engine/Container.h"
#include "game/economy/InAppPurchaseType.h"
#include "game/store/Product.h"
#include "game/store/PurchaseGoods.h"
#include "game/store/PurchaseLedger.h"

namespace bw {

class IBoosterSystem;
class IGoldSystem;
class IKeyValueStore;

class PurchaseDelivery final {
 public:
  static constexpr const char* NoAdsKey = "NoAds";

  struct Result {
    PurchaseLedger::Outcome Outcome = PurchaseLedger::Outcome::NotSaved;
    PurchaseGoods Goods;  // what this delivery gave (nothing unless Delivered)
    int GoldBefore = 0;   // the wallet before and after
    int GoldAfter = 0;
    bool Delivered() const { return Outcome == PurchaseLedger::Outcome::Delivered; }
  };

  using Dependencies = Deps<IKeyValueStore, IGoldSystem, IBoosterSystem, PurchaseLedger>;
  PurchaseDelivery(IKeyValueStore& store, IGoldSystem& gold, IBoosterSystem& boosters, PurchaseLedger& ledger);

  // A product by the store's own table (gold packs doubled while doubleGold is on); an id that
  // is no product kind gives nothing. A product kind also sets "NoAds".
  Result Deliver(const Product& product, bool doubleGold);
  // A product whose goods someone else writes (a special offer's rewards), in the same batch
  // with "NoAds" and the mark.
  Result DeliverWith(const Product& product, const std::function<void()>& writeGoods);

  // Times a bundle was bought ("bundle1".."bundle4").
  int BundleCount(InAppPurchaseType bundle);

 private:
  Result Run(const Product& product, const PurchaseGoods& goods, const std::function<void()>& extraGoods);

  IKeyValueStore& _store;
  IGoldSystem& _gold;
  IBoosterSystem& _boosters;
  PurchaseLedger& _ledger;
};

}  // namespace bw
