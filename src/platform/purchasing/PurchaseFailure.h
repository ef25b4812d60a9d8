#pragma once
// Why the purchasing service could not initialise, and why a purchase did not go through.

#include <string_view>

namespace bw {

enum class InitializationFailureReason {
  PurchasingUnavailable,  // the store cannot be reached or is switched off on the device
  NoProductsAvailable,    // none of the products asked for is on sale (or the catalogue is unreadable)
  AppNotKnown,            // the store does not know this game
};

enum class PurchaseFailureReason {
  PurchasingUnavailable,    // not initialised, or the store went away
  ExistingPurchasePending,  // another payment sheet is still open
  ProductUnavailable,       // not on sale in this storefront
  SignatureInvalid,         // the store could not sign the order
  UserCancelled,            // the player closed the payment sheet
  PaymentDeclined,          // the payment was refused (also a pending one that failed)
  DuplicateTransaction,
  Unknown,
};

std::string_view ReasonName(InitializationFailureReason reason);
std::string_view ReasonName(PurchaseFailureReason reason);

}  // namespace bw
