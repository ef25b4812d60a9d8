/*
 * Builds the chest popup and credits its reward to the gold or the boosters. The registered
 * builder lays out the card, starts its looping and entrance tweens and wires the tap button;
 * Setup or ShowPaid then fills in the reward through Show. The credit can come due from the timer,
 * the close or the destruction of the popup, and the three meet in ClaimReward. _hasReward and
 * _claimed decide there whether anything is still owed.
 */
#include "game/outcome/ChestRewardPopup.h"

#include <algorithm>
#include <limits>

#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TweenManager.h"
#include "engine/TweenSequence.h"
#include "engine/Tweens.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/boosters/IBoosterSystem.h"
#include "game/economy/IGoldSystem.h"
#include "game/level/EnumNames.h"
#include "game/outcome/ItemReward.h"
#include "game/popups/PopupFrame.h"
#include "game/popups/PopupTemplates.h"
#include "game/sound/SoundManager.h"
#include "game/ui/UiKit.h"

namespace bw {

// An empty result sends ClaimReward down its gold branch, so a new reward kind that is not gold
// needs its own case here. There is no default label, which lets compilers that check enum
// switches point out a kind left unhandled.
std::optional<BoosterType> BoosterOfReward(RewardType rewardType) {
  switch (rewardType) {
    case RewardType::Gold:
      return std::nullopt;
    case RewardType::Fireball:
      return BoosterType::Fireball;
    case RewardType::Moves:
      return BoosterType::Moves;
    case RewardType::Paddle:
      return BoosterType::Paddle;
    case RewardType::Bomb:
      return BoosterType::Bomb;
    case RewardType::Aim:
      return BoosterType::Aim;
    case RewardType::Rocket:
      return BoosterType::Rocket;
  }
  return std::nullopt;
}

ChestRewardPopup::ChestRewardPopup(IGoldSystem& goldSystem, IBoosterSystem& boosterSystem)
    : _goldSystem(goldSystem), _boosterSystem(boosterSystem) {}

void ChestRewardPopup::Register(PopupTemplates& templates) {
  templates.Register(Path, [](const PopupBuild& b) -> Popup& {
    Engine& engine = b.GetEngine;
    PopupFrame f = PopupFrame::Create(b, "ChestReward", {880, 1180}, "Reward!");
    GameObject& panel = *f.Panel;

    // Light behind the chest: a soft glow that breathes and a burst of rays that turns.
    UiRect& glow = UiKit::AddRect(engine, "ChestRewardGlow", panel).PlaceFromTopLeft(90, 60, {700, 700});
    UiKit::AddImage(glow.Object(), "art/ui/glow.svg", false);
    UiRect& burst = UiKit::AddRect(engine, "ChestRewardBurst", panel).PlaceFromTopLeft(90, 60, {700, 700});
    UiKit::AddImage(burst.Object(), "art/ui/burst.svg", false).Alpha = 0.8f;
    // A full turn ends at the angle it began with, and linear easing keeps the speed at 30 degrees
    // a second, so the endless loop shows no seam.
    Tweens::LocalRotate(burst.Object(), -360.0f, 12.0f).SetLoops(-1).SetEase(Ease::Linear);
    Tweens::Scale(glow.Object(), 1.08f, 1.2f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);

    // The chest's centre is 270 + 170 = 440, half of the 880-wide card; the glow, the burst and
    // the reward share that centre line, so moving one means moving the others.
    UiRect& chest = UiKit::AddRect(engine, "ChestRewardChest", panel).PlaceFromTopLeft(270, 250, {340, 340});
    UiKit::AddImage(chest.Object(), "art/ui/chest.svg", false).PreserveAspect = true;
    chest.Object().SetLocalScale(0.4f);
    Tweens::Scale(chest.Object(), 1.0f, 0.5f).SetDelay(0.1f).SetEase(Ease::OutBack);

    // The reward rises out of the chest once it has landed.
    UiRect& reward = UiKit::AddRect(engine, "ChestRewardItem", panel).PlaceFromTopLeft(240, 620, {400, 340});
    auto items = ItemReward::CreateAll(engine, reward.Object(), "ChestReward", 96);
    reward.Object().SetLocalScale(0.0f);
    // The chest grows from 0.1 to 0.6 s and the reward from 0.45 to 0.9 s, so their movements
    // overlap slightly.
    Tweens::Scale(reward.Object(), 1.0f, 0.45f).SetDelay(0.45f).SetEase(Ease::OutBack);

    UiRect& hint = UiKit::AddRect(engine, "ChestRewardTapToContinue", panel).PlaceFromTopLeft(0, 1010, {880, 70});
    UiText& hintText = UiKit::AddText(hint.Object(), "Tap to continue", 44, UiKit::GreyDark);
    hintText.Bold = true;
    // The getter and setter hold a reference to the text, so the endless fade is linked to the
    // hint's object.
    Tweens::Fade(
        engine.Tweens(), [&hintText] { return hintText.Color.a; }, [&hintText](float a) { hintText.Color.a = a; },
        0.35f, 0.8f)
        .SetLoops(-1, LoopType::Yoyo)
        .SetEase(Ease::InOutSine)
        .SetLink(hint.Object());

    // The whole screen is the tap-to-continue button (the dim takes every tap around the card,
    // and the card's art lets taps through to it).
    GameObject* dim = f.Root->FindChild("ChestRewardDim");
    auto& tap = dim->AddComponent<UiButton>();
    // With full scale and a white tint, a press on this screen-wide button does not visibly shrink
    // or darken the dim.
    tap.PressedScale = 1.0f;
    tap.PressedColor = UiKit::White;

    auto& popup = f.Root->AddInjectedComponent<ChestRewardPopup>(b.Services);
    popup._tapToContinueButton = &tap;
    popup._itemRewards = std::move(items);
    // Back takes the same Close as a tap, so it also passes through the onClose credit.
    f.OnBack([&popup] { popup.Close(); });
    return popup;
  });
}

void ChestRewardPopup::OnCreated() {
  Popup::OnCreated();
  // Does nothing if the timer has already paid or ShowPaid marked the reward as claimed.
  onClose.push_back([this] { ClaimReward(); });  // tapped on before the credit came due
}

void ChestRewardPopup::OnStart() {
  _subscriptions += _tapToContinueButton->OnClick.Subscribe([this](const UiClick&) {
    if (SoundManager* sound = SoundManager::Of(GetEngine())) sound->PlayClick();
    Close();
  });
  Popup::OnStart();
  if (SoundManager* sound = SoundManager::Of(GetEngine())) sound->PlayReward();
}

// The credit is scheduled only when Show accepts the reward. A second Setup is refused, so the
// first reward keeps its amount and its timer.
void ChestRewardPopup::Setup(int amount, RewardType rewardType) {
  if (Show(amount, rewardType)) Invoke(ClaimCall, _waitBeforeClaim, [this] { ClaimReward(); });
}

void ChestRewardPopup::ShowPaid(int amount, RewardType rewardType) {
  // Marking the reward as claimed turns the later claims at close and destruction into no-ops. If
  // Show refuses, the flag is left alone, so a reward already waiting is still paid.
  if (Show(amount, rewardType)) _claimed = true;
}

// Returns false only when a reward is already held. A negative amount is accepted as 0: -5 shows
// and credits 0.
bool ChestRewardPopup::Show(int amount, RewardType rewardType) {
  if (_hasReward) {
    Log::Error("The chest already holds a reward; {} {} is not shown", amount, EnumName(rewardType));
    return false;
  }
  if (amount < 0) {
    Log::Error("A chest reward of {} {} is not a reward; it pays nothing", amount, EnumName(rewardType));
    amount = 0;
  }
  for (auto& [type, item] : _itemRewards) item->Object().SetActive(false);
  auto it = _itemRewards.find(rewardType);
  // A kind without a view is only logged; its amount is still stored below and paid.
  if (it == _itemRewards.end()) {
    Log::Error("Reward {} has no view", static_cast<int>(rewardType));
  } else {
    it->second->Object().SetActive(true);
    it->second->Setup(FormatN0(amount));
  }
  _amount = amount;
  _rewardType = rewardType;
  _hasReward = true;
  return true;
}

// Found by active state, as Show leaves at most one view active. Null also when the reward's kind
// has no view.
ItemReward* ChestRewardPopup::Shown() const {
  for (const auto& [type, item] : _itemRewards)
    if (item->Object().ActiveSelf()) return item;
  return nullptr;
}

void ChestRewardPopup::ClaimReward() {
  if (!_hasReward || _claimed) return;
  // Set before crediting, so a further claim set off by the credit itself finds nothing left to
  // pay.
  _claimed = true;
  CancelInvoke(ClaimCall);
  if (std::optional<BoosterType> booster = BoosterOfReward(_rewardType)) {
    _boosterSystem.AddReduceBooster(*booster, _amount);
  } else {
    // Added in 64 bits and capped, as an int sum could overflow: 2147483000 + 1000 is stored as
    // 2147483647.
    const long long gold = static_cast<long long>(_goldSystem.Gold().Value()) + _amount;
    _goldSystem.SetGold(static_cast<int>(std::min<long long>(gold, std::numeric_limits<int>::max())));
  }
}

// Claims before the base class tears down; after a normal close the flags make this a no-op.
void ChestRewardPopup::OnDestroyed() {
  ClaimReward();  // the scene went away before the credit came due
  Popup::OnDestroyed();
}

}  // namespace bw
