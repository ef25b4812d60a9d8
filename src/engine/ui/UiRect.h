#pragma once
// A UI element's rect, laid out in its parent's rect in reference units (y up):
//   - AnchorMin / AnchorMax: corners of the anchor box as fractions of the parent's rect,
//     (0,0) = bottom-left, (1,1) = top-right. Equal anchors pin the element to a point;
//     different ones stretch it with the parent.
//   - SizeDelta: the size added to the anchor box (the size itself when the anchors meet).
//   - Pivot: the point (0..1 of the rect) that sits at the anchored position and that scale
//     and rotation turn about.
//   - The anchored position is the GameObject's LocalPosition (reference units from the
//     pivot-weighted anchor point), so Tweens::LocalMove slides UI; LocalScale and
//     LocalRotation apply about the pivot and carry to the children.
// An object without a UiRect under a canvas fills its parent (its transform still applies).

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/IRenderer.h"
#include "engine/ui/UiPose.h"

namespace bw {

class UiCanvas;

class UiRect final : public Component {
 public:
  Vec2 AnchorMin{0.5f, 0.5f};
  Vec2 AnchorMax{0.5f, 0.5f};
  Vec2 Pivot{0.5f, 0.5f};
  Vec2 SizeDelta{100.0f, 100.0f};  // reference units
  bool ClipChildren = false;       // children draw and take pointers only inside this rect (scroll viewports)
  bool IgnoreLayout = false;       // layout groups leave this child where it is

  // Setters that chain while building a screen.
  UiRect& SetAnchors(Vec2 min, Vec2 max);
  UiRect& SetAnchor(Vec2 both) { return SetAnchors(both, both); }
  UiRect& SetPivot(Vec2 pivot);
  UiRect& SetPosition(Vec2 anchoredPosition);  // the object's LocalPosition
  UiRect& SetSize(Vec2 size);                  // the size in reference units, whatever the anchors
  UiRect& SetWidth(float width);
  UiRect& SetHeight(float height);
  UiRect& Stretch(float inset = 0.0f);  // fills the parent, inset on every side, at position 0
  // Pins the element to its parent's top-left corner with its rect's top-left corner at
  // (left, top) reference units right and down from there (what layout groups use).
  UiRect& PlaceFromTopLeft(float left, float top, Vec2 size);

  Vec2 Size() const;                              // reference units
  Vec2 ParentSize() const;                        // reference units (the canvas when the parent has no rect)
  UiPose Pose() const;                            // where it is now (see UiPose.h)
  RectF ScreenRect() const;                       // device pixels, y down; the bounding rect when rotated
  bool ContainsScreenPoint(Vec2 devicePx) const;  // exact under scale and rotation
  UiCanvas* Canvas() const;                       // the canvas it is under, may be null
  float CanvasScale() const;                      // device pixels per reference unit (1 without a canvas)

  // The pose of `child` inside a parent at `parent` (the one rule of the layout above).
  static UiPose ChildPose(const UiPose& parent, const GameObject& child);
  // The pose of any object under a canvas (a default 1080x1920 canvas when there is none).
  static UiPose PoseOf(const GameObject& object);
};

}  // namespace bw
