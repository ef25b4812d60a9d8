/*
 * Keeps one constant table of value and name pairs per enumeration and answers three questions
 * from it: the name of a value, the value of a name, and whether a number is a member. The
 * overloads and specialisations only choose the table, so both directions of the translation share
 * the same rows and cannot drift apart.
 */
#include "game/level/EnumNames.h"

#include "game/vocabulary/EnumTable.h"

namespace bw {
namespace {

template <class T, std::size_t N>
using Table = detail::EnumTable<T, N>;
using detail::HasValue;
using detail::NameIn;
using detail::ValueIn;

// The row count is written by hand: 31 rows for the 31 members of BrickType. A new member needs
// its row here and a higher count, or its name and number are not found.
constexpr Table<BrickType, 31> kBrickTypes{{
    {BrickType::BlueTiny, "BlueTiny"},
    {BrickType::GreenTiny, "GreenTiny"},
    {BrickType::YellowTiny, "YellowTiny"},
    {BrickType::RedTiny, "RedTiny"},
    {BrickType::GreyTiny, "GreyTiny"},
    {BrickType::PurpleTiny, "PurpleTiny"},
    {BrickType::Blue, "Blue"},
    {BrickType::Green, "Green"},
    {BrickType::Grey, "Grey"},
    {BrickType::Purple, "Purple"},
    {BrickType::Red, "Red"},
    {BrickType::Yellow, "Yellow"},
    {BrickType::Other, "Other"},
    {BrickType::Block, "Block"},
    {BrickType::Broken, "Broken"},
    {BrickType::Silver, "Silver"},
    {BrickType::Gold, "Gold"},
    {BrickType::Bomb, "Bomb"},
    {BrickType::BlueBlock, "BlueBlock"},
    {BrickType::GreenBlock, "GreenBlock"},
    {BrickType::YellowBlock, "YellowBlock"},
    {BrickType::RedBlock, "RedBlock"},
    {BrickType::GreyBlock, "GreyBlock"},
    {BrickType::PurpleBlock, "PurpleBlock"},
    {BrickType::SilverBlock, "SilverBlock"},
    {BrickType::BrokenBlock, "BrokenBlock"},
    {BrickType::GoldBlock, "GoldBlock"},
    {BrickType::HorizontalLaser, "HorizontalLaser"},
    {BrickType::VerticalLaser, "VerticalLaser"},
    {BrickType::TargetBlock, "TargetBlock"},
    {BrickType::Empty, "Empty"},
}};
// The names are the texts looked up by EnumFromName, so changing a spelling here stops texts
// written with the old one from being read.
constexpr Table<GameState, 8> kGameStates{{{GameState::Start, "Start"},
                                           {GameState::Playing, "Playing"},
                                           {GameState::Won, "Won"},
                                           {GameState::Lose, "Lose"},
                                           {GameState::Pause, "Pause"},
                                           {GameState::Again, "Again"},
                                           {GameState::PreStart, "PreStart"},
                                           {GameState::PreWin, "PreWin"}}};
constexpr Table<FailType, 2> kFailTypes{{{FailType::OutOfMoves, "OutOfMoves"}, {FailType::OutOfBalls, "OutOfBalls"}}};
}  // namespace

std::string_view EnumName(BrickType v) { return NameIn(kBrickTypes, v); }
std::string_view EnumName(GameState v) { return NameIn(kGameStates, v); }
std::string_view EnumName(FailType v) { return NameIn(kFailTypes, v); }

// The specialisations differ only in their return type, so callers must name the enumeration, as
// in EnumFromName<BrickType>("Gold").
template <>
std::optional<BrickType> EnumFromName<BrickType>(std::string_view name) {
  return ValueIn(kBrickTypes, name);
}
template <>
std::optional<GameState> EnumFromName<GameState>(std::string_view name) {
  return ValueIn(kGameStates, name);
}
template <>
std::optional<FailType> EnumFromName<FailType>(std::string_view name) {
  return ValueIn(kFailTypes, name);
}
// Looks the number up in the table because the brick codes have gaps, which a check of lowest and
// highest would let through: 7 lies between PurpleTiny = 6 and Blue = 10 but has no row.
template <>
bool IsEnumValue<BrickType>(int value) {
  return HasValue(kBrickTypes, value);
}
template <>
bool IsEnumValue<GameState>(int value) {
  return HasValue(kGameStates, value);
}
template <>
bool IsEnumValue<FailType>(int value) {
  return HasValue(kFailTypes, value);
}

}  // namespace bw
