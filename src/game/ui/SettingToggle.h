#pragma once
// A settings switch kept in step with a setting: it shows the setting's value (also when it
// changes elsewhere) and each flip by the player sets it, with the click sound. It lives on the
// switch's object and ends with it.
//
//   SettingToggle::Bind(toggle, settings.ReducedMotion, [&](bool on) { settings.SetReducedMotion(on); });

#include <functional>

#include "engine/Component.h"
#include "engine/Observable.h"
#include "engine/Subscription.h"

namespace bw {

class UiToggle;

class SettingToggle final : public Component {
 public:
  // value must outlive the toggle's object (a project-wide setting does).
  static SettingToggle& Bind(UiToggle& toggle, Observable<bool>& value, std::function<void(bool)> set);

 private:
  SubscriptionBag _subscriptions;
};

}  // namespace bw
