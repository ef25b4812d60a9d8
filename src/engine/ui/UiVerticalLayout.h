#pragma once
// Stacks the active children (those with a UiRect, not IgnoreLayout) from the top down, in
// hierarchy order. Widths: the child's own, or the free width when ChildControlWidth. With
// FitContentHeight the group's own height becomes what the children need (scroll contents).

#include "engine/Component.h"
#include "engine/ui/IUiLayout.h"
#include "engine/ui/UiAlign.h"
#include "engine/ui/UiPadding.h"

namespace bw {

class UiVerticalLayout final : public Component, public IUiLayout {
 public:
  UiPadding Padding;     // reference units
  float Spacing = 0.0f;  // reference units between children
  UiAlign ChildAlignment = UiAlign::Center;
  bool ChildControlWidth = false;  // children take the free width
  bool FitContentHeight = false;   // the group's height follows its children

  float ContentHeight() const { return _contentHeight; }  // after the last layout, reference units

  void ApplyLayout() override;

 private:
  float _contentHeight = 0.0f;
};

}  // namespace bw
