#pragma once
// The special offer (popup kind SpecialOffer): the offer's downloaded picture, its price and
// the buy button, over a dimmed map. It shows the run's offer (SpecialOfferService); without
// its picture it closes at once.
//
// Price: "1.99$", "2.99$", "3.99$", "4.99$" for offer1..offer4 ("Buy" for any other product)
// until the store gives its own text (anything but "" and "BUY"). The button reads "Buy Now!"
// (ButtonType BuyNow) or "Buy" (Buy) with the price above it, or the price itself (Cost, the
// price text hidden). The price's outline takes the offer's ColorPrice when it is an HTML
// colour (anything else is ignored).
//
// While open it takes the store's purchases of its offer's product and delivers them through
// the service (rewards, paddle sets, purchase count and cool-down with the ledger's mark, in
// one batch); other products are left to whoever sells them. Then the gold bar counts up, the
// success texts pop in ("+500\n" and "\nBomb x3"), the buy button goes and IsPurchased is set.
// A failed or cancelled payment changes nothing.
//
// Closing (the close button, once; or the back key) fades the shade out and shrinks the
// content into the map's offer icon (the point given to Setup) before the popup goes.
//
// Widgets: "OfferBuy", "OfferClose", "OfferPicture", "OfferPrice", "OfferSuccess" with
// "OfferSuccessGold" and "OfferSuccessText".

#include <string>

#include "engine/Container.h"
#include "engine/Easing.h"
#include "engine/Lifetime.h"
#include "engine/Math.h"
#include "engine/Subscription.h"
#include "engine/Tween.h"
#include "game/economy/InAppPurchaseType.h"
#include "game/economy/SpecialOfferData.h"
#include "game/popups/Popup.h"
#include "game/store/Product.h"

namespace bw {

class BuyCoinsBar;
class GameObject;
class IBoosterSystem;
class IGoldSystem;
class IPopupService;
class PopupTemplates;
class SpecialOfferService;
class UiButton;
class UiGroup;
class UiImage;
class UiText;

class SpecialOfferPopup final : public Popup {
 public:
  static constexpr const char* Path = "Popups/SpecialOffer";
  static void Register(PopupTemplates& templates);

  using Dependencies = Deps<SpecialOfferService, IPopupService, IGoldSystem, IBoosterSystem>;
  SpecialOfferPopup(SpecialOfferService& offers, IPopupService& popupService, IGoldSystem& goldSystem,
                    IBoosterSystem& boosterSystem);

  // Called by the opener in its open callback: where the content shrinks to when it closes
  // (device pixels; none = where it is) and the gold bar that counts a purchase's gold (may be null).
  void Setup(std::optional<Vec2> iconPositionForClose, BuyCoinsBar* buyCoinsBar);
  static std::string GetDefaultPrice(InAppPurchaseType purchaseType);
  void Buy(InAppPurchaseType buyType);
  // A purchase the store reports while the popup is open; true when it was this offer's.
  bool OnPurchaseSuccess(const Product& product);
  void ShowPurchaseSuccess(const SpecialOfferData& bundle);
  void SetButton(const SpecialOfferData& offerData, const std::string& price);
  void OnClickClose();

  bool IsPurchased = false;

  UiImage* _image = nullptr;
  UiButton* _buyButton = nullptr;
  UiText* _priceText = nullptr;  // its outline is the price outline
  UiText* _buttonText = nullptr;
  UiButton* _closeButton = nullptr;
  GameObject* _contentForCloseAnimation = nullptr;  // with a UiGroup
  Ease _closeScaleCurve = Ease::InCubic;
  Ease _closeMoveCurve = Ease::InOutSine;
  GameObject* _panelFade = nullptr;  // the shade, with a UiGroup
  Ref<GameObject> _purchaseSuccess;
  UiText* _goldPurchased = nullptr;
  UiText* _descriptionPurchased = nullptr;
  UiText* _paddlesPurchased = nullptr;
  GameObject* _thanks = nullptr;  // shown in the buy button's place once bought

 protected:
  void OnStart() override;

 private:
  SpecialOfferService& _specialOfferService;
  IPopupService& _popupService;
  IGoldSystem& _goldSystem;
  IBoosterSystem& _boosterSystem;
  std::optional<Vec2> _iconButtonPosition;
  Ref<BuyCoinsBar> _buyCoinsBar;
  Subscription _purchases;
  bool _closeClicked = false;
  Tween _successTween;
};

}  // namespace bw
