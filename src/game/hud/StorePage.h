#pragma once
// The game's page in the app store, from data/settings.json ("StorePageUrl"), and the rating
// choice that opens it.
//
// Key written (plain store, int): "rateus" = 1 once the player chose to rate; the level
// interface then never offers the rating prompt again.

#include <optional>
#include <string>

namespace bw {

class IKeyValueStore;
class IStorePageOpener;
class Resources;

namespace StorePage {

inline constexpr const char* SettingsFile = "settings.json";
inline constexpr const char* UrlKey = "StorePageUrl";
inline constexpr const char* RateUsKey = "rateus";

// The address, or nullopt with a log line when the settings have none or it is not a plain
// https:// URL.
std::optional<std::string> ReadUrl(const Resources& resources);

// Writes "rateus" = 1, then opens the store page when the address is good and an opener is
// there (either may be null: the choice is still stored).
void RateAndOpen(IKeyValueStore& store, const Resources* resources, IStorePageOpener* opener);

}  // namespace StorePage
}  // namespace bw
