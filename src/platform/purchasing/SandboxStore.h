#pragma once
// Our own purchasing service for the desktop: a sandbox store that behaves like a phone's
// billing service from the game's side, with no outside service and no money.
//
// - Its catalogue is a file it owns (SandboxCatalogue); the storefront (a country and its
//   currency) comes from the player's locale or the command line. A missing or damaged
//   catalogue means it does not initialise.
// - A purchase shows its own payment sheet (Sheet(); the game draws it above everything). The
//   sheet ends when the player chooses Buy, Cancel or Pay later, or, in scripts, as SheetEnd
//   says after it has shown for SheetSeconds.
// - An approved payment becomes an order with a receipt signed by the store's Ed25519 key, kept
//   in the store's own file until the game says it is complete (as a real store keeps orders on
//   its server), and reaches the game ProcessingSeconds later. At initialisation every order
//   not yet consumed is reported again, so a purchase survives the game being killed.
// - "Pay later" makes a pending order; Settle() approves or declines it, also in a later run.
// - A consumed order is recorded at the next Update (the store's round trip), so a game killed
//   right after saving the goods meets the order again at its next start.
//
// Files in Options::Folder (made 0700 if missing): orders.json (every order and its state) and
// signing.key (the 32-byte seed of the signing key, 0600, never leaves this class).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/purchasing/IPurchasingService.h"
#include "platform/purchasing/PurchaseFailure.h"
#include "platform/purchasing/SandboxCatalogue.h"

namespace bw {

class SandboxStore final : public IPurchasingService {
 public:
  static constexpr const char* OrdersFileName = "orders.json";
  static constexpr const char* KeyFileName = "signing.key";
  static constexpr const char* StoreName = "Sandbox";

  struct Timings {
    float SheetSeconds = 0.4f;       // a scripted sheet ends after it has shown this long
    float ProcessingSeconds = 0.2f;  // from an approved payment to the order reaching the game
  };
  struct Options {
    std::filesystem::path Catalogue;     // the catalogue file
    std::filesystem::path Folder;        // the store's own files
    std::string Storefront;              // "" or unknown: the catalogue's default
    SheetEnd Sheets = SheetEnd::Player;  // how sheets end
    Timings Times{};
    std::function<std::int64_t()> Now;  // unix seconds; empty = the system clock
  };

  enum class OrderState { Pending, Purchased, Consumed, Declined };
  struct Order {
    StorePurchase Purchase;  // the receipt is empty while pending
    OrderState State = OrderState::Pending;
  };

  explicit SandboxStore(Options options);
  ~SandboxStore() override;
  SandboxStore(const SandboxStore&) = delete;
  SandboxStore& operator=(const SandboxStore&) = delete;

  void Initialize(const std::vector<ProductDefinition>& products, IPurchasingListener* listener) override;
  void SetListener(IPurchasingListener* listener) override { _listener = listener; }
  bool IsInitialized() const override { return _initialized; }
  const std::vector<StoreProduct>& Products() const override { return _products; }
  const StoreProduct* FindProduct(const std::string& id) const override;
  std::string Storefront() const override { return _storefront; }
  void InitiatePurchase(const std::string& productId) override;
  void ConfirmPendingPurchase(const std::string& orderId) override;
  std::vector<StorePurchase> UnconsumedPurchases() const override;
  ReceiptPublicKey ReceiptKey() const override { return _publicKey; }
  void Update(float seconds) override;
  PaymentSheet Sheet() const override { return _sheet; }
  void SheetBuy() override;
  void SheetCancel() override;
  void SheetPayLater() override;

  SheetEnd Sheets() const { return _sheetEnd; }
  void SetSheets(SheetEnd end);  // takes effect for the sheet on screen too
  // Settles the oldest pending order: approved it is paid and reaches the game, else it is
  // declined. The error text when there is none.
  std::string Settle(bool approve);
  const std::vector<Order>& Orders() const { return _orders; }
  static std::string_view StateName(OrderState state);

 private:
  using Event = std::function<void(IPurchasingListener&)>;
  struct Delivery {
    float Left = 0.0f;
    std::string OrderId;
  };

  void Post(Event event) { _events.push_back(std::move(event)); }
  void PostFailure(const std::string& productId, PurchaseFailureReason reason);
  void LoadOrders();
  bool SaveOrders();
  bool LoadSigningKey();
  void FinishInitialization();
  void EndSheet(SheetEnd end);
  Order* FindOrder(std::string_view orderId);
  std::string NewOrderId();
  std::string Sign(const StorePurchase& purchase) const;
  void ReportPurchase(const std::string& orderId);
  std::int64_t Now() const;
  std::string PriceText(const StoreProduct& product) const;

  Options _options;
  IPurchasingListener* _listener = nullptr;
  bool _ready = false;  // folder, orders and key are usable: payments can be recorded
  bool _initRequested = false;
  bool _initAttempted = false;
  bool _initialized = false;
  std::vector<ProductDefinition> _definitions;
  std::vector<StoreProduct> _products;
  std::string _storefront;
  SheetEnd _sheetEnd = SheetEnd::Player;

  PaymentSheet _sheet;
  float _sheetShown = 0.0f;

  std::vector<Order> _orders;
  std::int64_t _nextOrder = 1;
  std::vector<std::string> _toConsume;  // recorded at the next Update
  std::vector<Delivery> _deliveries;
  std::vector<Event> _events;

  std::vector<std::uint8_t> _secretKey;  // 64 bytes once loaded; wiped on destruction
  ReceiptPublicKey _publicKey{};
};

}  // namespace bw
