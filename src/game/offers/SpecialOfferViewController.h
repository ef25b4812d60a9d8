#pragma once
// The special offer's button on the map: the offer's downloaded icon, shown once the run's
// offer is ready and while it is not bought. A tap opens the offer popup; when the popup
// closes, its content shrinks into the button, which bounces, and goes if the offer was bought.
//
// When the map is built with the offer already ready, the popup also opens by itself if the
// offer's picture is there, ShowOfferFromStart is on, and either the map was entered from the
// start screen or "CountFailed" (losses in a row) has reached ShowAfterXFailedReturnToMap. An
// offer that becomes ready while the map is up only shows its button.
//
// Widgets: "MapOfferIcon" (the button), "MapOfferCaption".

#include <functional>

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Lifetime.h"
#include "engine/Math.h"
#include "engine/Subscription.h"

namespace bw {

class BuyCoinsBar;
class GameObject;
class GameStateController;
class IKeyValueStore;
class IPopupService;
class SpecialOfferEconomy;
class SpecialOfferPopup;
class SpecialOfferService;
class UiButton;
class UiImage;

class SpecialOfferViewController final : public Component {
 public:
  static constexpr float ReadyDelay = 0.2f;  // seconds from the announcement to the button

  using Dependencies =
      Deps<IPopupService, SpecialOfferService, SpecialOfferEconomy, IKeyValueStore, GameStateController>;
  SpecialOfferViewController(IPopupService& popupService, SpecialOfferService& offers, SpecialOfferEconomy& economy,
                             IKeyValueStore& store, GameStateController& switches);

  // The button and its caption, centred at `centre` (reference units from the parent's
  // top-right corner, x left and y down), and wired up: it decides at once whether the offer
  // opens by itself (before the map clears its return-from-start flag).
  static SpecialOfferViewController& Create(Engine& engine, Container& services, GameObject& parent, Vec2 centre,
                                            BuyCoinsBar* buyCoinsBar);

  void TryShowSpecialOffer();
  void Setup();
  void ShowSpecialOffer();
  void SpecialOfferClose(SpecialOfferPopup& popup);
  bool CanShowSpecialOffer();

  GameObject* _root = nullptr;  // the button with its caption
  UiButton* _button = nullptr;
  UiImage* _icon = nullptr;
  Ref<BuyCoinsBar> _buyCoinsBar;
  // Told true while the offer popup is up, false once it closed (the map slides its list).
  std::function<void(bool)> PopupShown;

 protected:
  void OnStart() override;

 private:
  void Init();
  void SetShown(bool shown);
  void PlayAnimation();

  IPopupService& _popupService;
  SpecialOfferService& _specialOfferService;
  SpecialOfferEconomy& _specialOfferEconomy;
  IKeyValueStore& _store;
  GameStateController& _switches;
  bool _openOnStart = false;
  bool _popupOpen = false;  // its close shows what happened; a purchase meanwhile waits for it
  SubscriptionBag _subscriptions;
};

}  // namespace bw
