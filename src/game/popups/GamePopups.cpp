#include "game/popups/GamePopups.h"

#include "game/hud/RateUsPopup.h"
#include "game/hud/TryToContinuePopup.h"
#include "game/map/SelectLevelPopup.h"
#include "game/outcome/NoVideoPopup.h"
#include "game/popups/PopupTemplates.h"

namespace bw {

void RegisterGamePopups(PopupTemplates& templates) {
  NoVideoPopup::Register(templates);
  TryToContinuePopup::Register(templates);
  RateUsPopup::Register(templates);
  SelectLevelPopup::Register(templates);
}

}  // namespace bw
