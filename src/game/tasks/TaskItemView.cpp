/*
 * Builds a task card once in Create and refills it with each Setup. Create lays out the widgets
 * and registers three clips on the card's Animator; Setup writes the task into the widgets, shows
 * either the prize or the claim button, and schedules the show clip. A click on the claim button
 * plays the pulse and hands the card and its slot to the caller's callback, which decides what
 * follows. CloseCard plays the closing clip, whose end deactivates the card until another Setup
 * activates it.
 */
#include "game/tasks/TaskItemView.h"

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/TweenManager.h"
#include "engine/TweenSequence.h"
#include "engine/Tweens.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/tasks/TaskIcons.h"
#include "game/tasks/TaskSlot.h"
#include "game/ui/UiKit.h"

namespace bw {

namespace {
constexpr const char* CardImage = "art/ui/task_card.svg";
constexpr const char* DoneCardImage = "art/ui/task_card_done.svg";
constexpr float RightColumn = 628.0f, RightWidth = 196.0f;

// The object must carry a UiGroup that lives as long as the tween, since both lambdas keep the
// pointer; Create adds one to the card before it registers the clips.
Tween FadeGroup(GameObject& o, float to, float seconds) {
  auto* group = o.GetComponent<UiGroup>();
  return Tweens::Fade(
      o.GetEngine().Tweens(), [group] { return group->Alpha; }, [group](float a) { group->Alpha = a; }, to, seconds);
}
}  // namespace

TaskItemView& TaskItemView::Create(Engine& engine, GameObject& parent, int slot) {
  const std::string n = std::to_string(slot + 1);
  UiRect& card = UiKit::AddRect(engine, "TaskCard" + n, parent).SetSize({Width, Height});
  GameObject& o = card.Object();
  auto& group = o.AddComponent<UiGroup>();
  group.Alpha = 0.0f;
  auto& view = o.AddComponent<TaskItemView>();
  view.Slot = slot;
  view._background = &UiKit::AddImage(o, CardImage, false);

  UiRect& icon = UiKit::AddRect(engine, "TaskIcon" + n, o).PlaceFromTopLeft(32, 22, {120, 120});
  view._iconTask = &UiKit::AddImage(icon.Object(), "", false);
  view._iconTask->PreserveAspect = true;

  UiRect& description = UiKit::AddRect(engine, "TaskDescription" + n, o).PlaceFromTopLeft(178, 8, {436, 98});
  view._descriptionText = &UiKit::AddText(description.Object(), "", 36, UiKit::TextDark, TextAlign::Left);
  view._descriptionText->Wrap = true;
  view._fillBar = TaskProgressBar::Create(engine, o, "TaskProgress" + n, 178, 112, {424, 40});
  view._fillAmountText = view._fillBar.Text;

  // The prize: a coin and the gold the task pays.
  UiRect& prize = UiKit::AddRect(engine, "TaskPrize" + n, o).PlaceFromTopLeft(RightColumn, 44, {RightWidth, 72});
  view._prizeIcon = &prize.Object();
  UiRect& coin = UiKit::AddRect(engine, "TaskPrizeCoin" + n, prize.Object()).PlaceFromTopLeft(8, 4, {64, 64});
  UiKit::AddImage(coin.Object(), "art/ui/icon_coin.svg", false).PreserveAspect = true;
  UiRect& amount = UiKit::AddRect(engine, "TaskPrizeAmount" + n, prize.Object()).PlaceFromTopLeft(78, 0, {118, 72});
  view._prizeText = &UiKit::AddOutlinedText(amount.Object(), "", 46, UiKit::OrangeDark, TextAlign::Left);

  // Its middle is at 620 + 212 / 2 = 726, the same as the prize's at 628 + 196 / 2, because the
  // two take turns in that place.
  UiButton& claim = UiKit::AddButton(engine, "TaskClaim" + n, o, "green", "CLAIM", RightColumn - 8, 42, 212);
  if (UiText* label = UiKit::ButtonLabel(claim)) label->FontSize = 36;
  view._claimButton = &claim;
  claim.Object().SetActive(false);

  auto& animator = o.AddComponent<Animator>();
  view._animation = &animator;
  const TaskItemParameters& clips = view._itemParameters;
  // The clip sets its own starting scale, as closing leaves a card at 0.8; the alpha it fades up
  // from is the 0 that Setup wrote.
  animator.AddClip(clips.ShowAnimationName, 0.35f, [](GameObject& card) -> Tween {
    card.SetLocalScale(0.75f);
    return card.GetEngine()
        .Tweens()
        .Sequence()
        .Append(Tweens::Scale(card, 1.0f, 0.35f).SetEase(Ease::OutBack))
        .Join(FadeGroup(card, 1.0f, 0.2f));
  });
  // The 0.12 s up and 0.18 s back add up to the 0.3 s given as the clip's length.
  animator.AddClip(clips.ClaimAnimationName, 0.3f, [](GameObject& card) -> Tween {
    return card.GetEngine()
        .Tweens()
        .Sequence()
        .Append(Tweens::Scale(card, 1.06f, 0.12f).SetEase(Ease::OutQuad))
        .Append(Tweens::Scale(card, 1.0f, 0.18f).SetEase(Ease::InQuad));
  });
  // Shrinking and fading run together, and the card is deactivated only after both, or it would
  // vanish at once.
  animator.AddClip(clips.CloseAnimationName, 0.25f, [](GameObject& card) -> Tween {
    return card.GetEngine()
        .Tweens()
        .Sequence()
        .Append(Tweens::Scale(card, 0.8f, 0.25f).SetEase(Ease::InBack))
        .Join(FadeGroup(card, 0.0f, 0.25f))
        .OnComplete([&card] { card.SetActive(false); });
  });
  return view;
}

void TaskItemView::Setup(const bw::TaskItem& taskItem, int amount, int prizeGold, float delayAnimation,
                         ClaimAction onClaim) {
  TaskItem = taskItem;
  _onClaim = std::move(onClaim);
  if (_iconTask) _iconTask->Image = TaskIcon(taskItem);
  if (_descriptionText) _descriptionText->Text = taskItem.Description;
  const int target = DisplayedTarget(taskItem);
  _fillBar.Set(amount, target);
  if (_prizeText) _prizeText->Text = "+" + FormatN0(prizeGold);

  // Uses the same target as the bar, and reaching it is enough: 5 of 5 shows the claim button, 4
  // of 5 the prize.
  _finished = amount >= target;
  if (_background) _background->Image = _finished ? DoneCardImage : CardImage;
  if (_prizeIcon) _prizeIcon->SetActive(!_finished);
  if (_claimButton) {
    _claimButton->Object().SetActive(_finished);
    // A card that is used again may still have its button turned off by an earlier claim or by
    // CloseCard.
    _claimButton->Interactable = true;
    _claimListener = _claimButton->OnClick.Subscribe([this](const UiClick&) {
      if (!_claimButton->Interactable) return;
      // Turned off ahead of the callback, so whatever state the callback leaves the button in
      // stands.
      _claimButton->Interactable = false;  // one claim per showing of a task
      if (_animation) _animation->Play(_itemParameters.ClaimAnimationName);
      if (_onClaim) _onClaim(*this, Slot);
    });
  }

  Object().SetActive(true);
  if (auto* group = Object().GetComponent<UiGroup>()) group->Alpha = 0.0f;  // out until it pops in
  // Cancels a show still waiting from an earlier Setup, so the card pops in once, after the latest
  // delay.
  CancelInvoke(ShowCall);
  Invoke(ShowCall, delayAnimation, [this] {
    if (_animation) _animation->Play(_itemParameters.ShowAnimationName);
  });
}

void TaskItemView::CloseCard() {
  // A card closed during its delay would otherwise still have its show clip waiting to play.
  CancelInvoke(ShowCall);
  if (_claimButton) _claimButton->Interactable = false;
  if (_animation) _animation->Play(_itemParameters.CloseAnimationName);
}

}  // namespace bw
