/*
 * Builds the inside of a toast card once and refills it for each reached task. Create lays out the
 * picture, the texts, the progress bar and the tick, and gives the picture and the tick a "Show"
 * clip each. A PlayOnShow on the card gathers those clips and staggers them at each showing. Setup
 * only swaps the content, so the widgets and their animations are reused from one task to the
 * next.
 */
#include "game/tasks/ToastTaskView.h"

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/TweenManager.h"
#include "engine/TweenSequence.h"
#include "engine/Tweens.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/tasks/TaskIcons.h"
#include "game/tasks/TaskSlot.h"
#include "game/ui/PlayOnShow.h"
#include "game/ui/UiKit.h"

namespace bw {

namespace {
// A pop from nothing with an overshoot: the picture and the tick land one after the other.
void AddPop(GameObject& o, float seconds) {
  auto& animator = o.AddComponent<Animator>();
  animator.AddClip("Show", seconds, [seconds](GameObject& target) -> Tween {
    // Set inside the clip, so a replay starts from nothing again although the last run left the
    // scale at 1.
    target.SetLocalScale(0.0f);
    return Tweens::Scale(target, 1.0f, seconds).SetEase(Ease::OutBack);
  });
}
}  // namespace

ToastTaskView& ToastTaskView::Create(Engine& engine, GameObject& card) {
  auto& view = card.AddComponent<ToastTaskView>();
  UiRect& icon = UiKit::AddRect(engine, "ToastIcon", card).PlaceFromTopLeft(44, 36, {140, 140});
  view._iconTask = &UiKit::AddImage(icon.Object(), "", false);
  view._iconTask->PreserveAspect = true;
  AddPop(icon.Object(), 0.35f);

  UiRect& title = UiKit::AddRect(engine, "ToastTitle", card).PlaceFromTopLeft(214, 30, {560, 48});
  UiKit::AddText(title.Object(), "Task complete!", 38, UiKit::OrangeDark, TextAlign::Left);
  UiRect& description = UiKit::AddRect(engine, "Toast", card).PlaceFromTopLeft(214, 74, {600, 64});
  view._descriptionText = &UiKit::AddText(description.Object(), "", 42, UiKit::TextDark, TextAlign::Left);
  view._fillBar = TaskProgressBar::Create(engine, card, "ToastBar", 214, 142, {560, 44});
  view._fillAmountText = view._fillBar.Text;

  UiRect& tick = UiKit::AddRect(engine, "ToastTick", card).PlaceFromTopLeft(808, 54, {112, 112});
  UiKit::AddImage(tick.Object(), "art/ui/icon_check.svg", false).PreserveAspect = true;
  AddPop(tick.Object(), 0.3f);

  // Each showing: the picture lands as the card settles, then the tick.
  auto& stagger = card.AddComponent<PlayOnShow>();
  // With these delays the picture pops from 0.2 s to 0.55 s and the tick from 0.45 s to 0.75 s, so
  // the tick starts just before the picture has settled.
  stagger._startDelay = 0.2f;
  stagger._delayBetweenItemAnimation = 0.25f;
  // Must come after both AddPop calls, because it collects only the animators that exist now. They
  // play in hierarchy order, so the picture has to be created before the tick.
  stagger.AddFieldAnimations("Show");
  return view;
}

void ToastTaskView::Setup(const TaskItem& taskItem, int amount) {
  Task = taskItem;
  if (_iconTask) _iconTask->Image = TaskIcon(taskItem);
  if (_descriptionText) _descriptionText->Text = taskItem.Description;
  // The target goes through DisplayedTarget, while the amount is passed on as the caller gave it.
  _fillBar.Set(amount, DisplayedTarget(taskItem));
}

}  // namespace bw
