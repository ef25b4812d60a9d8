#pragma once
// The kinds of popup the game opens (stored as 32-bit integers in the popup settings).

#include <cstdint>
#include <optional>
#include <string_view>

namespace bw {

enum class PopupType : std::int32_t {
  Settings = 0,
  LevelCompleted = 1,
  Lose = 2,
  Store = 3,
  Pause = 4,
  Goal = 5,
  LevelSelected = 6,
  DailyBonus = 7,
  BoostersPurchase = 8,
  InAppPurchase = 9,
  TryToContinue = 10,
  RateUs = 11,
  ChestReward = 12,
  NoVideo = 13,
  Tasks = 14,
  WelcomeBack = 15,
  PaddleStore = 16,
  SpecialOffer = 17,
};

std::string_view EnumName(PopupType v);  // "" for a value outside the enumeration
std::optional<PopupType> PopupTypeFromName(std::string_view name);

}  // namespace bw
