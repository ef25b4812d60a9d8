#include "game/popups/GamePopups.h"

#include "game/outcome/NoVideoPopup.h"
#include "game/popups/PopupTemplates.h"

namespace bw {

void RegisterGamePopups(PopupTemplates& templates) {
  NoVideoPopup::Register(templates);
}

}  // namespace bw
