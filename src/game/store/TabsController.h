#pragma once
// The store's tab strip: one tab selected at a time, its content shown and the others hidden.
// Changing tabs clicks; the first selection (when the store opens) is silent.

#include <vector>

#include "engine/Component.h"

namespace bw {

class TabView;

class TabsController final : public Component {
 public:
  std::vector<TabView*> _tabViews;
  int _currentTab = -1;

  // Gives each tab its index (list order) and its click; run once the tabs are made.
  void Init();
  void SetupTab(int tabIndex) { OnClickTab(tabIndex); }
  void OnClickTab(int tabIndex);
  void ShowSelectedTab(int tabSelected);
};

}  // namespace bw
