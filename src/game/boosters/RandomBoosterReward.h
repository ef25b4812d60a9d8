#pragma once
// The random booster given before a level for a rewarded video. The first one of a device is
// always a fireball; later ones are drawn by weight, avoiding kinds already switched on (the
// booster bar's choices) for as long as another kind can be drawn. The drawn kind is switched
// on for the next level; nothing is taken from the inventory.
//
// Key (plain store, int): "RandomBoosterFirstExperience" 1 once the first one was given.

#include <optional>
#include <vector>

#include "game/boosters/RandomBoosterChance.h"

namespace bw {

class IBoosterSystem;
class IKeyValueStore;
class Random;

namespace RandomBoosterReward {

inline constexpr const char* FirstExperienceKey = "RandomBoosterFirstExperience";
inline constexpr int MaxRedraws = 500;

// Switches the picked kind on and returns it; empty (with "Invalid random" logged) when the
// list cannot be drawn from.
std::optional<BoosterType> Pick(IKeyValueStore& store, IBoosterSystem& boosters, Random& random,
                                const std::vector<RandomBoosterChance>& chances);

}  // namespace RandomBoosterReward
}  // namespace bw
