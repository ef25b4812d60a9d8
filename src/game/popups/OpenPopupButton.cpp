/*
 * Subscribes to the button when the component starts; each click then asks the popup service for
 * the stored kind, without a callback for the view.
 */
#include "game/popups/OpenPopupButton.h"

#include "engine/ui/UiButton.h"
#include "game/popups/IPopupService.h"
#include "game/popups/Popup.h"

namespace bw {

OpenPopupButton::OpenPopupButton(IPopupService& popupService, UiButton& button, PopupType popupType)
    : _popupType(popupType), _popupService(popupService), _button(button) {}

void OpenPopupButton::OnStart() {
  _click = _button.OnClick.Subscribe([this](const UiClick&) { _popupService.OpenPopup<Popup>(_popupType); });
}

}  // namespace bw
