/*
 * Opens the store popup on a click and couples the map's level list to its lifetime: the list is
 * hidden before the popup is requested and shown again by a callback on the popup's close. The
 * popup may outlive the button, so the callbacks hold copies and a weak reference.
 */
#include "game/store/OpenStorePopupButton.h"

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Lifetime.h"
#include "engine/Scene.h"
#include "engine/ui/UiButton.h"
#include "game/map/MapManager.h"
#include "game/popups/IPopupService.h"
#include "game/sound/SoundManager.h"
#include "game/store/InAppPurchasePopup.h"

namespace bw {

OpenStorePopupButton::OpenStorePopupButton(IPopupService& popupService, UiButton& button)
    : _popupService(popupService), _button(button) {}

void OpenStorePopupButton::OnStart() {
  _click = _button.OnClick.Subscribe([this](const UiClick&) { OnClickOpen(); });
  // A missing animator, an empty name or an unknown clip leaves the button still.
  if (_animation && !_storeAnimationName.empty() && _animation->HasClip(_storeAnimationName))
    _animation->Play(_storeAnimationName);
}

void OpenStorePopupButton::TryShowHideLevels(bool show) {
  // Only on the map: its level list slides away while the store is up.
  if (auto* map = GetEngine().CurrentScene().Services().TryResolve<MapManager>()) map->ShowLevels(show);
}

void OpenStorePopupButton::OnClickOpen() {
  TryShowHideLevels(false);
  Ref<OpenStorePopupButton> self(this);
  // Copied so that the open callback can use them without touching the button, which may be gone
  // when it runs.
  const std::string triggerBy = _triggerBy;
  const StoreType storeType = _storeType;
  _popupService.OpenPopup<InAppPurchasePopup>(_popupType, [self, triggerBy, storeType](InAppPurchasePopup& store) {
    store.Setup(triggerBy, storeType);
    store.onClose.push_back([self] {
      if (OpenStorePopupButton* button = self.Get()) button->TryShowHideLevels(true);
    });
  });
  if (SoundManager* sound = SoundManager::Of(GetEngine())) sound->PlayClick();
}

}  // namespace bw
