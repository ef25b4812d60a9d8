/*
 * Declares the lookups between names, numbers and members for five economy enumerations, as plain
 * overloads where the argument fixes the type and as template specialisations where the caller has
 * to state it.
 */
#pragma once
// Member names of the economy enumerations, next to the vocabulary's (VocabularyNames.h), for
// JSON texts and logs. Unknown names and values are "not found", never guessed.

#include <optional>
#include <string_view>

#include "game/economy/InAppPurchaseType.h"
#include "game/economy/PaddleSetUnlockType.h"
#include "game/economy/SpecialOfferButtonType.h"
#include "game/economy/TaskNumberType.h"
#include "game/economy/TaskType.h"
#include "game/vocabulary/VocabularyNames.h"

namespace bw {

// Gives the text the JSON writer stores; an empty result makes it store the number instead.
std::string_view EnumName(TaskType v);
std::string_view EnumName(TaskNumberType v);
std::string_view EnumName(PaddleSetUnlockType v);
std::string_view EnumName(SpecialOfferButtonType v);
std::string_view EnumName(InAppPurchaseType v);

// The specialisations are declared here so that code including this header uses them and does not
// instantiate the general template.
template <>
std::optional<TaskType> EnumFromName<TaskType>(std::string_view name);
template <>
std::optional<TaskNumberType> EnumFromName<TaskNumberType>(std::string_view name);
template <>
std::optional<PaddleSetUnlockType> EnumFromName<PaddleSetUnlockType>(std::string_view name);
template <>
std::optional<SpecialOfferButtonType> EnumFromName<SpecialOfferButtonType>(std::string_view name);
template <>
std::optional<InAppPurchaseType> EnumFromName<InAppPurchaseType>(std::string_view name);
// Meant to be asked before casting a number to the enumeration.
template <>
bool IsEnumValue<TaskType>(int value);
template <>
bool IsEnumValue<TaskNumberType>(int value);
template <>
bool IsEnumValue<PaddleSetUnlockType>(int value);
template <>
bool IsEnumValue<SpecialOfferButtonType>(int value);
template <>
bool IsEnumValue<InAppPurchaseType>(int value);

}  // namespace bw
