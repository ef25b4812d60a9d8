/*
 * Turns pointer events into a press state, a look and a click. The pointer handlers set _held and
 * _over, and ApplyLayout derives the target image's tint and replacement picture from them.
 * OnUpdate moves _press towards that state over several frames, while SetPressAmount turns it into
 * the object's scale.
 */
#include "engine/ui/UiButton.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"

namespace bw {

UiImage* UiButton::TargetImage() const {
  if (UiImage* t = Target.Get()) return t;
  // Looked for again only when the object's components change (the layout asks every frame).
  if (_ownImageVersion != Object().ComponentsVersion()) {
    _ownImage = Object().GetComponent<UiImage>();
    _ownImageVersion = Object().ComponentsVersion();
  }
  return _ownImage.Get();
}

void UiButton::ApplyLayout() {
  UiImage* image = TargetImage();
  if (!image) return;
  const bool interactable = IsInteractable();
  image->StateTint = !interactable ? DisabledColor : Pressed() ? PressedColor : NormalColor;
  const std::string& shown = interactable ? NoImage : DisabledImage;
  // Compared first, so an unchanged look copies no string on each layout pass.
  if (image->StateImage != shown) image->StateImage = shown;
}

void UiButton::OnPointerDown(const PointerEvent&) {
  _held = true;
  _over = true;
  ApplyLayout();
}

bool UiButton::InsideAtRest(Vec2 devicePx) const {
  // Tested against the unpressed size, so a finger near the edge does not flicker the press.
  const UiPose pose = UiRect::PoseOf(Object());
  Vec2 local;
  if (!pose.FromDevice(devicePx, local)) return false;
  const Vec2 now = Object().LocalScale();
  // The shrunken pose makes local coordinates too large; now / rest undoes that. At scale 0.94
  // over a rest of 1, local x 106 becomes 99.64. A zero rest scale is skipped because it would
  // divide by zero.
  if (_press > 0.0f && _restScale.x != 0.0f && _restScale.y != 0.0f)
    local = Vec2::Scale(local, {now.x / _restScale.x, now.y / _restScale.y});
  return local.x >= pose.MinX && local.x < pose.MinX + pose.W && local.y >= pose.MinY && local.y < pose.MinY + pose.H;
}

void UiButton::OnPointerMove(const PointerEvent& e) {
  _over = InsideAtRest(e.Position);
  ApplyLayout();
}

void UiButton::OnPointerUp(const PointerEvent& e) {
  // Decided before the flags are cleared, since it needs _held. Subscribers are notified last,
  // when the released look is already applied.
  const bool click = _held && InsideAtRest(e.Position);
  _held = _over = false;
  ApplyLayout();
  if (click && IsInteractable()) OnClick.OnNext({Object().Name, e.Position});
}

void UiButton::OnPointerCancel() {
  _held = _over = false;
  ApplyLayout();
}

void UiButton::SetPressAmount(float amount) {
  // The rest scale is captured only when leaving 0; capturing it mid-press would take a shrunken
  // scale as the new rest.
  if (_press == 0.0f && amount > 0.0f) _restScale = Object().LocalScale();  // whatever tweens left it at
  _press = amount;
  // With PressedScale 0.94, an amount of 0.5 eases to 0.75 and gives k = 0.955.
  const float k = Lerp(1.0f, PressedScale, 1.0f - (1.0f - amount) * (1.0f - amount));  // eased out
  Object().SetLocalScale(_press == 0.0f ? _restScale : _restScale * k);
}

void UiButton::OnUpdate(float dt) {
  const float target = Pressed() ? 1.0f : 0.0f;
  if (_press == target) return;
  const float step = PressSeconds > 0.0f ? dt / PressSeconds : 1.0f;
  SetPressAmount(target > _press ? std::min(target, _press + step) : std::max(target, _press - step));
}

void UiButton::OnDisable() {
  _held = _over = false;
  // Restores the rest scale at once instead of stepping back through OnUpdate.
  if (_press > 0.0f) SetPressAmount(0.0f);
  ApplyLayout();
}

}  // namespace bw
