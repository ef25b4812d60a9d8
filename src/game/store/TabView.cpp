/*
 * Ties a tab's button to a callback and switches art and content with the selection; a click only
 * reports the index, and SetupTab does the showing.
 */
#include "game/store/TabView.h"

#include "engine/GameObject.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"

namespace bw {

void TabView::Setup(int tabIndex, std::function<void(int)> tabClick) {
  _tabIndex = tabIndex;
  _tabClick = std::move(tabClick);
  // Drops the listener of an earlier Setup, so one click does not call back twice.
  _subscriptions.Clear();
  if (_tabButton)
    _subscriptions += _tabButton->OnClick.Subscribe([this](const UiClick&) {
      if (_tabClick) _tabClick(_tabIndex);
    });
}

void TabView::SetupTab(bool isSelected) {
  _selected = isSelected;
  if (_tabImage) _tabImage->Image = isSelected ? _tabSelected : _tabNormal;
  if (GameObject* content = _tabContent.Get()) content->SetActive(isSelected);
}

}  // namespace bw
