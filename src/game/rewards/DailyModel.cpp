/*
 * Builds one day's card and redraws it whenever its state changes. Create makes the widgets once
 * and keeps pointers to those that change later; Setup then fills in the day and its reward.
 * SetUsed and SetCurrent each store a flag and hand over to ApplyLook, which works out the look
 * from both flags together, so they may be called in either order.
 */
#include "game/rewards/DailyModel.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/outcome/ItemReward.h"
#include "game/outcome/RewardsView.h"
#include "game/ui/UiKit.h"

namespace bw {

DailyModel& DailyModel::Create(Engine& engine, UiRect& rect, bool wide) {
  GameObject& card = rect.Object();
  auto& view = card.AddComponent<DailyModel>();
  view._wide = wide;
  view._background = &UiKit::AddImage(card, wide ? WideCardArt : CardArt, false);

  UiRect& day = UiKit::AddRect(engine, "DailyBonusDayTitle", card).SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1});
  day.SizeDelta = {0, 64};
  day.SetPosition({0, -16});
  view._dayText = &UiKit::AddText(day.Object(), "", 42, UiKit::TextDark);

  // The reward: below the title on a card, beside a chest on the wide one.
  UiRect& reward = UiKit::AddRect(engine, "DailyBonusDayReward", card);
  // Shares of the card's width: the wide card gives the chest 0.10 to 0.42 and the reward 0.52 to
  // 0.86, so the two never overlap.
  if (wide) {
    reward.SetAnchors({0.52f, 0}, {0.86f, 1});
    reward.SizeDelta = {0, -62};
    reward.SetPosition({0, -26});
    UiRect& chest = UiKit::AddRect(engine, "DailyBonusDayChest", card).SetAnchors({0.1f, 0}, {0.42f, 1});
    chest.SizeDelta = {0, -36};
    chest.SetPosition({0, -8});
    UiKit::AddImage(chest.Object(), "art/ui/chest.svg", false).PreserveAspect = true;
  } else {
    reward.SetAnchors({0.08f, 0}, {0.92f, 1});
    reward.SizeDelta = {0, -96};
    reward.SetPosition({0, -34});
  }
  view._reward = &reward.Object();
  view._rewardsView = &RewardsView::Create(engine, reward.Object(), wide ? 56.0f : 46.0f);
  // A child of the reward, so it shrinks along with it once the day is collected.
  UiRect& gift = UiKit::AddRect(engine, "DailyBonusDayGift", reward.Object()).SetAnchors({0.1f, 0.3f}, {0.9f, 1.0f});
  gift.SizeDelta = {0, 0};
  view._giftIcon = &UiKit::AddImage(gift.Object(), "", false);
  view._giftIcon->PreserveAspect = true;
  gift.Object().SetActive(false);

  UiRect& tick = UiKit::AddRect(engine, "DailyBonusDayCollected", card).SetAnchor({1, 0}).SetSize({86, 86});
  tick.SetPosition({-34, 34});
  UiKit::AddImage(tick.Object(), "art/ui/icon_check.svg", false).PreserveAspect = true;
  view._usedBonus = &tick.Object();
  tick.Object().SetActive(false);
  return view;
}

void DailyModel::Setup(const DailyBonusData& reward, int day) {
  RewardData = reward;
  _day = day;
  const std::string name = "DailyBonusDay" + std::to_string(day);
  Object().Name = name;
  if (_usedBonus) _usedBonus->Name = name + "Collected";
  if (_dayText) _dayText->Text = "Day " + std::to_string(day);
  if (_rewardsView) _rewardsView->ShowReward(reward.RewardType, reward.Amount);
  if (_giftIcon) {
    // A day with a picture of its own shows it over the reward's amount.
    _giftIcon->Image = reward.GiftIcon;
    _giftIcon->Object().SetActive(!reward.GiftIcon.empty());
    // Only the standard picture is hidden; the amount stays. It is found by name, the shown item's
    // own name plus "Picture", and ShowReward must have run first so that there is an item to
    // search.
    if (!reward.GiftIcon.empty() && _rewardsView)
      if (ItemReward* shown = _rewardsView->Shown())
        if (GameObject* picture = shown->Object().FindChild(shown->Object().Name + "Picture"))
          picture->SetActive(false);
  }
  ApplyLook();
}

void DailyModel::SetUsed(bool used) {
  _used = used;
  ApplyLook();
}

void DailyModel::SetCurrent(bool current) {
  _current = current;
  ApplyLook();
}

void DailyModel::ApplyLook() {
  if (_background) {
    // Collected wins over current: a day with both flags set gets the plain card in the collected
    // colour, not the golden rim.
    const bool today = _current && !_used;
    _background->Image = _wide ? (today ? WideTodayArt : WideCardArt) : (today ? TodayArt : CardArt);
    _background->Color = _used ? _collectedColor : UiKit::White;
  }
  if (_usedBonus) _usedBonus->SetActive(_used);
  if (_reward) _reward->SetLocalScale(_used ? 0.85f : 1.0f);
}

}  // namespace bw
