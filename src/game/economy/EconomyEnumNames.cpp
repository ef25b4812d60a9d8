/*
 * Holds one constant table per economy enumeration and answers three questions from it: the name
 * of a value, the value of a name, and whether a plain number is a member. The public functions
 * are thin wrappers that pick the table for their type and leave the search to the shared helpers
 * in detail. Because all three directions read the same rows, a new member needs one new row and
 * no change to the functions. The JSON reader and writer in EconomyJson.cpp reach these tables
 * through the same functions.
 */
#include "game/economy/EconomyEnumNames.h"

#include "game/vocabulary/EnumTable.h"

namespace bw {
namespace {

// The row count is part of the table's type, so adding a member means raising the number in the
// declaration as well.
template <class T, std::size_t N>
using Table = detail::EnumTable<T, N>;
using detail::HasValue;
using detail::NameIn;
using detail::ValueIn;

// The strings are the names JSON texts carry, so changing one makes the reader refuse texts that
// still use the old spelling. An enumerator without a row counts as unknown in all three lookups,
// even though it compiles.
constexpr Table<TaskType, 22> kTaskTypes{{
    {TaskType::BlueBrick, "BlueBrick"},
    {TaskType::RedBrick, "RedBrick"},
    {TaskType::YellowBrick, "YellowBrick"},
    {TaskType::PurpleBrick, "PurpleBrick"},
    {TaskType::GreenBrick, "GreenBrick"},
    {TaskType::BrokenBrick, "BrokenBrick"},
    {TaskType::SilverBrick, "SilverBrick"},
    {TaskType::GoldBrick, "GoldBrick"},
    {TaskType::ReachScore, "ReachScore"},
    {TaskType::CollectStars, "CollectStars"},
    {TaskType::ReachLevel, "ReachLevel"},
    {TaskType::WatchFreeGold, "WatchFreeGold"},
    {TaskType::UseFireball, "UseFireball"},
    {TaskType::UseExtraPaddle, "UseExtraPaddle"},
    {TaskType::UseExtraMoves, "UseExtraMoves"},
    {TaskType::UseBoosters, "UseBoosters"},
    {TaskType::LootPaddle, "LootPaddle"},
    {TaskType::LootFireball, "LootFireball"},
    {TaskType::LootBombs, "LootBombs"},
    {TaskType::LootExtraGoldScore, "LootExtraGoldScore"},
    {TaskType::LootExtraSilverScore, "LootExtraSilverScore"},
    {TaskType::CollectDailyBonus, "CollectDailyBonus"},
}};
constexpr Table<TaskNumberType, 5> kTaskNumberTypes{{{TaskNumberType::Task1, "Task1"},
                                                     {TaskNumberType::Task2, "Task2"},
                                                     {TaskNumberType::Task3, "Task3"},
                                                     {TaskNumberType::Task4, "Task4"},
                                                     {TaskNumberType::Task5, "Task5"}}};
constexpr Table<PaddleSetUnlockType, 5> kUnlockTypes{{{PaddleSetUnlockType::Free, "Free"},
                                                      {PaddleSetUnlockType::Level, "Level"},
                                                      {PaddleSetUnlockType::RewardedVideo, "RewardedVideo"},
                                                      {PaddleSetUnlockType::Gold, "Gold"},
                                                      {PaddleSetUnlockType::Purchase, "Purchase"}}};
constexpr Table<SpecialOfferButtonType, 3> kButtonTypes{{{SpecialOfferButtonType::BuyNow, "BuyNow"},
                                                         {SpecialOfferButtonType::Buy, "Buy"},
                                                         {SpecialOfferButtonType::Cost, "Cost"}}};
// These names are lower case, unlike those of the other tables, and texts have to spell them
// exactly as they stand here.
constexpr Table<InAppPurchaseType, 14> kPurchaseTypes{{
    {InAppPurchaseType::item1, "item1"},
    {InAppPurchaseType::item2, "item2"},
    {InAppPurchaseType::item3, "item3"},
    {InAppPurchaseType::item4, "item4"},
    {InAppPurchaseType::item5, "item5"},
    {InAppPurchaseType::item6, "item6"},
    {InAppPurchaseType::bundle1, "bundle1"},
    {InAppPurchaseType::bundle2, "bundle2"},
    {InAppPurchaseType::bundle3, "bundle3"},
    {InAppPurchaseType::bundle4, "bundle4"},
    {InAppPurchaseType::offer1, "offer1"},
    {InAppPurchaseType::offer2, "offer2"},
    {InAppPurchaseType::offer3, "offer3"},
    {InAppPurchaseType::offer4, "offer4"},
}};

}  // namespace

// The argument's type selects the overload and with it the table. The JSON writer takes an empty
// name to mean that the value is not a member, and writes the number in its place.
std::string_view EnumName(TaskType v) { return NameIn(kTaskTypes, v); }
std::string_view EnumName(TaskNumberType v) { return NameIn(kTaskNumberTypes, v); }
std::string_view EnumName(PaddleSetUnlockType v) { return NameIn(kUnlockTypes, v); }
std::string_view EnumName(SpecialOfferButtonType v) { return NameIn(kButtonTypes, v); }
std::string_view EnumName(InAppPurchaseType v) { return NameIn(kPurchaseTypes, v); }

// A name alone does not tell which enumeration is meant, so the caller states the type and each
// enumeration has its own specialisation. An empty optional reports an unknown name, which the
// JSON reader turns into an error line.
template <>
std::optional<TaskType> EnumFromName<TaskType>(std::string_view n) {
  return ValueIn(kTaskTypes, n);
}
template <>
std::optional<TaskNumberType> EnumFromName<TaskNumberType>(std::string_view n) {
  return ValueIn(kTaskNumberTypes, n);
}
template <>
std::optional<PaddleSetUnlockType> EnumFromName<PaddleSetUnlockType>(std::string_view n) {
  return ValueIn(kUnlockTypes, n);
}
template <>
std::optional<SpecialOfferButtonType> EnumFromName<SpecialOfferButtonType>(std::string_view n) {
  return ValueIn(kButtonTypes, n);
}
template <>
std::optional<InAppPurchaseType> EnumFromName<InAppPurchaseType>(std::string_view n) {
  return ValueIn(kPurchaseTypes, n);
}
// Takes a plain int so that a number from a text can be tested before it is cast to the
// enumeration. The JSON reader relies on this test to keep values without a row out of the
// records.
template <>
bool IsEnumValue<TaskType>(int v) {
  return HasValue(kTaskTypes, v);
}
template <>
bool IsEnumValue<TaskNumberType>(int v) {
  return HasValue(kTaskNumberTypes, v);
}
template <>
bool IsEnumValue<PaddleSetUnlockType>(int v) {
  return HasValue(kUnlockTypes, v);
}
template <>
bool IsEnumValue<SpecialOfferButtonType>(int v) {
  return HasValue(kButtonTypes, v);
}
template <>
bool IsEnumValue<InAppPurchaseType>(int v) {
  return HasValue(kPurchaseTypes, v);
}

}  // namespace bw
