/*
 * Keeps a store entry's price label up to date and animates its entrance.
 */
#include "game/store/BuyBase.h"

#include "engine/GameObject.h"
#include "engine/Tweens.h"
#include "engine/ui/UiText.h"
#include "game/economy/EconomyEnumNames.h"
#include "game/store/StoreIAP.h"

namespace bw {

void BuyBase::OnStart() {
  if (StoreIAP* store = StoreIAP::Instance()) {
    // The price is refreshed whatever the reported flag says.
    _subscriptions += store->Initialized.Subscribe([this](const bool&) { RefreshPrice(); });
  } else {
    // No store service means no event to wait for, so the label gets its fallback "BUY" now.
    RefreshPrice();
  }
}

void BuyBase::RefreshPrice() {
  if (!_priceText) return;
  const StoreIAP* store = StoreIAP::Instance();
  _priceText->Text = store ? store->GetPrice(EnumName(InAppPurchaseType)) : std::string("BUY");
}

void BuyBase::Show(float delaySeconds) {
  // Shrunk at once, so the entry waits out the delay at 0.85.
  Object().SetLocalScale(0.85f);
  Tweens::Scale(Object(), 1.0f, 0.3f).SetEase(Ease::OutBack).SetDelay(delaySeconds);
}

}  // namespace bw
