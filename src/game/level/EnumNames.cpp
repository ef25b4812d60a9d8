#include "game/level/EnumNames.h"

#include "game/level/EnumTable.h"

namespace bw {
namespace {

template <class T, std::size_t N>
using Table = detail::EnumTable<T, N>;
using detail::HasValue;
using detail::NameIn;
using detail::ValueIn;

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
constexpr Table<GameState, 8> kGameStates{{{GameState::Start, "Start"},
                                           {GameState::Playing, "Playing"},
                                           {GameState::Won, "Won"},
                                           {GameState::Lose, "Lose"},
                                           {GameState::Pause, "Pause"},
                                           {GameState::Again, "Again"},
                                           {GameState::PreStart, "PreStart"},
                                           {GameState::PreWin, "PreWin"}}};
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
constexpr Table<BonusType, 8> kBonusTypes{{{BonusType::Paddle, "Paddle"},
                                           {BonusType::Ball, "Ball"},
                                           {BonusType::FireBall, "FireBall"},
                                           {BonusType::Bomb, "Bomb"},
                                           {BonusType::SilverScore, "SilverScore"},
                                           {BonusType::GoldScore, "GoldScore"},
                                           {BonusType::None, "None"},
                                           {BonusType::Moves, "Moves"}}};
constexpr Table<FailType, 2> kFailTypes{{{FailType::OutOfMoves, "OutOfMoves"}, {FailType::OutOfBalls, "OutOfBalls"}}};
constexpr Table<RewardType, 7> kRewardTypes{{{RewardType::Gold, "Gold"},
                                             {RewardType::Fireball, "Fireball"},
                                             {RewardType::Moves, "Moves"},
                                             {RewardType::Paddle, "Paddle"},
                                             {RewardType::Bomb, "Bomb"},
                                             {RewardType::Aim, "Aim"},
                                             {RewardType::Rocket, "Rocket"}}};

template <class T>
const auto& TableOf();
template <>
const auto& TableOf<BrickType>() {
  return kBrickTypes;
}
template <>
const auto& TableOf<GameState>() {
  return kGameStates;
}
template <>
const auto& TableOf<BoosterType>() {
  return kBoosterTypes;
}
template <>
const auto& TableOf<Booster>() {
  return kBoosters;
}
template <>
const auto& TableOf<BonusType>() {
  return kBonusTypes;
}
template <>
const auto& TableOf<FailType>() {
  return kFailTypes;
}
template <>
const auto& TableOf<RewardType>() {
  return kRewardTypes;
}

}  // namespace

std::string_view EnumName(BrickType v) { return NameIn(kBrickTypes, v); }
std::string_view EnumName(GameState v) { return NameIn(kGameStates, v); }
std::string_view EnumName(BoosterType v) { return NameIn(kBoosterTypes, v); }
std::string_view EnumName(Booster v) { return NameIn(kBoosters, v); }
std::string_view EnumName(BonusType v) { return NameIn(kBonusTypes, v); }
std::string_view EnumName(FailType v) { return NameIn(kFailTypes, v); }
std::string_view EnumName(RewardType v) { return NameIn(kRewardTypes, v); }

template <class T>
std::optional<T> EnumFromName(std::string_view name) {
  return ValueIn(TableOf<T>(), name);
}
template <class T>
bool IsEnumValue(int value) {
  return HasValue(TableOf<T>(), value);
}

template std::optional<BrickType> EnumFromName<BrickType>(std::string_view);
template std::optional<GameState> EnumFromName<GameState>(std::string_view);
template std::optional<BoosterType> EnumFromName<BoosterType>(std::string_view);
template std::optional<Booster> EnumFromName<Booster>(std::string_view);
template std::optional<BonusType> EnumFromName<BonusType>(std::string_view);
template std::optional<FailType> EnumFromName<FailType>(std::string_view);
template std::optional<RewardType> EnumFromName<RewardType>(std::string_view);
template bool IsEnumValue<BrickType>(int);
template bool IsEnumValue<GameState>(int);
template bool IsEnumValue<BoosterType>(int);
template bool IsEnumValue<Booster>(int);
template bool IsEnumValue<BonusType>(int);
template bool IsEnumValue<FailType>(int);
template bool IsEnumValue<RewardType>(int);

}  // namespace bw
