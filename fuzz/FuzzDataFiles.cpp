// The game's other data files read as JSON: the paddle sets, the popup table, the store's
// sandbox catalogue; and the store page's address check (settings.json).

#include <string>

#include "FuzzTarget.h"
#include "engine/JsonText.h"
#include "game/level/PaddlesConfigurations.h"
#include "game/popups/PopupsSettings.h"
#include "platform/StorePageOpener.h"
#include "platform/purchasing/SandboxCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bw::fuzz::Quiet();
  const std::string_view text = bw::fuzz::Text(data, size);
  (void)bw::PopupsSettings::FromJsonText(text, "fuzz.json");
  (void)bw::IsSafeStoreUrl(text);
  std::string error;
  if (auto json = bw::ParseJson(text, &error)) {
    (void)bw::PaddlesConfigurations::FromJson(*json, &error);
    (void)bw::SandboxCatalogue::FromJson(*json, &error);
  }
  return 0;
}
