/*
 * Sets Value from the pointer's horizontal place in the slider's rect. The fill and handle are not
 * touched by the pointer methods: they follow through the change subscription, so a value set by
 * other code shows the same way.
 */
#include "engine/ui/UiSlider.h"

#include "engine/GameObject.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"

namespace bw {

void UiSlider::OnCreated() {
  _onChanged = Value.SubscribeChanges([this](const float&) { ApplyLayout(); });
}

float UiSlider::ValueAt(Vec2 devicePx) const {
  const UiPose pose = UiRect::PoseOf(Object());
  Vec2 local;
  // A slider with no width, or squashed flat, cannot map a point and keeps its current value.
  if (pose.W <= 0.0f || !pose.FromDevice(devicePx, local)) return Clamp01(Value.Value());
  return Clamp01((local.x - pose.MinX) / pose.W);
}

void UiSlider::ApplyLayout() {
  const float v = Clamp01(Value.Value());
  if (UiImage* fill = Fill.Get()) fill->FillAmount = v;
  if (UiRect* handle = Handle.Get()) {
    handle->AnchorMin.x = handle->AnchorMax.x = v;
    const Vec2 p = handle->Object().LocalPosition();
    if (p.x != 0.0f) handle->Object().SetLocalPosition({0.0f, p.y});
  }
}

void UiSlider::OnPointerDown(const PointerEvent& e) {
  _dragging = true;
  Value.SetValue(ValueAt(e.Position));
}

void UiSlider::OnPointerMove(const PointerEvent& e) {
  if (_dragging) Value.SetValue(ValueAt(e.Position));
}

void UiSlider::OnPointerUp(const PointerEvent& e) {
  if (_dragging) Value.SetValue(ValueAt(e.Position));
  _dragging = false;
}

}  // namespace bw
