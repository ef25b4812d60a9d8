/*
 * Runs the game's side of the store: it registers the products, formats prices, starts purchases
 * and turns paid orders into delivered goods. The first instance becomes the service's listener
 * and later ones stay inert. ProcessPurchase is the centre: it verifies the receipt, offers the
 * product to subscribers, delivers it itself if the ledger still shows it undelivered, and answers
 * Complete only when the ledger holds the mark. Orders that could not be saved wait in _unsaved,
 * which OnUpdate retries on a timer.
 */
#include "game/store/StoreIAP.h"

#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/economy/EconomyEnumNames.h"
#include "game/level/GameStateController.h"
#include "game/live/AnalyticsManager.h"
#include "game/store/IOfferDelivery.h"
#include "game/store/PaymentSheetView.h"
#include "game/store/PurchaseBanner.h"
#include "game/store/PurchaseDelivery.h"
#include "game/store/PurchaseLedger.h"
#include "platform/Cultures.h"
#include "platform/purchasing/IPurchasingService.h"
#include "platform/purchasing/Receipt.h"

namespace bw {

namespace {

constexpr float RetryEverySeconds = 5.0f;  // real time, for orders whose goods could not be saved

constexpr InAppPurchaseType AllProducts[] = {
    InAppPurchaseType::item1,   InAppPurchaseType::item2,   InAppPurchaseType::item3,   InAppPurchaseType::item4,
    InAppPurchaseType::item5,   InAppPurchaseType::item6,   InAppPurchaseType::bundle1, InAppPurchaseType::bundle2,
    InAppPurchaseType::bundle3, InAppPurchaseType::bundle4, InAppPurchaseType::offer1,  InAppPurchaseType::offer2,
    InAppPurchaseType::offer3,  InAppPurchaseType::offer4,
};

const char* PlatformName() {
#if defined(__ANDROID__)
  return "Android";
#else
  return "Linux";
#endif
}

// What arrived, in a few words for the banner: "+1,100 gold", "+250 gold and 1 of each booster".
std::string GoodsText(const PurchaseGoods& goods) {
  if (goods.Gold > 0 && goods.BoostersEach > 0)
    return fmt::format("+{} gold and {} of each booster", FormatN0(goods.Gold), goods.BoostersEach);
  if (goods.Gold > 0) return fmt::format("+{} gold", FormatN0(goods.Gold));
  return "Thank you for your purchase!";
}

}  // namespace

StoreIAP* StoreIAP::Instance() { return s_instance.Get(); }

StoreIAP::StoreIAP(PurchaseLedger& ledger, PurchaseDelivery& delivery, GameStateController& switches,
                   IPurchasingService& service)
    : _ledger(ledger), _delivery(delivery), _switches(switches), _service(service) {}

StoreIAP& StoreIAP::Create(Engine& engine, IPurchasingService& service) {
  GameObject& object = engine.CreateObject("StoreIAP");
  return object.AddInjectedComponent<StoreIAP>(engine.ProjectContainer(), service);
}

void StoreIAP::OnCreated() {
  // A second instance leaves before creating anything, so it adds no further payment sheet or
  // banner and never registers as listener.
  if (s_instance) {
    _inert = true;
    Log::Info("Store: a purchasing service already runs; this one stays inert");
    return;
  }
  s_instance = this;
  Object().DontDestroyOnLoad();
  // The store's own sheet above everything, and the banner of purchases delivered without a popup.
  PaymentSheetView::Create(GetEngine(), _service);
  PurchaseBanner::Create(GetEngine());
}

void StoreIAP::OnStart() {
  if (!_inert && !IsInitialized()) InitializePurchasing();
}

void StoreIAP::OnDestroyed() {
  // An inert instance being destroyed must not cut off the listener that the live one registered.
  if (!_inert) _service.SetListener(nullptr);
}

void StoreIAP::OnUpdate(float) {
  if (_inert) return;
  // Unscaled: a frozen game must not freeze the store's sheet or its answers.
  const float dt = GetEngine().Time().UnscaledDeltaTime;
  _service.Update(dt);
  _sinceRetry += dt;
  if (_sinceRetry >= RetryEverySeconds) {
    // Restarts from zero instead of carrying the excess over, so retries are at least 5 s apart.
    _sinceRetry = 0.0f;
    RetryUnsaved();
  }
}

// ---- initialisation and prices ----------------------------------------------------------------

void StoreIAP::InitializePurchasing() {
  if (_inert || IsInitialized()) return;
  std::vector<ProductDefinition> products;
  for (InAppPurchaseType type : AllProducts) products.push_back({std::string(EnumName(type))});
  // Passing this makes the instance the listener, which is why OnDestroyed clears it.
  _service.Initialize(products, this);
}

bool StoreIAP::IsInitialized() const { return _service.IsInitialized(); }

void StoreIAP::OnInitialized() {
  Log::Info("OnInitialized: PASS");
  Initialized = true;
}

void StoreIAP::OnInitializeFailed(InitializationFailureReason reason) {
  Log::Info("OnInitializeFailed InitializationFailureReason:{}", ReasonName(reason));
}

const StoreProduct* StoreIAP::FindProduct(std::string_view productId) const {
  // Null until the service is initialized, so GetPrice answers "BUY" in the meantime.
  return IsInitialized() ? _service.FindProduct(std::string(productId)) : nullptr;
}

std::optional<std::string> StoreIAP::GetCultureInfoFromISOCurrencyCode(std::string_view code) {
  return Cultures::ForCurrency(code);
}

std::string StoreIAP::GetPrice(std::string_view namePrice) const {
  const StoreProduct* product = FindProduct(namePrice);
  return product ? PriceText(*product) : "BUY";
}

std::string StoreIAP::PriceText(const StoreProduct& product) {
  const std::optional<std::string> culture = GetCultureInfoFromISOCurrencyCode(product.CurrencyCode);
  // Without a culture for the currency, the store's text and the code are joined: "1.99" and "USD"
  // give "1.99USD". The same text stands in when formatting returns nothing.
  if (!culture) return product.LocalizedPriceString + product.CurrencyCode;
  std::string text = Cultures::FormatCurrency(*culture, product.LocalizedPrice(), product.CurrencyCode);
  return text.empty() ? product.LocalizedPriceString + product.CurrencyCode : text;
}

// ---- buying -----------------------------------------------------------------------------------

void StoreIAP::Buy(InAppPurchaseType item) { BuyProductID(std::string(EnumName(item))); }

void StoreIAP::BuyProductID(const std::string& productId) {
  if (!IsInitialized()) {
    Log::Info("BuyProductID FAIL. Not initialized.");
    return;
  }
  const StoreProduct* product = _service.FindProduct(productId);
  if (!product || !product->AvailableToPurchase) {
    Log::Info("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
    return;
  }
  Log::Info("Purchasing product asychronously: '{}'", product->Id);
  // Only starts the purchase; the outcome comes back through ProcessPurchase, OnPurchaseFailed or
  // OnPurchaseDeferred.
  _service.InitiatePurchase(product->Id);
}

void StoreIAP::RestorePurchases() {
  if (!IsInitialized()) {
    Log::Info("RestorePurchases FAIL. Not initialized.");
    return;
  }
  // The desktop follows the phones whose store re-sends unconsumed orders by itself.
  Log::Info("RestorePurchases FAIL. Not supported on this platform. Current = {}", PlatformName());
}

void StoreIAP::OnPurchaseFailed(const std::string& productId, PurchaseFailureReason reason) {
  Log::Info("OnPurchaseFailed: FAIL. Product: '{}', PurchaseFailureReason: {}", productId, ReasonName(reason));
}

void StoreIAP::OnPurchaseDeferred(const StorePurchase& purchase) {
  Log::Info("Purchase of '{}' is pending (order {}): it is delivered when the payment goes through", purchase.ProductId,
            purchase.OrderId);
  // The pending entry does not count as delivered, so it does not stop ProcessPurchase from
  // granting the goods later.
  _ledger.RecordPending(purchase.OrderId, purchase.ProductId);
}

// ---- orders -----------------------------------------------------------------------------------

Product StoreIAP::ProductOf(const StorePurchase& purchase) const {
  Product product;
  product.DefinitionId = purchase.ProductId;
  product.OrderId = purchase.OrderId;
  product.Receipt = purchase.Receipt;
  if (const StoreProduct* p = _service.FindProduct(purchase.ProductId)) {
    product.Metadata = {p->LocalizedPriceString, p->CurrencyCode, p->LocalizedPrice()};
  } else {
    // The service does not list the product, so the price comes from the order itself: 1990000
    // micros / 1e6 gives 1.99 and the text "1.99".
    product.Metadata = {fmt::format("{:.2f}", static_cast<double>(purchase.PriceMicros) / 1e6), purchase.CurrencyCode,
                        static_cast<double>(purchase.PriceMicros) / 1e6};
  }
  return product;
}

// Pending leaves the order open so that it can be processed again; Complete lets the store close
// it, so it is returned only once the ledger has saved the delivery. This may run several times
// for one order, and the ledger is what stops a second delivery.
PurchaseProcessingResult StoreIAP::ProcessPurchase(const StorePurchase& purchase) {
  if (_inert) return PurchaseProcessingResult::Pending;
  // 1. Nothing is granted on the store's word alone: the receipt must be the store's and say
  // what the order says.
  std::string why;
  const std::optional<ReceiptFields> receipt = Receipt::Verify(purchase.Receipt, _service.ReceiptKey(), &why);
  // A receipt that verifies could still belong to a different purchase, so both ids have to match
  // the order being processed.
  if (receipt && (receipt->OrderId != purchase.OrderId || receipt->ProductId != purchase.ProductId))
    why = "it is the receipt of another order";
  if (!receipt || !why.empty() || !PurchaseLedger::IsValidOrderId(purchase.OrderId)) {
    if (why.empty()) why = "its order id is not one the game keeps";
    // insert reports true only for an id not seen yet, so an order that keeps coming back is
    // logged once.
    if (_refused.insert(purchase.OrderId).second)
      Log::Error("Purchase of '{}' (order {}) refused, nothing granted: {}", purchase.ProductId, purchase.OrderId, why);
    return PurchaseProcessingResult::Pending;
  }

  // 2. Delivered before (the store did not hear it was complete): confirm it again, only that.
  if (_ledger.IsDelivered(purchase.OrderId)) {
    _unsaved.erase(purchase.OrderId);
    return PurchaseProcessingResult::Complete;
  }

  const Product product = ProductOf(purchase);
  // An unknown id still goes on to the delivery below, so that the ledger marks the order and the
  // store can close it.
  const bool isKind = EnumFromName<InAppPurchaseType>(purchase.ProductId).has_value();
  if (!isKind) {
    // 3. Not something the game sells: recorded, confirmed, nothing granted.
    Log::Warning("Purchase of unknown product '{}' (order {}): nothing granted", purchase.ProductId, purchase.OrderId);
  } else {
    // 4. The popups that sell it deliver it (through the ledger) and show it.
    OnPurchaseSuccess.OnNext(product);
  }

  // Stays false when a popup delivered the order: the popup shows it, and the banner would only
  // repeat it.
  bool deliveredNow = false;
  PurchaseDelivery::Result background;
  std::string bannerTitle, bannerText;
  // Asked again because a subscriber may have delivered the order during OnNext. If none was
  // listening, or its save failed, the order is still open and is delivered here.
  if (!_ledger.IsDelivered(purchase.OrderId)) {
    // Offers are tried first: PurchaseGoods holds nothing for them, so the plain delivery would
    // mark the order as done with no goods.
    if (_offers && _offers->SellsProduct(purchase.ProductId)) {
      IOfferDelivery::Delivered offer = _offers->DeliverInBackground(product);
      background = offer.Result;
      bannerTitle = std::move(offer.Title);
      bannerText = std::move(offer.Text);
    } else {
      background = _delivery.Deliver(product, _switches.ItemPurchaseX2);
    }
    if (!background.Delivered()) {
      _unsaved.insert(purchase.OrderId);
      return PurchaseProcessingResult::Pending;  // 5. the store keeps it; tried again
    }
    deliveredNow = isKind;
  }
  _unsaved.erase(purchase.OrderId);
  // An unknown product ends here, without banner or analytics.
  if (!isKind) return PurchaseProcessingResult::Complete;

  if (deliveredNow) {
    const StoreProduct* p = _service.FindProduct(purchase.ProductId);
    // An offer can bring its own texts; otherwise the title is built from the product's title, or
    // from its id, as in "item3 arrived".
    if (bannerTitle.empty()) bannerTitle = (p ? p->Title : purchase.ProductId) + " arrived";
    if (bannerText.empty()) bannerText = GoodsText(background.Goods);
    Log::Info("Purchase of '{}' (order {}) delivered without its popup: {}", purchase.ProductId, purchase.OrderId,
              bannerText);
    if (PurchaseBanner* banner = PurchaseBanner::Instance()) banner->Show(bannerTitle, bannerText);
  }
  // An order delivered earlier has already returned at step 2, so confirming it again sends no
  // second report.
  if (AnalyticsManager* analytics = AnalyticsManager::Instance())
    analytics->SendInAppPurchase(purchase.ProductId, product.Metadata.LocalizedPriceString,
                                 product.Metadata.IsoCurrencyCode);
  return PurchaseProcessingResult::Complete;
}

void StoreIAP::RetryUnsaved() {
  if (_unsaved.empty() || !IsInitialized()) return;
  for (const StorePurchase& purchase : _service.UnconsumedPurchases()) {
    // Keeps to the orders this instance failed to save; other unconsumed ones are left alone.
    if (!_unsaved.count(purchase.OrderId)) continue;
    // Runs the whole process again, receipt check and popups included. Its result comes back only
    // to this loop, so the confirmation has to be sent from here.
    if (ProcessPurchase(purchase) == PurchaseProcessingResult::Complete)
      _service.ConfirmPendingPurchase(purchase.OrderId);
  }
}

}  // namespace bw
