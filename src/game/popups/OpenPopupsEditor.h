#pragma once
// A development aid: opens popups with made-up contents to look at them (the chest for any
// reward, the fail popup, the booster purchase popup). Tests use it to open them.

#include "engine/Container.h"
#include "game/level/GameEnums.h"

namespace bw {

class IPopupService;

class OpenPopupsEditor final {
 public:
  using Dependencies = Deps<IPopupService>;
  explicit OpenPopupsEditor(IPopupService& popupService) : _popupService(popupService) {}

  void OpenChestReward(int amount, RewardType rewardType);
  void OpenLevelFail(FailType failType);
  void OpenBoostersPurchase(BoosterType boosterType);

 private:
  IPopupService& _popupService;
};

}  // namespace bw
