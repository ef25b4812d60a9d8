/*
 * Reads the live-operations settings from settings.json into a struct that starts with its
 * defaults. Each key is looked up on its own, so a wrong type costs only that setting.
 */
#include "game/live/LiveSettings.h"

#include "engine/Log.h"
#include "engine/Resources.h"

namespace bw {

LiveSettings LiveSettings::Read(const Resources& resources) {
  LiveSettings s;
  std::string error;
  auto json = resources.ReadJson("settings.json", &error, Resources::MaxSettingsBytes);
  // A file that cannot be read, or whose top level is not an object, yields the defaults: both
  // addresses empty and developer mode off.
  if (!json || !json->is_object()) {
    Log::Warning("Game settings could not be read ({}); no remote configuration or analytics upload", error);
    return s;
  }
  auto text = [&](const char* key, std::string& out) {
    auto it = json->find(key);
    if (it == json->end()) return;
    if (it->is_string())
      out = it->get<std::string>();
    else
      Log::Warning("Game settings: \"{}\" is not a text; it is left empty", key);
  };
  text("RemoteConfigUrl", s.RemoteConfigUrl);
  text("AnalyticsUrl", s.AnalyticsUrl);
  if (auto it = json->find("RemoteConfigDeveloperMode"); it != json->end()) {
    if (it->is_boolean())
      s.RemoteConfigDeveloperMode = it->get<bool>();
    else
      Log::Warning("Game settings: \"RemoteConfigDeveloperMode\" is not true or false; it stays off");
  }
  return s;
}

}  // namespace bw
