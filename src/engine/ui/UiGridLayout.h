#pragma once
// Places the active children (with a UiRect, not IgnoreLayout) in rows of equal cells from the
// top-left, in hierarchy order. Columns = 0 fits as many as the width allows. With
// FitContentHeight the group's own height becomes what the rows need.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/IUiLayout.h"
#include "engine/ui/UiAlign.h"
#include "engine/ui/UiPadding.h"

namespace bw {

class UiGridLayout final : public Component, public IUiLayout {
 public:
  Vec2 CellSize{100.0f, 100.0f};  // reference units
  Vec2 Spacing{};                 // reference units between cells
  int Columns = 0;                // 0 = as many as fit (at least one)
  UiPadding Padding;
  UiAlign ChildAlignment = UiAlign::Start;  // where the rows sit across the free width
  bool FitContentHeight = false;

  int ColumnCount() const { return _columns; }  // after the last layout
  float ContentHeight() const { return _contentHeight; }

  void ApplyLayout() override;

 private:
  int _columns = 1;
  float _contentHeight = 0.0f;
};

}  // namespace bw
