#pragma once
// What the purchasing service tells the game. Every call comes on the frame thread, from
// IPurchasingService::Update, never from inside the call that caused it.

#include <string>

#include "platform/purchasing/PurchaseFailure.h"
#include "platform/purchasing/StorePurchase.h"

namespace bw {

enum class PurchaseProcessingResult {
  Complete,  // the goods are saved: the store may consume the order now
  Pending,   // not saved yet: the store keeps the order and reports it again (after a restart, or
             // when the game asks); the game confirms it later with ConfirmPendingPurchase
};

class IPurchasingListener {
 public:
  virtual ~IPurchasingListener() = default;

  virtual void OnInitialized() = 0;
  virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
  // A paid order that the store has not been told is complete: new ones, and at initialisation
  // every order still unconsumed (also from earlier runs).
  virtual PurchaseProcessingResult ProcessPurchase(const StorePurchase& purchase) = 0;
  virtual void OnPurchaseFailed(const std::string& productId, PurchaseFailureReason reason) = 0;
  // The player chose to pay later: the order exists but is not paid; it ends later as a
  // ProcessPurchase or an OnPurchaseFailed (PaymentDeclined), possibly in a later run.
  virtual void OnPurchaseDeferred(const StorePurchase& purchase) { (void)purchase; }
};

}  // namespace bw
