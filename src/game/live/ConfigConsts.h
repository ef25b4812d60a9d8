#pragma once
// The keys of the remote configuration document. The five record keys hold an economy
// record's JSON (as a text or a nested object); the four switch keys a number or a boolean.

namespace bw::ConfigConsts {

inline constexpr const char* GAME_ECONOMY = "gameEconomy";
inline constexpr const char* ADS_ECONOMY = "adsEconomy";
inline constexpr const char* BOOSTERS_ECONOMY = "boostersEconomy_1";
inline constexpr const char* PADDLES_SETS = "paddlesSets";
inline constexpr const char* SPECIAL_OFFERS = "specialOffers";
inline constexpr const char* SKIP_MAP_UNTIL_LVL = "SkipMapUntilLvl";
inline constexpr const char* ITEM_PURCHASE_X2 = "ItemPurchaseX2";
inline constexpr const char* ANALYTICS_ENABLE = "analyticsEnable";
inline constexpr const char* FREE_CONTINUE_USER_FAIL_AT_START_GAME = "continueWhileGamePlayBelowTime";

}  // namespace bw::ConfigConsts
