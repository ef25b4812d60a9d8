/*
 * Interactable here needs three things together: the flag, the active state and the groups above.
 */
#include "engine/ui/UiPointerHandler.h"

#include "engine/GameObject.h"
#include "engine/ui/UiGroup.h"

namespace bw {

bool UiPointerHandler::IsInteractable() const {
  return Interactable && IsActiveAndEnabled() && UiGroup::InteractableAt(Object());
}

}  // namespace bw
