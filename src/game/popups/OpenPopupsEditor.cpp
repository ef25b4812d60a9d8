/*
 * Each method asks the popup service for one kind and passes a callback that runs Setup on the
 * created view with the caller's values.
 */
#include "game/popups/OpenPopupsEditor.h"

#include "game/boosters/BoostersPurchasePopup.h"
#include "game/outcome/ChestRewardPopup.h"
#include "game/outcome/LevelFailPopup.h"
#include "game/popups/IPopupService.h"

namespace bw {

void OpenPopupsEditor::OpenChestReward(int amount, RewardType rewardType) {
  // The values are captured by copy because the request may wait several frames, long after this
  // method has returned.
  _popupService.OpenPopup<ChestRewardPopup>(
      PopupType::ChestReward, [amount, rewardType](ChestRewardPopup& popup) { popup.Setup(amount, rewardType); });
}

void OpenPopupsEditor::OpenLevelFail(FailType failType) {
  _popupService.OpenPopup<LevelFailPopup>(PopupType::Lose,
                                          [failType](LevelFailPopup& popup) { popup.Setup(failType); });
}

void OpenPopupsEditor::OpenBoostersPurchase(BoosterType boosterType) {
  _popupService.OpenPopup<BoostersPurchasePopup>(
      PopupType::BoostersPurchase, [boosterType](BoostersPurchasePopup& popup) { popup.Setup(boosterType); });
}

}  // namespace bw
