/*
 * Flips a boolean on a completed click and keeps the checkmark and target image in step with it.
 * Pointer events only update the held and over flags, and ApplyLayout derives the whole look from
 * current state. A change of IsOn from other code arrives there too, through the subscription.
 */
#include "engine/ui/UiToggle.h"

#include "engine/GameObject.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"

namespace bw {

void UiToggle::OnCreated() {
  _onChanged = IsOn.SubscribeChanges([this](const bool&) { ApplyLayout(); });
}

UiImage* UiToggle::TargetImage() const {
  if (UiImage* t = Target.Get()) return t;
  return Object().GetComponent<UiImage>();
}

void UiToggle::ApplyLayout() {
  const bool on = IsOn.Value();
  if (GameObject* check = Checkmark.Get(); check && check->ActiveSelf() != on) check->SetActive(on);
  UiImage* image = TargetImage();
  if (!image) return;
  image->StateTint = !IsInteractable() ? DisabledColor : Pressed() ? PressedColor : NormalColor;
  image->StateImage = on ? OnImage : OffImage;
}

void UiToggle::OnPointerDown(const PointerEvent&) {
  _held = _over = true;
  ApplyLayout();
}

void UiToggle::OnPointerMove(const PointerEvent& e) {
  _over = UiRect::PoseOf(Object()).Contains(e.Position);
  ApplyLayout();
}

void UiToggle::OnPointerUp(const PointerEvent& e) {
  // Tests the release position itself rather than _over, and must read _held before the next line
  // clears it.
  const bool click = _held && UiRect::PoseOf(Object()).Contains(e.Position);
  // Cleared before SetValue, whose notification restyles and would otherwise still see the toggle
  // as pressed.
  _held = _over = false;
  if (click && IsInteractable()) {
    IsOn.SetValue(!IsOn.Value());  // notifies, which restyles
  } else {
    ApplyLayout();
  }
}

void UiToggle::OnPointerCancel() {
  _held = _over = false;
  ApplyLayout();
}

void UiToggle::OnDisable() {
  _held = _over = false;
  ApplyLayout();
}

}  // namespace bw
