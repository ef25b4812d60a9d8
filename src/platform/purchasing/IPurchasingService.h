#pragma once
// The in-app purchasing service the game sells through: its catalogue and prices, payments
// through its own payment sheet, and the orders it keeps until the game says they are
// complete. Everything runs on the frame thread: the owner calls Update every frame, and the
// listener hears of outcomes from there, later than the call that started them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/purchasing/PaymentSheet.h"
#include "platform/purchasing/StoreProduct.h"
#include "platform/purchasing/StorePurchase.h"

namespace bw {

class IPurchasingListener;

using ReceiptPublicKey = std::array<std::uint8_t, 32>;  // Ed25519

class IPurchasingService {
 public:
  virtual ~IPurchasingService() = default;

  // Starts initialisation; the listener (not owned, must outlive the service or be replaced by
  // null) hears OnInitialized or OnInitializeFailed later. A second call is ignored.
  virtual void Initialize(const std::vector<ProductDefinition>& products, IPurchasingListener* listener) = 0;
  virtual void SetListener(IPurchasingListener* listener) = 0;  // null drops events
  virtual bool IsInitialized() const = 0;

  // The products asked for that the store knows, in the order asked; empty before initialisation.
  virtual const std::vector<StoreProduct>& Products() const = 0;
  virtual const StoreProduct* FindProduct(const std::string& id) const = 0;  // may be null
  virtual std::string Storefront() const = 0;                                // "US"

  // Shows the payment sheet for a product; the outcome comes to the listener.
  virtual void InitiatePurchase(const std::string& productId) = 0;
  // The game saved the goods of an order it answered Pending for: the order is consumed.
  virtual void ConfirmPendingPurchase(const std::string& orderId) = 0;
  // Paid orders not yet consumed (as ProcessPurchase would report them).
  virtual std::vector<StorePurchase> UnconsumedPurchases() const = 0;

  // The key receipts are signed with: the game verifies every receipt against it.
  virtual ReceiptPublicKey ReceiptKey() const = 0;

  virtual void Update(float seconds) = 0;

  // For the game's view of the payment sheet, and the player's choices on it.
  virtual PaymentSheet Sheet() const = 0;
  virtual void SheetBuy() = 0;
  virtual void SheetCancel() = 0;
  virtual void SheetPayLater() = 0;
};

}  // namespace bw
