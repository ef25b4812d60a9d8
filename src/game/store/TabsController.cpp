/*
 * Sends clicks and SetupTab alike through OnClickTab, which remembers the current tab and has
 * every view refresh its selected state.
 */
#include "game/store/TabsController.h"

#include "game/sound/SoundManager.h"
#include "game/store/TabView.h"

namespace bw {

void TabsController::Init() {
  for (int i = 0; i < static_cast<int>(_tabViews.size()); ++i)
    _tabViews[i]->Setup(i, [this](int index) { OnClickTab(index); });
}

void TabsController::OnClickTab(int tabIndex) {
  // Choosing the tab that is already open neither clicks nor refreshes anything.
  if (tabIndex == _currentTab) return;
  if (_currentTab >= 0)
    if (SoundManager* sound = SoundManager::Of(GetEngine())) sound->PlayClick();
  _currentTab = tabIndex;
  ShowSelectedTab(tabIndex);
}

void TabsController::ShowSelectedTab(int tabSelected) {
  for (int j = 0; j < static_cast<int>(_tabViews.size()); ++j) _tabViews[j]->SetupTab(j == tabSelected);
}

}  // namespace bw
