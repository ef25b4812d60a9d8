/*
 * Carries four switch values between the remote configuration, a plain struct and the game's
 * controller. Read fills a struct from the configuration, Store copies a struct to the controller,
 * and Current takes the controller's values back in the same form.
 */
#include "game/live/RemoteSwitches.h"

#include <cstdint>

#include "game/level/GameStateController.h"
#include "game/live/ConfigConsts.h"
#include "platform/http/RemoteConfigService.h"

namespace bw {

RemoteSwitches RemoteSwitches::Read(const RemoteConfigService& config) {
  // A default-built struct supplies the fallbacks, so the starting values are written only in the
  // header.
  const RemoteSwitches start;
  RemoteSwitches s;
  const std::int64_t skip = config.GetInt64(ConfigConsts::SKIP_MAP_UNTIL_LVL, start.SkipMapUntilLvl);
  // Keeps the low 32 bits and reads them as signed: 4294967301 (2^32 + 5) gives 5, and 4294967295
  // gives -1.
  s.SkipMapUntilLvl = static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(skip) & 0xffffffffu));
  s.ItemPurchaseX2 = config.GetBool(ConfigConsts::ITEM_PURCHASE_X2, start.ItemPurchaseX2);
  s.EnableAnalytics = config.GetBool(ConfigConsts::ANALYTICS_ENABLE, start.EnableAnalytics);
  s.MinimumTimeGamePlayToContinueFree =
      config.GetDouble(ConfigConsts::FREE_CONTINUE_USER_FAIL_AT_START_GAME, start.MinimumTimeGamePlayToContinueFree);
  return s;
}

RemoteSwitches RemoteSwitches::Current(const GameStateController& switches) {
  RemoteSwitches s;
  s.SkipMapUntilLvl = switches.SkipMapUntilLvl;
  s.ItemPurchaseX2 = switches.ItemPurchaseX2;
  s.EnableAnalytics = switches.EnableAnalytics;
  s.MinimumTimeGamePlayToContinueFree = switches.MinimumTimeGamePlayToContinueFree;
  return s;
}

void RemoteSwitches::Store(GameStateController& switches) const {
  switches.ItemPurchaseX2 = ItemPurchaseX2;
  switches.SkipMapUntilLvl = SkipMapUntilLvl;
  switches.EnableAnalytics = EnableAnalytics;
  switches.MinimumTimeGamePlayToContinueFree = MinimumTimeGamePlayToContinueFree;
}

}  // namespace bw
