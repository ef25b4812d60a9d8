#pragma once
// A button that opens one kind of popup, with nothing passed to it (the settings, the store,
// the paddle store are opened this way). Put it on the button's object.

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Subscription.h"
#include "game/popups/PopupType.h"

namespace bw {

class IPopupService;
class UiButton;

class OpenPopupButton final : public Component {
 public:
  using Dependencies = Deps<IPopupService>;
  // The button is not owned; it lives on this object or a child of it.
  OpenPopupButton(IPopupService& popupService, UiButton& button, PopupType popupType);

  const PopupType _popupType;

 protected:
  void OnStart() override;
  void OnDestroyed() override { _click = {}; }

 private:
  IPopupService& _popupService;
  UiButton& _button;
  Subscription _click;
};

}  // namespace bw
