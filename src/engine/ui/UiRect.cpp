/*
 * Turns anchors, pivots and sizes into poses by walking up from an object to the nearest enabled
 * canvas and then composing one child pose per level on the way back down. Nothing is cached: a
 * query repeats the walk, so it reflects the fields at that moment and costs more the deeper the
 * object lies. Setters that need a stretched size read the parent's size once, when they are
 * called.
 */
#include "engine/ui/UiRect.h"

#include <cmath>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiParts.h"

namespace bw {

namespace {

// The pose of a canvas-less root: the default phone screen at scale 1.
UiPose DefaultRootPose() {
  const Screen s{};
  UiPose pose;
  pose.W = static_cast<float>(s.Width);
  pose.H = static_cast<float>(s.Height);
  pose.ScreenHeight = static_cast<float>(s.Height);
  return pose;
}

const UiCanvas* ActiveCanvasOn(const GameObject& o) {
  const UiCanvas* c = UiPartsOf(o).Canvas;
  return c && c->Enabled() ? c : nullptr;
}

}  // namespace

// A parent 1000 wide with MinX -500, anchors 0.25 and 0.75, size delta -100 and pivot 0.5 gives a
// box from -250 to 250, a width of 400, an origin at 0 and a MinX of -200.
UiPose UiRect::ChildPose(const UiPose& parent, const GameObject& child) {
  Vec2 anchorMin{0.0f, 0.0f}, anchorMax{1.0f, 1.0f}, pivot{0.5f, 0.5f}, sizeDelta{};
  if (const UiRect* r = UiPartsOf(child).Rect) {
    anchorMin = r->AnchorMin;
    anchorMax = r->AnchorMax;
    pivot = r->Pivot;
    sizeDelta = r->SizeDelta;
  }
  const Vec2 boxMin{parent.MinX + anchorMin.x * parent.W, parent.MinY + anchorMin.y * parent.H};
  const Vec2 boxMax{parent.MinX + anchorMax.x * parent.W, parent.MinY + anchorMax.y * parent.H};
  const Vec2 size = boxMax - boxMin + sizeDelta;
  const Vec2 at{Lerp(boxMin.x, boxMax.x, pivot.x), Lerp(boxMin.y, boxMax.y, pivot.y)};
  const Vec2 origin = at + child.LocalPosition();

  // local = translate(origin) * rotate * scale, then parent * local.
  const float r = child.LocalRotation() * Deg2Rad;
  const float cs = r == 0.0f ? 1.0f : std::cos(r), sn = r == 0.0f ? 0.0f : std::sin(r);  // most are upright
  const Vec2 s = child.LocalScale();
  const float l[6] = {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, origin.x, origin.y};
  const float* p = parent.M;
  // Copying the parent carries the canvas scale and screen height down; the matrix and the rect
  // are overwritten below.
  UiPose pose = parent;
  pose.M[0] = p[0] * l[0] + p[2] * l[1];
  pose.M[1] = p[1] * l[0] + p[3] * l[1];
  pose.M[2] = p[0] * l[2] + p[2] * l[3];
  pose.M[3] = p[1] * l[2] + p[3] * l[3];
  pose.M[4] = p[0] * l[4] + p[2] * l[5] + p[4];
  pose.M[5] = p[1] * l[4] + p[3] * l[5] + p[5];
  // A negative delta larger than the box gives an empty rect, not an inverted one, and the corner
  // is worked out from the clamped size.
  pose.W = std::max(0.0f, size.x);
  pose.H = std::max(0.0f, size.y);
  pose.MinX = -pivot.x * pose.W;
  pose.MinY = -pivot.y * pose.H;
  return pose;
}

UiPose UiRect::PoseOf(const GameObject& object) {
  std::vector<const GameObject*> chain;  // object up to (not including) its canvas
  const GameObject* o = &object;
  const UiCanvas* canvas = nullptr;
  for (; o; o = o->Parent()) {
    if ((canvas = ActiveCanvasOn(*o))) break;
    chain.push_back(o);
  }
  UiPose pose = canvas ? canvas->RootPose() : DefaultRootPose();
  // The dropped object's own anchors and transform therefore have no effect on the result.
  if (!canvas && !chain.empty()) chain.pop_back();  // the top object stands in for the screen
  // The chain was collected child first, but a pose needs its parent's, so it is read backwards.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) pose = ChildPose(pose, **it);
  return pose;
}

UiPose UiRect::Pose() const { return PoseOf(Object()); }

UiCanvas* UiRect::Canvas() const {
  for (const GameObject* o = &Object(); o; o = o->Parent())
    if (auto* c = UiPartsOf(*o).Canvas; c && c->Enabled()) return c;
  return nullptr;
}

float UiRect::CanvasScale() const {
  const UiCanvas* c = Canvas();
  return c ? c->ScaleFactor() : 1.0f;
}

Vec2 UiRect::ParentSize() const {
  const GameObject* parent = Object().Parent();
  if (!parent) return {DefaultRootPose().W, DefaultRootPose().H};
  const UiPose p = PoseOf(*parent);
  return {p.W, p.H};
}

// The same clamped size as in ChildPose, found without building this element's matrix; its own
// scale is not part of it.
Vec2 UiRect::Size() const {
  const Vec2 ps = ParentSize();
  return {std::max(0.0f, (AnchorMax.x - AnchorMin.x) * ps.x + SizeDelta.x),
          std::max(0.0f, (AnchorMax.y - AnchorMin.y) * ps.y + SizeDelta.y)};
}

RectF UiRect::ScreenRect() const { return Pose().DeviceBounds(); }

bool UiRect::ContainsScreenPoint(Vec2 devicePx) const { return Pose().Contains(devicePx); }

UiRect& UiRect::SetAnchors(Vec2 min, Vec2 max) {
  AnchorMin = min;
  AnchorMax = max;
  return *this;
}

UiRect& UiRect::SetPivot(Vec2 pivot) {
  Pivot = pivot;
  return *this;
}

UiRect& UiRect::SetPosition(Vec2 anchoredPosition) {
  Object().SetLocalPosition(anchoredPosition);
  return *this;
}

// When the anchors meet, the parent's size would be multiplied by zero, so the walk is skipped.
// Stretched across a parent 1000 wide, a width of 300 stores a delta of -700; if the parent later
// grows to 1200, the element becomes 500 wide.
UiRect& UiRect::SetSize(Vec2 size) {
  const Vec2 ps = (AnchorMin == AnchorMax) ? Vec2{} : ParentSize();
  SizeDelta = {size.x - (AnchorMax.x - AnchorMin.x) * ps.x, size.y - (AnchorMax.y - AnchorMin.y) * ps.y};
  return *this;
}

UiRect& UiRect::SetWidth(float width) {
  const float ps = AnchorMin.x == AnchorMax.x ? 0.0f : ParentSize().x;
  SizeDelta.x = width - (AnchorMax.x - AnchorMin.x) * ps;
  return *this;
}

UiRect& UiRect::SetHeight(float height) {
  const float ps = AnchorMin.y == AnchorMax.y ? 0.0f : ParentSize().y;
  SizeDelta.y = height - (AnchorMax.y - AnchorMin.y) * ps;
  return *this;
}

UiRect& UiRect::Stretch(float inset) {
  AnchorMin = {0.0f, 0.0f};
  AnchorMax = {1.0f, 1.0f};
  SizeDelta = {-2.0f * inset, -2.0f * inset};
  Object().SetLocalPosition({});
  return *this;
}

UiRect& UiRect::PlaceFromTopLeft(float left, float top, Vec2 size) {
  AnchorMin = AnchorMax = {0.0f, 1.0f};
  SizeDelta = size;
  // With pivot 0.5, left 10, top 20 and size 200 by 100, the position is (110, -70). The pivot is
  // read now, so set it before this call.
  Object().SetLocalPosition({left + Pivot.x * size.x, -(top + (1.0f - Pivot.y) * size.y)});
  return *this;
}

}  // namespace bw
