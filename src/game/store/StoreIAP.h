#pragma once
// The game's side of the in-app purchasing service (IPurchasingService): it registers the
// fourteen products, answers the price text of a product in the player's currency, starts
// purchases, and takes the store's orders:
//
//   1. the receipt is verified with the store's key; one that fails grants nothing (one line);
//   2. an order the ledger has delivered already is only confirmed again;
//   3. a product that is no product kind is recorded and confirmed with nothing granted;
//   4. otherwise OnPurchaseSuccess tells the popups that sell it (the store popup delivers gold
//      packs and bundles, an offer popup its offer), and when none took it - no popup open,
//      or a purchase finished by the store after a restart - it is delivered here by the same
//      rules (offers by the special offers, IOfferDelivery) with a short banner saying what
//      arrived;
//   5. only once the goods are saved is the order confirmed to the store; an order that could
//      not be saved stays with the store and is tried again;
//   6. every delivered product is reported to analytics ("purchase_in_app"), whoever delivered it.
//
// One for the whole run, kept across scenes, reached through Instance() (null before it is made).
// Keys: none of its own (deliveries write through PurchaseDelivery and the ledger).

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Lifetime.h"
#include "engine/Observable.h"
#include "game/economy/InAppPurchaseType.h"
#include "game/store/Product.h"
#include "platform/purchasing/IPurchasingListener.h"

namespace bw {

class Engine;
class GameStateController;
class IOfferDelivery;
class IPurchasingService;
class PurchaseDelivery;
class PurchaseLedger;
struct StoreProduct;

class StoreIAP final : public Component, public IPurchasingListener {
 public:
  static StoreIAP* Instance();
  // The one service on an object of its own, kept across scenes. `service` is not owned and
  // must outlive it.
  static StoreIAP& Create(Engine& engine, IPurchasingService& service);

  // Every verified purchase of a product kind, while the popups that sell it listen.
  Subject<Product> OnPurchaseSuccess;
  // True once the store has initialised (price labels follow it).
  Observable<bool> Initialized{false};

  void InitializePurchasing();
  bool IsInitialized() const;
  // The price text of a product: its price in the culture that writes its currency ("$1.99"),
  // or the store's price text followed by the currency code when no culture does ("1.99XTS");
  // "BUY" before the store has initialised or for a product it does not sell.
  std::string GetPrice(std::string_view namePrice) const;
  // The same rule for a product of the store's.
  static std::string PriceText(const StoreProduct& product);
  static std::optional<std::string> GetCultureInfoFromISOCurrencyCode(std::string_view code);
  void Buy(InAppPurchaseType item);
  void BuyProductID(const std::string& productId);
  void RestorePurchases();

  IPurchasingService& Service() { return _service; }
  // Who delivers special offers' orders that no popup took; not owned, may be null (then they
  // are recorded with nothing granted, as the store's table has nothing for them).
  void SetOfferDelivery(IOfferDelivery* offers) { _offers = offers; }
  // The store's product of an id; null before initialisation or when the store lacks it.
  const StoreProduct* FindProduct(std::string_view productId) const;

  using Dependencies = Deps<PurchaseLedger, PurchaseDelivery, GameStateController>;
  StoreIAP(PurchaseLedger& ledger, PurchaseDelivery& delivery, GameStateController& switches,
           IPurchasingService& service);

  // The store's listener (called from IPurchasingService::Update on the frame thread).
  void OnInitialized() override;
  void OnInitializeFailed(InitializationFailureReason reason) override;
  PurchaseProcessingResult ProcessPurchase(const StorePurchase& purchase) override;
  void OnPurchaseFailed(const std::string& productId, PurchaseFailureReason reason) override;
  void OnPurchaseDeferred(const StorePurchase& purchase) override;

 protected:
  void OnCreated() override;
  void OnStart() override;
  void OnUpdate(float dt) override;
  void OnDestroyed() override;

 private:
  Product ProductOf(const StorePurchase& purchase) const;
  void RetryUnsaved();

  PurchaseLedger& _ledger;
  PurchaseDelivery& _delivery;
  GameStateController& _switches;
  IPurchasingService& _service;
  IOfferDelivery* _offers = nullptr;
  bool _inert = false;             // a second one does nothing
  std::set<std::string> _refused;  // orders whose receipt did not verify, told once per run
  std::set<std::string> _unsaved;  // orders whose goods could not be saved, tried again
  float _sinceRetry = 0.0f;

  static inline Ref<StoreIAP> s_instance;
};

}  // namespace bw
