#pragma once
// One product entry of the store: the product it sells, its buy button and its price label
// (the store's price text, refreshed when the store finishes initialising). IsActive false
// means the entry can no longer be bought (a sold-out bundle).

#include "engine/Component.h"
#include "engine/Subscription.h"
#include "game/economy/InAppPurchaseType.h"

namespace bw {

class UiButton;
class UiText;

class BuyBase : public Component {
 public:
  bw::InAppPurchaseType InAppPurchaseType = bw::InAppPurchaseType::item1;
  UiButton* BuyButton = nullptr;
  bool IsActive = true;
  UiText* _priceText = nullptr;

  // The entry's pop-in.
  void Show(float delaySeconds = 0.0f);
  void RefreshPrice();

 protected:
  void OnStart() override;  // derived entries call it first

  SubscriptionBag _subscriptions;
};

}  // namespace bw
