#pragma once
// Member names of the game's enumerations, for JSON texts, saved keys and logs.
// Unknown names and values are reported as "not found" (nullopt), never guessed.

#include <optional>
#include <string_view>

#include "game/level/GameEnums.h"

namespace bw {

std::string_view EnumName(BrickType v);
std::string_view EnumName(GameState v);
std::string_view EnumName(BoosterType v);
std::string_view EnumName(Booster v);
std::string_view EnumName(BonusType v);
std::string_view EnumName(FailType v);
std::string_view EnumName(RewardType v);

// Parses a member name; T is one of the enumerations above.
template <class T>
std::optional<T> EnumFromName(std::string_view name);

// Whether the number is a member of T (level files and stored ints are outside input).
template <class T>
bool IsEnumValue(int value);

}  // namespace bw
