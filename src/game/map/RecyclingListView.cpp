/*
 * Keeps a small pool of item objects under the scroll view's content and reuses them as the list
 * moves. Layout does the work: it reads the scroll position, lets EnsurePool grow the pool, works
 * out the first index to show and refills just the slots whose index changed. It runs on every
 * update, so JumpTo merely has to move the scroll position and the items follow. Setup comes
 * first, since without a scroll view the other methods return early.
 */
#include "game/map/RecyclingListView.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Tweens.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiScrollView.h"

namespace bw {

void RecyclingListView::Setup(UiScrollView& scroll, int itemCount, ItemFactory make, ItemReload reload) {
  _scroll = &scroll;
  _itemCount = std::max(0, itemCount);
  _make = std::move(make);
  _reload = std::move(reload);
  if (UiRect* content = _scroll->Content.Get())
    content->SizeDelta.y = TopPadding + static_cast<float>(_itemCount) * ItemHeight + BottomPadding;
  Layout();
}

void RecyclingListView::EnsurePool() {
  UiRect* content = _scroll ? _scroll->Content.Get() : nullptr;
  const UiRect* viewport = Object().GetComponent<UiRect>();
  if (!content || !viewport || !_make) return;
  // Enough items to cover the viewport with one spare at each end; capped by the count.
  const int wanted = std::min(_itemCount, static_cast<int>(std::ceil(viewport->Size().y / ItemHeight)) + 2);
  // The pool only grows. A viewport 1900 high with items of 250 wants ceil(7.6) + 2 = 10, and a
  // taller viewport later adds more on the next Layout.
  if (wanted <= PoolSize()) return;
  for (Slot& s : _slots) s.Index = -1;  // the index-to-slot mapping changes with the pool's size
  while (PoolSize() < wanted) {
    GameObject& item = _make(content->Object());
    UiRect* rect = item.GetComponent<UiRect>();
    if (!rect) rect = &item.AddComponent<UiRect>();
    rect->SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1});
    rect->SizeDelta = {0, ItemHeight};
    _slots.push_back({&item, -1});
  }
}

void RecyclingListView::Layout() {
  if (!_scroll) return;
  EnsurePool();
  const int pool = PoolSize();
  if (pool == 0) return;
  const float pos = _scroll->ScrollPosition();
  // At position 1000 the first index is floor((1000 - 20) / 250) = 3. The upper clamp keeps the
  // whole pool on real items at the list's end.
  const int first =
      std::clamp(static_cast<int>(std::floor((pos - TopPadding) / ItemHeight)), 0, std::max(0, _itemCount - pool));
  for (int k = 0; k < pool; ++k) {
    const int index = first + k;
    // With a pool of 10, moving from first 3 to first 4 gives index 13 the slot index 3 left; the
    // other nine stay untouched.
    Slot& slot = _slots[static_cast<std::size_t>(index % pool)];
    if (index >= _itemCount) {
      slot.Item->SetActive(false);
      slot.Index = -1;
      continue;
    }
    slot.Item->SetActive(true);
    if (slot.Index != index) {
      slot.Item->SetLocalPosition({0, -(TopPadding + static_cast<float>(index) * ItemHeight)});
      slot.Index = index;
      if (_reload) _reload(*slot.Item, index);
    }
  }
}

void RecyclingListView::Refresh() {
  for (Slot& s : _slots) s.Index = -1;
  Layout();
}

void RecyclingListView::OnUpdate(float) { Layout(); }

GameObject* RecyclingListView::ItemShowing(int index) const {
  for (const Slot& s : _slots)
    if (s.Index == index && s.Item->ActiveSelf()) return s.Item;
  return nullptr;
}

float RecyclingListView::PositionOf(int index) const {
  if (!_scroll) return 0.0f;
  // TopPadding is left out, so item 12 gives 3000 although it starts at 3020: the padding's gap
  // stays above it.
  return std::clamp(static_cast<float>(std::max(0, index)) * ItemHeight, 0.0f, _scroll->ScrollRange());
}

void RecyclingListView::JumpTo(int index, float seconds) {
  if (!_scroll) return;
  const float target = PositionOf(index);
  // An earlier jump still running would keep writing its own scroll position against this one.
  _jump.Kill();
  if (seconds <= 0.0f) {
    _scroll->SetScrollPosition(target);
    Layout();
    return;
  }
  UiScrollView* scroll = _scroll;
  _jump = Tweens::To<float>(
              GetEngine().Tweens(), [scroll] { return scroll->ScrollPosition(); },
              [scroll](float p) { scroll->SetScrollPosition(p); }, target, seconds)
              .SetLink(Object());
}

}  // namespace bw
