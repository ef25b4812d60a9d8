/*
 * Answers look-ups between the members of four enumerations, their names and their numbers. Each
 * enumeration has one constant table, and EnumName, EnumFromName and IsEnumValue all scan it
 * through the helpers of EnumTable.h. A member left out of its table is therefore unknown to all
 * three, so a new member needs a row here as well.
 */
#include "game/vocabulary/VocabularyNames.h"

#include "game/vocabulary/EnumTable.h"

namespace bw {
namespace {

template <class T, std::size_t N>
using Table = detail::EnumTable<T, N>;
using detail::HasValue;
using detail::NameIn;
using detail::ValueIn;

// The size is written by hand: too many rows do not compile, but too few leave a last row with
// value 0 and an empty name. Saved counts are keyed by these names, so a changed spelling would no
// longer match them.
constexpr Table<BoosterType, 9> kBoosterTypes{{{BoosterType::Fireball, "Fireball"},
                                               {BoosterType::Paddle, "Paddle"},
                                               {BoosterType::Moves, "Moves"},
                                               {BoosterType::Bomb, "Bomb"},
                                               {BoosterType::Aim, "Aim"},
                                               {BoosterType::Rocket, "Rocket"},
                                               {BoosterType::IronShield, "IronShield"},
                                               {BoosterType::MultiBalls, "MultiBalls"},
                                               {BoosterType::GhostBall, "GhostBall"}}};
constexpr Table<Booster, 3> kBoosters{
    {{Booster::Fireball, "Fireball"}, {Booster::Paddle, "Paddle"}, {Booster::Moves, "Moves"}}};
// FireBall has a capital B here, unlike the Fireball of the other tables. Names are compared
// exactly, so EnumFromName<BonusType>("Fireball") finds nothing.
constexpr Table<BonusType, 8> kBonusTypes{{{BonusType::Paddle, "Paddle"},
                                           {BonusType::Ball, "Ball"},
                                           {BonusType::FireBall, "FireBall"},
                                           {BonusType::Bomb, "Bomb"},
                                           {BonusType::SilverScore, "SilverScore"},
                                           {BonusType::GoldScore, "GoldScore"},
                                           {BonusType::None, "None"},
                                           {BonusType::Moves, "Moves"}}};
// Numbers do not carry over to BoosterType: 3 is Paddle here and Bomb there. Names do, except
// Gold, which no booster has.
constexpr Table<RewardType, 7> kRewardTypes{{{RewardType::Gold, "Gold"},
                                             {RewardType::Fireball, "Fireball"},
                                             {RewardType::Moves, "Moves"},
                                             {RewardType::Paddle, "Paddle"},
                                             {RewardType::Bomb, "Bomb"},
                                             {RewardType::Aim, "Aim"},
                                             {RewardType::Rocket, "Rocket"}}};

}  // namespace

// A value outside the table gives an empty view. The names are literals, so the views stay valid
// for the whole run.
std::string_view EnumName(BoosterType v) { return NameIn(kBoosterTypes, v); }
std::string_view EnumName(Booster v) { return NameIn(kBoosters, v); }
std::string_view EnumName(BonusType v) { return NameIn(kBonusTypes, v); }
std::string_view EnumName(RewardType v) { return NameIn(kRewardTypes, v); }

template <>
std::optional<BoosterType> EnumFromName<BoosterType>(std::string_view name) {
  return ValueIn(kBoosterTypes, name);
}
template <>
std::optional<Booster> EnumFromName<Booster>(std::string_view name) {
  return ValueIn(kBoosters, name);
}
template <>
std::optional<BonusType> EnumFromName<BonusType>(std::string_view name) {
  return ValueIn(kBonusTypes, name);
}
template <>
std::optional<RewardType> EnumFromName<RewardType>(std::string_view name) {
  return ValueIn(kRewardTypes, name);
}
// Takes a plain int so that a number can be checked before it is cast: 0 to 8 pass here, -1 and 9
// do not.
template <>
bool IsEnumValue<BoosterType>(int value) {
  return HasValue(kBoosterTypes, value);
}
template <>
bool IsEnumValue<Booster>(int value) {
  return HasValue(kBoosters, value);
}
template <>
bool IsEnumValue<BonusType>(int value) {
  return HasValue(kBonusTypes, value);
}
// Ask about the type being cast to: 7 fails here but is a member of BoosterType and BonusType.
template <>
bool IsEnumValue<RewardType>(int value) {
  return HasValue(kRewardTypes, value);
}

}  // namespace bw
