/*
 * Reads the store page's address from the settings and, when the player chooses to rate, records
 * the choice and passes the address to an opener. ReadUrl logs each reason for having no address.
 */
#include "game/hud/StorePage.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "platform/IKeyValueStore.h"
#include "platform/IStorePageOpener.h"
#include "platform/StorePageOpener.h"

namespace bw::StorePage {

std::optional<std::string> ReadUrl(const Resources& resources) {
  std::string error;
  auto json = resources.ReadJson(SettingsFile, &error, Resources::MaxSettingsBytes);
  if (!json) {
    Log::Warning("Store page: {}", error);
    return std::nullopt;
  }
  auto it = json->find(UrlKey);
  if (!json->is_object() || it == json->end() || !it->is_string()) {
    Log::Warning("Store page: {} has no \"{}\" text", SettingsFile, UrlKey);
    return std::nullopt;
  }
  std::string url = it->get<std::string>();
  if (!IsSafeStoreUrl(url)) {
    // The log names the key and the file but leaves out the refused address itself.
    Log::Warning("Store page: \"{}\" in {} is not a plain https:// address; not opened", UrlKey, SettingsFile);
    return std::nullopt;
  }
  return url;
}

void RateAndOpen(IKeyValueStore& store, const Resources* resources, IStorePageOpener* opener) {
  // Stored before the early returns below, so the choice never depends on finding or opening a
  // page.
  store.SetInt(RateUsKey, 1);
  if (!resources) return;
  const auto url = ReadUrl(*resources);
  if (!url) return;
  if (!opener) {
    Log::Info("No store page opener; the store page {} was not opened", *url);
    return;
  }
  opener->OpenStorePage(*url);
}

}  // namespace bw::StorePage
