/*
 * Fills the PopupTemplates table by calling Register on each popup class. PopupService builds
 * views from that table and refuses a kind whose path has no template, so this must run before the
 * first popup is asked for.
 */
#include "game/popups/GamePopups.h"

#include "game/boosters/BoostersPurchasePopup.h"
#include "game/hud/LevelCompletedPopup.h"
#include "game/hud/PausePopup.h"
#include "game/hud/RateUsPopup.h"
#include "game/hud/TryToContinuePopup.h"
#include "game/map/SelectLevelPopup.h"
#include "game/offers/SpecialOfferPopup.h"
#include "game/outcome/ChestRewardPopup.h"
#include "game/outcome/LevelFailPopup.h"
#include "game/outcome/NoVideoPopup.h"
#include "game/popups/PopupTemplates.h"
#include "game/rewards/DailyBonusPopup.h"
#include "game/rewards/WelcomeBackPopup.h"
#include "game/store/InAppPurchasePopup.h"
#include "game/tasks/TasksPopup.h"

namespace bw {

// A new popup needs its Register call here as well as a row in the popup settings; with either one
// absent, the service logs an error and opens nothing.
void RegisterGamePopups(PopupTemplates& templates) {
  NoVideoPopup::Register(templates);
  TryToContinuePopup::Register(templates);
  RateUsPopup::Register(templates);
  PausePopup::Register(templates);
  LevelCompletedPopup::Register(templates);
  LevelFailPopup::Register(templates);
  ChestRewardPopup::Register(templates);
  BoostersPurchasePopup::Register(templates);
  SelectLevelPopup::Register(templates);
  InAppPurchasePopup::Register(templates);
  TasksPopup::Register(templates);
  DailyBonusPopup::Register(templates);
  WelcomeBackPopup::Register(templates);
  SpecialOfferPopup::Register(templates);
}

}  // namespace bw
