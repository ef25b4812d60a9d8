#pragma once
// A long vertical list that makes only the few items a viewport can show and refills them as
// they scroll (the map's 128 rows of level buttons cost ten rows of objects). Items have one
// height; item 0 is at the top. It drives a UiScrollView on the same object.
//
//   auto& list = viewport.AddComponent<RecyclingListView>();
//   list.Setup(scroll, 128, [&](GameObject& content) -> GameObject& { return MakeRow(content); },
//              [](GameObject& item, int index) { item.GetComponent<RowItem>()->Reload(index); });
//   list.JumpTo(12, 0.1f);

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Tween.h"

namespace bw {

class GameObject;
class UiScrollView;

class RecyclingListView final : public Component {
 public:
  using ItemFactory = std::function<GameObject&(GameObject& content)>;  // makes one item under content
  using ItemReload = std::function<void(GameObject& item, int index)>;  // fills an item for an index

  float ItemHeight = 250.0f;    // reference units
  float TopPadding = 20.0f;     // above item 0
  float BottomPadding = 40.0f;  // below the last item

  // Sizes the content for itemCount items and shows the first ones. The scroll view must be
  // on this object; it must outlive nothing (both die with the object).
  void Setup(UiScrollView& scroll, int itemCount, ItemFactory make, ItemReload reload);

  // Scrolls so that item `index` is at the viewport's top (as far as the ends allow), over
  // `seconds` of game time (at once when 0).
  void JumpTo(int index, float seconds);
  // The scroll position that shows `index` at the top, clamped to the scroll range.
  float PositionOf(int index) const;

  int ItemCount() const { return _itemCount; }
  int PoolSize() const { return static_cast<int>(_slots.size()); }
  // The item object showing `index` now; null when it is not laid out.
  GameObject* ItemShowing(int index) const;
  // Fills every shown item again (the values behind them changed).
  void Refresh();
  // Brings the items up to date with the scroll position now (also done every frame).
  void Layout();

 protected:
  void OnUpdate(float dt) override;

 private:
  struct Slot {
    GameObject* Item = nullptr;
    int Index = -1;  // what it shows; -1 = nothing yet
  };
  void EnsurePool();

  UiScrollView* _scroll = nullptr;
  int _itemCount = 0;
  ItemFactory _make;
  ItemReload _reload;
  std::vector<Slot> _slots;
  Tween _jump;
};

}  // namespace bw
