#pragma once
// One tab of the store's tab strip: its button, its art for the selected and the normal state,
// and the content it shows while selected.

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Lifetime.h"
#include "engine/Subscription.h"

namespace bw {

class GameObject;
class UiButton;
class UiImage;

class TabView final : public Component {
 public:
  UiImage* _tabImage = nullptr;
  std::string _tabSelected, _tabNormal;  // art paths
  int _tabIndex = 0;
  Ref<GameObject> _tabContent;
  UiButton* _tabButton = nullptr;

  // Remembers the index; a click on the button calls tabClick with it.
  void Setup(int tabIndex, std::function<void(int)> tabClick);
  void SetupTab(bool isSelected);
  bool IsSelected() const { return _selected; }

 private:
  std::function<void(int)> _tabClick;
  bool _selected = false;
  SubscriptionBag _subscriptions;
};

}  // namespace bw
