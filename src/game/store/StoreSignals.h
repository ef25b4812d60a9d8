#pragma once
// Store signals over the signal bus (declared by StoreInstaller), for analytics and anything
// else that follows the store: where it was opened from, and each purchase delivered.

#include <string>

namespace bw {

// The store popup was set up ("open_store"): where it was opened from ("TryToContinue",
// "BoostersPurchase", "GoldBar", "BoostersInGame" or a store button's own trigger).
struct StoreOpenedSignal {
  std::string TriggerBy;
};

// A store product was delivered ("purchase_in_app"), by the store popup or in the background.
struct InAppPurchaseSignal {
  std::string ProductId;
  std::string Price;     // the store's price as a decimal number ("1.99")
  std::string Currency;  // ISO 4217
};

}  // namespace bw
