/*
 * Holds one prebuilt view per reward kind and switches between them, so showing another reward
 * creates no objects.
 */
#include "game/outcome/RewardsView.h"

#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/UiRect.h"
#include "game/level/EnumNames.h"
#include "game/outcome/ItemReward.h"
#include "game/ui/UiKit.h"

namespace bw {

RewardsView& RewardsView::Create(Engine& engine, GameObject& parent, float amountSize) {
  UiRect& root = UiKit::AddRect(engine, "RewardsView", parent).Stretch();
  auto& view = root.Object().AddComponent<RewardsView>();
  view._itemRewards = ItemReward::CreateAll(engine, root.Object(), "RewardsView", amountSize);
  return view;
}

void RewardsView::ShowReward(RewardType rewardType, int amount) {
  // Hiding comes before the lookup, so a kind without a view leaves the row blank instead of
  // showing the previous reward.
  for (auto& [type, item] : _itemRewards) item->Object().SetActive(false);
  auto it = _itemRewards.find(rewardType);
  if (it == _itemRewards.end()) {
    Log::Error("Reward {} has no view", static_cast<int>(rewardType));
    return;
  }
  it->second->Object().SetActive(true);
  // The amount is formatted as text first: 1500 is shown as "1,500".
  it->second->Setup(FormatN0(amount));
}

// ShowReward leaves at most one view active, so the first match is the answer.
ItemReward* RewardsView::Shown() const {
  for (const auto& [type, item] : _itemRewards)
    if (item->Object().ActiveSelf()) return item;
  return nullptr;
}

}  // namespace bw
