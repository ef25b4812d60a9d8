#pragma once
// The store (popup kind InAppPurchase, also Store): the player's gold on its bar, two tabs -
// "Gold" with six gold packs and four bundles, each with a buy button showing its price in the
// player's currency, and "Paddles", the paddle store (PaddlesViewsController) - and the message
// line under the tabs (StoreMessage).
//
// While open it takes the store's purchases of what it sells (gold packs and bundles): each is
// delivered through PurchaseDelivery (goods, "NoAds", bundle count and the ledger's mark in one
// batch), then the gold bar counts up, "+N" and "N Gold Received!" pop in and the purchase
// sound plays. Purchases of anything else are left to their own popup or to the background
// delivery. A failed or cancelled payment changes nothing here.
//
// Widgets: "StoreClose", "StoreTabGold", "StoreTabPaddles", "StoreBuy_item1" .. "StoreBuy_bundle4",
// "GoldBar" (the store's own bar: a press selects the gold tab), "StoreSuccess" with
// "StoreSuccessGold" and "StoreSuccessText", "StoreMessage"; the paddle store's in ItemView.h.

#include <string>
#include <vector>

#include "engine/Container.h"
#include "engine/Lifetime.h"
#include "engine/Subscription.h"
#include "engine/Tween.h"
#include "game/economy/InAppPurchaseType.h"
#include "game/popups/Popup.h"
#include "game/store/Product.h"
#include "game/store/StoreType.h"

namespace bw {

class BuyBase;
class BuyCoinsBar;
class GameStateController;
class GameObject;
class IBoosterSystem;
class IGoldSystem;
class PopupTemplates;
class PaddlesViewsController;
class PurchaseDelivery;
class TabsController;
class UiButton;
class UiScrollView;
class UiText;

class InAppPurchasePopup final : public Popup {
 public:
  static constexpr const char* Path = "Popups/Store";
  static void Register(PopupTemplates& templates);

  using Dependencies = Deps<IGoldSystem, IBoosterSystem, PurchaseDelivery, GameStateController>;
  InAppPurchasePopup(IGoldSystem& goldSystem, IBoosterSystem& boosterSystem, PurchaseDelivery& delivery,
                     GameStateController& switches);

  // Called by the opener in its open callback: analytics' "open_store" with the source, then the tab.
  void Setup(const std::string& triggerBy, StoreType storeType);
  // A purchase the store reports while the popup is open; true when this popup delivered it.
  bool OnPurchaseSuccess(const Product& product);
  void ShowPurchaseSuccess(int goldPurchased);
  void OnClickClose();
  void Buy(InAppPurchaseType buyType);

  const std::string& TriggerBy() const { return _triggerBy; }
  int CurrentTab() const;
  BuyBase* Entry(InAppPurchaseType type) const;  // the first entry selling it, may be null

  std::vector<BuyBase*> _items;
  Ref<GameObject> _purchaseSuccess;
  UiText* _goldPurchased = nullptr;
  UiText* _goldDescriptionPurchased = nullptr;
  BuyCoinsBar* _buyCoinsBar = nullptr;
  TabsController* _tabsController = nullptr;
  UiButton* _closeButton = nullptr;
  UiScrollView* _goldScroll = nullptr;
  PaddlesViewsController* _paddlesViews = nullptr;  // the paddle tab

 protected:
  void OnStart() override;

 private:
  IGoldSystem& _goldSystem;
  IBoosterSystem& _boosterSystem;
  PurchaseDelivery& _delivery;
  GameStateController& _switches;
  std::string _triggerBy;
  Subscription _purchases;
  Tween _successTween;
};

}  // namespace bw
