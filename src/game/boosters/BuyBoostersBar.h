#pragma once
// The bar of boosters to take into the next level (fireball, paddle, moves), in the level
// select and level fail popups. A click on an owned booster takes one from the inventory and
// switches it on; a click on a chosen one gives it back; a click on one the player has none of
// opens the purchase popup, and a pack bought there is chosen at once.
//
// IsOpeningOtherPopup is true while the bar's purchase popup is up: the popup holding the bar
// steps aside (its "Hide" clip) meanwhile.

#include <vector>

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Math.h"
#include "engine/Observable.h"
#include "engine/Subscription.h"
#include "game/level/GameEnums.h"

namespace bw {

class BoosterView;
class BoostersPurchasePopup;
class Engine;
class GameObject;
class IBoosterSystem;
class IPopupService;

class BuyBoostersBar final : public Component {
 public:
  using Dependencies = Deps<IBoosterSystem, IPopupService>;
  BuyBoostersBar(IBoosterSystem& boosterSystem, IPopupService& popupService);

  static constexpr BoosterType Kinds[] = {BoosterType::Fireball, BoosterType::Paddle, BoosterType::Moves};

  // Builds the bar "BuyBoostersBar" under `parent` (a UI rect): a row `width` reference units
  // wide with its top-left corner at (left, top) from the parent's top-left corner, one view
  // of `viewSize` per kind. `services` is the scene's container (the popup service is there).
  static BuyBoostersBar& Create(Engine& engine, Container& services, GameObject& parent, float left, float top,
                                float width, float viewSize);

  Observable<bool> IsOpeningOtherPopup{false};

  const std::vector<BoosterView*>& Views() const { return _boosterViews; }
  BoosterView* ViewOf(BoosterType type) const;

  void OnClickBooster(BoosterView& view);
  void RefreshViews();

 protected:
  void OnStart() override;

 private:
  void OnPurchaseClosed(BoosterView& view, const BoostersPurchasePopup& popup);

  IBoosterSystem& _boosterSystem;
  IPopupService& _popupService;
  std::vector<BoosterView*> _boosterViews;
  SubscriptionBag _subscriptions;
  bool _purchaseRequested = false;  // one purchase popup at a time, even on a double tap
};

}  // namespace bw
