#pragma once
// Member names of level play's enumerations, for JSON texts, saved keys and logs, beside the
// vocabulary's (VocabularyNames.h: boosters, bonuses, rewards). Unknown names and values are
// reported as "not found" (nullopt), never guessed.

#include <optional>
#include <string_view>

#include "game/level/GameEnums.h"
#include "game/vocabulary/VocabularyNames.h"

namespace bw {

std::string_view EnumName(BrickType v);
std::string_view EnumName(GameState v);
std::string_view EnumName(FailType v);

template <>
std::optional<BrickType> EnumFromName<BrickType>(std::string_view name);
template <>
std::optional<GameState> EnumFromName<GameState>(std::string_view name);
template <>
std::optional<FailType> EnumFromName<FailType>(std::string_view name);
template <>
bool IsEnumValue<BrickType>(int value);
template <>
bool IsEnumValue<GameState>(int value);
template <>
bool IsEnumValue<FailType>(int value);

}  // namespace bw
