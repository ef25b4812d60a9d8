#pragma once
// Member names of the game's vocabulary - the kinds of boosters, bonuses and rewards that level
// play and the economy records both speak of - for JSON texts, saved keys and logs. Unknown
// names and values are "not found" (nullopt, false), never guessed. Every other enumeration
// the game names (level play's, the economy's) adds its own specialisations of the two
// templates below next to its type.

#include <optional>
#include <string_view>

#include "game/vocabulary/BonusType.h"
#include "game/vocabulary/Booster.h"
#include "game/vocabulary/BoosterType.h"
#include "game/vocabulary/RewardType.h"

namespace bw {

// Parses a member name of T.
template <class T>
std::optional<T> EnumFromName(std::string_view name);

// Whether the number is a member of T (level files and stored ints are outside input).
template <class T>
bool IsEnumValue(int value);

std::string_view EnumName(BoosterType v);
std::string_view EnumName(Booster v);
std::string_view EnumName(BonusType v);
std::string_view EnumName(RewardType v);

template <>
std::optional<BoosterType> EnumFromName<BoosterType>(std::string_view name);
template <>
std::optional<Booster> EnumFromName<Booster>(std::string_view name);
template <>
std::optional<BonusType> EnumFromName<BonusType>(std::string_view name);
template <>
std::optional<RewardType> EnumFromName<RewardType>(std::string_view name);
template <>
bool IsEnumValue<BoosterType>(int value);
template <>
bool IsEnumValue<Booster>(int value);
template <>
bool IsEnumValue<BonusType>(int value);
template <>
bool IsEnumValue<RewardType>(int value);

}  // namespace bw
