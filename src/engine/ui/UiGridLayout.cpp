/*
 * Lays the active children out as a grid in one pass: it settles the column count, places each
 * child by its running index, then derives the content height from how many were placed.
 */
#include "engine/ui/UiGridLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/UiRect.h"

namespace bw {

void UiGridLayout::ApplyLayout() {
  UiRect* self = Object().GetComponent<UiRect>();
  if (!self || !IsActiveAndEnabled()) return;
  const float innerWidth = self->Size().x - Padding.Left - Padding.Right;
  // n cells need n * cell + (n - 1) * spacing, hence the extra spacing in the division: width 430,
  // cells of 100 and spacing 10 give 440 / 110 = 4 columns.
  _columns = Columns > 0
                 ? Columns
                 : std::max(1, static_cast<int>(std::floor((innerWidth + Spacing.x) / (CellSize.x + Spacing.x))));
  const float rowWidth = _columns * CellSize.x + (_columns - 1) * Spacing.x;
  const float factor = ChildAlignment == UiAlign::Start ? 0.0f : ChildAlignment == UiAlign::Center ? 0.5f : 1.0f;
  const float left = Padding.Left + std::max(0.0f, innerWidth - rowWidth) * factor;
  int index = 0;
  for (GameObject* child : Object().Children()) {
    if (!child->ActiveSelf()) continue;
    UiRect* r = child->GetComponent<UiRect>();
    if (!r || r->IgnoreLayout) continue;
    const int col = index % _columns, row = index / _columns;
    r->PlaceFromTopLeft(left + col * (CellSize.x + Spacing.x), Padding.Top + row * (CellSize.y + Spacing.y), CellSize);
    // Counts only placed children, so skipped ones leave no hole.
    ++index;
  }
  // Rounds up: 5 children in 4 columns make 2 rows, and none make 0.
  const int rows = (index + _columns - 1) / _columns;
  _contentHeight = Padding.Top + Padding.Bottom + rows * CellSize.y + std::max(0, rows - 1) * Spacing.y;
  if (FitContentHeight) self->SetHeight(_contentHeight);
}

}  // namespace bw
