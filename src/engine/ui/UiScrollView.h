#pragma once
// A vertical scroll view. Its own rect is the viewport (children are clipped to it); Content is
// a child rect, pinned to the viewport's top, that a drag moves up and down. After release the
// content coasts (its speed falls to DecelerationRate of itself per second) and, when Elastic,
// a drag past either end stretches and springs back; otherwise it is clamped.
//
//   auto& list = listObject.AddComponent<UiScrollView>();
//   auto& content = engine.CreateObject("Content", &listObject).AddComponent<UiRect>();
//   content.Object().AddComponent<UiVerticalLayout>().FitContentHeight = true;
//   list.SetContent(content);
//
// Positions are reference units of content offset: 0 shows the top, ScrollRange() the bottom.

#include "engine/Lifetime.h"
#include "engine/ui/UiPointerHandler.h"

namespace bw {

class GameObject;
class UiRect;

class UiScrollView final : public UiPointerHandler {
 public:
  Ref<UiRect> Content;  // set through SetContent; may be null
  bool Inertia = true;
  float DecelerationRate = 0.135f;  // fraction of its speed the coasting content keeps per second
  bool Elastic = true;              // false: the content stops hard at the ends
  float Elasticity = 0.1f;          // seconds of game time the spring back takes (about)

  // Makes `content` the scrolled child: anchored across the viewport's top, pivot at its top.
  void SetContent(UiRect& content);

  float ScrollPosition() const;       // reference units the content is scrolled down (0 = top)
  void SetScrollPosition(float pos);  // clamped to 0..ScrollRange(); stops any motion
  float ScrollRange() const;          // content height minus viewport height, >= 0 (layouts updated first)
  // 0 = the top of the content shows, 1 = its bottom (0 when it fits the viewport).
  float NormalizedPosition() const;
  void SetNormalizedPosition(float t);
  // Scrolls (at once) so that `descendant` of the content is centred in the viewport, as far
  // as the ends allow.
  void ScrollTo(const GameObject& descendant);

  float Velocity() const { return _velocity; }  // reference units per second, + = scrolling down
  bool Dragging() const { return _dragging; }

  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerMove(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnPointerCancel() override { _dragging = false; }
  bool HandsDragToScroll() const override { return false; }
  const char* Kind() const override { return "scroll"; }

 protected:
  void OnCreated() override;
  void OnUpdate(float dt) override;

 private:
  void SetRawPosition(float pos);
  float RangeAsLaidOut() const;      // ScrollRange without bringing layouts up to date
  float Overshoot(float pos) const;  // how far pos lies beyond the nearer end (signed), 0 inside
  float DevicePixelsPerUnit() const;
  void RefreshLayout() const;

  bool _dragging = false;
  float _pressY = 0.0f;        // device pixels
  float _dragStartPos = 0.0f;  // scroll position when the drag began
  float _velocity = 0.0f;
  float _lastPos = 0.0f;  // for the drag speed
  bool _haveLastPos = false;
};

}  // namespace bw
