#pragma once
// The chest that pays one reward: gold or a booster pack, shown over an opened chest with a
// turning burst of light. The reward is credited _waitBeforeClaim seconds after Setup; a player
// who taps on before then (or leaves the screen) is credited at the close instead, so a reward
// is always paid exactly once. ShowPaid shows a reward that was credited already.

#include <map>
#include <optional>

#include "engine/Container.h"
#include "game/level/GameEnums.h"
#include "game/popups/Popup.h"

namespace bw {

class IBoosterSystem;
class IGoldSystem;
class ItemReward;
class PopupTemplates;
class UiButton;

class ChestRewardPopup final : public Popup {
 public:
  static constexpr const char* Path = "Popups/ChestReward";
  static constexpr const char* ClaimCall = "ClaimReward";
  static void Register(PopupTemplates& templates);

  using Dependencies = Deps<IGoldSystem, IBoosterSystem>;
  ChestRewardPopup(IGoldSystem& goldSystem, IBoosterSystem& boosterSystem);

  float _waitBeforeClaim = 1.0f;  // seconds of game time

  // Shows the kind's view with the amount in "N0" and schedules the credit.
  void Setup(int amount, RewardType rewardType);
  // Shows a reward its giver has already credited (saved together with what it was for, a
  // claimed task): the same chest, no credit.
  void ShowPaid(int amount, RewardType rewardType);
  bool IsClaimed() const { return _claimed; }
  ItemReward* Shown() const;  // the view on show, null before Setup

  UiButton* _tapToContinueButton = nullptr;
  std::map<RewardType, ItemReward*> _itemRewards;

 protected:
  void OnCreated() override;
  void OnStart() override;
  void OnDestroyed() override;

 private:
  bool Show(int amount, RewardType rewardType);
  void ClaimReward();

  IGoldSystem& _goldSystem;
  IBoosterSystem& _boosterSystem;
  int _amount = 0;
  RewardType _rewardType = RewardType::Gold;
  bool _hasReward = false;  // Setup was called
  bool _claimed = false;
};

// The booster kind a reward kind credits (by name: RewardType::Paddle is BoosterType::Paddle);
// nothing for gold.
std::optional<BoosterType> BoosterOfReward(RewardType rewardType);

}  // namespace bw
