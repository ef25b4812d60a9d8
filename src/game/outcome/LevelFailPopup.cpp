#include "game/outcome/LevelFailPopup.h"

#include "game/popups/PopupTemplates.h"

namespace bw {

void LevelFailPopup::Register(PopupTemplates&) {}

void LevelFailPopup::Setup(FailType failType) { _failType = failType; }

}  // namespace bw
