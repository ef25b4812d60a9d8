#include "game/live/RemoteSwitches.h"

#include <cstdint>

#include "game/level/GameStateController.h"
#include "game/live/ConfigConsts.h"
#include "platform/http/RemoteConfigService.h"

namespace bw {

RemoteSwitches RemoteSwitches::Read(const RemoteConfigService& config) {
  const RemoteSwitches start;
  RemoteSwitches s;
  const std::int64_t skip = config.GetInt64(ConfigConsts::SKIP_MAP_UNTIL_LVL, start.SkipMapUntilLvl);
  s.SkipMapUntilLvl = static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(skip) & 0xffffffffu));
  s.ItemPurchaseX2 = config.GetBool(ConfigConsts::ITEM_PURCHASE_X2, start.ItemPurchaseX2);
  s.EnableAnalytics = config.GetBool(ConfigConsts::ANALYTICS_ENABLE, start.EnableAnalytics);
  s.MinimumTimeGamePlayToContinueFree =
      config.GetDouble(ConfigConsts::FREE_CONTINUE_USER_FAIL_AT_START_GAME, start.MinimumTimeGamePlayToContinueFree);
  return s;
}

RemoteSwitches RemoteSwitches::Current() {
  RemoteSwitches s;
  s.SkipMapUntilLvl = GameStateController::SkipMapUntilLvl;
  s.ItemPurchaseX2 = GameStateController::ItemPurchaseX2;
  s.EnableAnalytics = GameStateController::EnableAnalytics;
  s.MinimumTimeGamePlayToContinueFree = GameStateController::MinimumTimeGamePlayToContinueFree;
  return s;
}

void RemoteSwitches::Store() const {
  GameStateController::ItemPurchaseX2 = ItemPurchaseX2;
  GameStateController::SkipMapUntilLvl = SkipMapUntilLvl;
  GameStateController::EnableAnalytics = EnableAnalytics;
  GameStateController::MinimumTimeGamePlayToContinueFree = MinimumTimeGamePlayToContinueFree;
}

}  // namespace bw
