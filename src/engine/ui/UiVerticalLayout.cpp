/*
 * Places children by a running top offset, then records the height they used.
 */
#include "engine/ui/UiVerticalLayout.h"

#include "engine/GameObject.h"
#include "engine/ui/UiRect.h"

namespace bw {

namespace {
float AlignFactor(UiAlign a) { return a == UiAlign::Start ? 0.0f : a == UiAlign::Center ? 0.5f : 1.0f; }
}  // namespace

void UiVerticalLayout::ApplyLayout() {
  UiRect* self = Object().GetComponent<UiRect>();
  if (!self || !IsActiveAndEnabled()) return;
  const float innerWidth = self->Size().x - Padding.Left - Padding.Right;
  float top = Padding.Top;
  bool any = false;
  for (GameObject* child : Object().Children()) {
    if (!child->ActiveSelf()) continue;
    UiRect* r = child->GetComponent<UiRect>();
    if (!r || r->IgnoreLayout) continue;
    Vec2 size = r->Size();
    if (ChildControlWidth) size.x = innerWidth;
    // With a free width of 100, a child 40 wide and Left 10, Center gives 10 + 60 * 0.5 = 40.
    const float left = Padding.Left + (innerWidth - size.x) * AlignFactor(ChildAlignment);
    r->PlaceFromTopLeft(left, top, size);
    top += size.y + Spacing;
    any = true;
  }
  // Drops the spacing added after the last child: two children of 50 with Spacing 10 and no
  // padding end at 120, giving 110.
  _contentHeight = (any ? top - Spacing : top) + Padding.Bottom;
  if (FitContentHeight) self->SetHeight(_contentHeight);
}

}  // namespace bw
