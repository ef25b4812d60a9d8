/*
 * Scrolls by writing the content's local y, and reads the scroll position back from there instead
 * of storing it separately. A drag works out the position from the press point, while OnUpdate
 * measures the drag's speed and, after release, spends it on coasting or on the spring back.
 * Layouts are refreshed on a press and in the calls that set a position or report the range; moves
 * and updates use the sizes as last laid out.
 */
#include "engine/ui/UiScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace bw {

namespace {

// How far content dragged `over` units past an end is shown past it: less and less the
// further it goes, never more than a viewport.
float RubberBand(float over, float viewSize) {
  if (viewSize <= 0.0f) return 0.0f;
  const float sign = over < 0.0f ? -1.0f : 1.0f;
  // In a viewport of 1000, a pull of 500 past the end shows as about 216 and a pull of 1000 as
  // about 355.
  return sign * (1.0f - 1.0f / (std::fabs(over) * 0.55f / viewSize + 1.0f)) * viewSize;
}

// A critically damped spring towards target that takes about smoothTime seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The floor keeps omega finite when the time is zero.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // Approximates exp(-x) and stays between 0 and 1 for a positive dt, however long the frame.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  if ((target - current > 0.0f) == (out > target)) {  // never overshoot the target
    out = target;
    velocity = 0.0f;
  }
  return out;
}

}  // namespace

void UiScrollView::OnCreated() {
  if (UiRect* own = Object().GetComponent<UiRect>()) own->ClipChildren = true;
}

void UiScrollView::SetContent(UiRect& content) {
  // The rect may have been added after this component was created, so the clip flag is set here
  // too.
  if (UiRect* own = Object().GetComponent<UiRect>()) own->ClipChildren = true;
  content.AnchorMin = {0.0f, 1.0f};
  content.AnchorMax = {1.0f, 1.0f};
  // With anchors and pivot at the top, the content's local y equals the distance scrolled: moving
  // it up shows what lies lower.
  content.Pivot = {0.5f, 1.0f};
  content.SizeDelta.x = 0.0f;
  content.Object().SetLocalPosition({0.0f, 0.0f});
  Content = &content;
}

void UiScrollView::RefreshLayout() const { UiSystem::ApplyLayouts(Object()); }

float UiScrollView::ScrollPosition() const {
  const UiRect* content = Content.Get();
  return content ? content->Object().LocalPosition().y : 0.0f;
}

void UiScrollView::SetRawPosition(float pos) {
  if (UiRect* content = Content.Get()) {
    const Vec2 p = content->Object().LocalPosition();
    if (p.y != pos || p.x != 0.0f) content->Object().SetLocalPosition({0.0f, pos});
  }
}

float UiScrollView::ScrollRange() const {
  RefreshLayout();
  return RangeAsLaidOut();
}

float UiScrollView::RangeAsLaidOut() const {
  const UiRect* content = Content.Get();
  const UiRect* own = Object().GetComponent<UiRect>();
  if (!content || !own) return 0.0f;
  return std::max(0.0f, content->Size().y - own->Size().y);
}

// With a range of 300, -40 gives -40 and 350 gives 50, so pos minus the result is the nearest
// allowed position.
float UiScrollView::Overshoot(float pos) const {
  const float range = RangeAsLaidOut();
  if (pos < 0.0f) return pos;
  if (pos > range) return pos - range;
  return 0.0f;
}

void UiScrollView::SetScrollPosition(float pos) {
  RefreshLayout();
  _velocity = 0.0f;
  SetRawPosition(std::clamp(pos, 0.0f, RangeAsLaidOut()));
}

float UiScrollView::NormalizedPosition() const {
  RefreshLayout();
  const float range = RangeAsLaidOut();
  return range > 0.0f ? Clamp01(ScrollPosition() / range) : 0.0f;
}

void UiScrollView::SetNormalizedPosition(float t) {
  RefreshLayout();
  SetScrollPosition(Clamp01(t) * RangeAsLaidOut());
}

void UiScrollView::ScrollTo(const GameObject& descendant) {
  RefreshLayout();
  const float perUnit = DevicePixelsPerUnit();
  if (perUnit <= 0.0f) return;
  const float viewCentre = UiRect::PoseOf(Object()).DeviceBounds().Center().y;
  const float childCentre = UiRect::PoseOf(descendant).DeviceBounds().Center().y;
  // Device y grows downwards, so a child below the centre scrolls further down: centres at 600 and
  // 400 pixels with 2 pixels per unit add 100 units.
  SetScrollPosition(ScrollPosition() + (childCentre - viewCentre) / perUnit);
}

float UiScrollView::DevicePixelsPerUnit() const {
  const UiRect* content = Content.Get();
  // Zero tells the callers that there is nothing to scroll, and they return before dividing by it.
  return content ? UiRect::PoseOf(Object()).PixelScale().y : 0.0f;
}

void UiScrollView::OnPointerDown(const PointerEvent& e) {
  RefreshLayout();
  _dragging = true;
  _pressY = e.Position.y;
  _dragStartPos = ScrollPosition();
  _velocity = 0.0f;  // a touch catches a coasting list
  _lastPos = _dragStartPos;
  _haveLastPos = true;
}

void UiScrollView::OnPointerMove(const PointerEvent& e) {
  if (!_dragging) return;
  const float perUnit = DevicePixelsPerUnit();
  if (perUnit <= 0.0f) return;
  // A finger moving up (smaller y) scrolls down the list.
  float pos = _dragStartPos + (_pressY - e.Position.y) / perUnit;
  // The overshoot is taken off to reach the end, then added back shortened when elastic. As pos
  // comes from the press point, dragging back retraces the same stretch.
  const float over = Overshoot(pos);
  if (over != 0.0f) {
    const UiRect* own = Object().GetComponent<UiRect>();
    pos = Elastic && own ? pos - over + RubberBand(over, own->Size().y) : pos - over;
  }
  SetRawPosition(pos);
}

void UiScrollView::OnPointerUp(const PointerEvent& e) {
  // The last position is applied first, because a move is ignored once the drag flag is cleared.
  OnPointerMove(e);
  _dragging = false;
}

void UiScrollView::OnUpdate(float dt) {
  if (dt <= 0.0f || !Content) return;
  float pos = ScrollPosition();
  // A frame of 0.02 s blends in a fifth of its own speed. Holding still brings the speed towards
  // zero, so a release after a pause does not fling the list.
  if (_dragging) {
    // The drag's speed, smoothed over the last frames, is what the content keeps on release.
    if (_haveLastPos) _velocity = Lerp(_velocity, (pos - _lastPos) / dt, std::min(1.0f, dt * 10.0f));
    _lastPos = pos;
    _haveLastPos = true;
    return;
  }
  _haveLastPos = false;
  const float over = Overshoot(pos);
  if (over != 0.0f && Elastic) {
    const float end = pos - over;
    pos = SmoothDamp(pos, end, _velocity, Elasticity, dt);
    if (std::fabs(pos - end) < 0.5f && std::fabs(_velocity) < 20.0f) {  // settled on the end
      pos = end;
      _velocity = 0.0f;
    }
    SetRawPosition(pos);
    return;
  }
  if (over != 0.0f) {  // not elastic: never rests beyond an end
    SetRawPosition(pos - over);
    _velocity = 0.0f;
    return;
  }
  if (!Inertia || _velocity == 0.0f) {
    _velocity = 0.0f;
    return;
  }
  // Raising the rate to dt makes the slowdown independent of the frame rate.
  _velocity *= std::pow(std::clamp(DecelerationRate, 0.0f, 1.0f), dt);
  if (std::fabs(_velocity) < 1.0f) _velocity = 0.0f;
  pos += _velocity * dt;
  // Elastic content may coast past an end with its speed kept; the next update finds the overshoot
  // and springs it back.
  if (!Elastic) {
    const float o = Overshoot(pos);
    if (o != 0.0f) {
      pos -= o;
      _velocity = 0.0f;
    }
  }
  SetRawPosition(pos);
}

}  // namespace bw
