/*
 * Ties a toggle and an observable bool together both ways through two subscriptions kept by a
 * component on the toggle's object; comparing before each write stops the two from echoing each
 * other.
 */
#include "game/ui/SettingToggle.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/UiToggle.h"
#include "game/sound/SoundManager.h"

namespace bw {

SettingToggle& SettingToggle::Bind(UiToggle& toggle, Observable<bool>& value, std::function<void(bool)> set) {
  auto& binding = toggle.Object().AddComponent<SettingToggle>();
  UiToggle* shown = &toggle;
  binding._subscriptions += value.Subscribe([shown](const bool& on) {
    if (shown->IsOn.Value() != on) shown->IsOn = on;
  });
  Engine* engine = &toggle.GetEngine();
  binding._subscriptions += toggle.IsOn.SubscribeChanges([&value, engine, set = std::move(set)](const bool& on) {
    if (on == value.Value()) return;  // it only followed the setting
    set(on);
    // Sound is optional: without a manager the setting still changes.
    if (SoundManager* sound = SoundManager::Of(*engine)) sound->PlayClick();
  });
  return binding;
}

}  // namespace bw
