#pragma once
// A store button: opens the store (or another store kind) on an authored tab with an authored
// analytics source, hiding the map's level list while the store is up. Its animation (a gentle
// bounce, authored by name) plays from its first frame. Put it on the button's object.

#include <string>

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Subscription.h"
#include "game/popups/PopupType.h"
#include "game/store/StoreType.h"

namespace bw {

class Animator;
class IPopupService;
class UiButton;

class OpenStorePopupButton final : public Component {
 public:
  using Dependencies = Deps<IPopupService>;
  // The button is not owned; it lives on this object or a child of it.
  OpenStorePopupButton(IPopupService& popupService, UiButton& button);

  PopupType _popupType = PopupType::InAppPurchase;
  StoreType _storeType = StoreType::Gold;
  std::string _triggerBy = "GoldBar";
  Animator* _animation = nullptr;  // may be null
  std::string _storeAnimationName;

  void OnClickOpen();
  void TryShowHideLevels(bool show);

 protected:
  void OnStart() override;
  void OnDestroyed() override { _click = {}; }

 private:
  IPopupService& _popupService;
  UiButton& _button;
  Subscription _click;
};

}  // namespace bw
