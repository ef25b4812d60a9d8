#pragma once
// What an offer gives and how that reads. Rewards are given in list order - gold to the wallet,
// each booster kind to the inventory - then the paddle sets, each unlocked and chosen, so the
// last one listed is the set in use.
//
// Keys written (plain store, int): "Gold" (through the wallet), the booster counts (through the
// inventory), "Paddle" + set id (1) and "PaddleSet" (through PaddlesSetsManager::GiveSet).

#include <optional>
#include <string>
#include <vector>

#include "game/economy/SpecialOfferData.h"
#include "game/level/GameEnums.h"

namespace bw {

class IBoosterSystem;
class IGoldSystem;
class IKeyValueStore;

namespace OfferRewards {

// "Fireball", "Extra Moves", "XL Paddle", "Bomb", "Aim", "Rocket"; "" for gold.
const char* BoosterLabel(RewardType type);

void Give(const SpecialOfferData& offer, IGoldSystem& gold, IBoosterSystem& boosters, IKeyValueStore& store);

// The purchase's two success texts: "+" then each gold reward's amount and a line break
// ("+500\n"), and for each booster reward a line break, its label, " x" and its amount
// ("\nBomb x3").
std::string GoldPurchasedText(const SpecialOfferData& offer);
std::string DescriptionPurchasedText(const SpecialOfferData& offer);
// One line for a notice: "+1,000 gold, 3 Fireball, 3 Aim and the Royal paddle set".
std::string Summary(const SpecialOfferData& offer, const std::vector<std::string>& paddleNames);

}  // namespace OfferRewards
}  // namespace bw
