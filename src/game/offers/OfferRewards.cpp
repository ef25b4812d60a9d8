/*
 * Turns an offer's reward list into grants and into the texts that tell of them. Give writes
 * through the gold and booster systems and the key-value store it is handed; the text functions
 * read the same offer and change nothing, so they can run before or after the grant. Summary
 * leaves out amounts of zero or less, as Give does, while the two purchase texts print the amounts
 * as listed.
 */
#include "game/offers/OfferRewards.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "engine/Format.h"
#include "game/boosters/IBoosterSystem.h"
#include "game/economy/IGoldSystem.h"
#include "game/level/PaddlesSetsManager.h"
#include "game/outcome/ChestRewardPopup.h"

namespace bw::OfferRewards {

const char* BoosterLabel(RewardType type) {
  switch (type) {
    case RewardType::Gold:
      return "";
    case RewardType::Fireball:
      return "Fireball";
    case RewardType::Moves:
      return "Extra Moves";
    case RewardType::Paddle:
      return "XL Paddle";
    case RewardType::Bomb:
      return "Bomb";
    case RewardType::Aim:
      return "Aim";
    case RewardType::Rocket:
      return "Rocket";
  }
  return "";
}

void Give(const SpecialOfferData& offer, IGoldSystem& gold, IBoosterSystem& boosters, IKeyValueStore& store) {
  for (const RewardData& reward : offer.Rewards) {
    if (reward.Amount <= 0) continue;  // an offer never takes anything away
    if (reward.RewardType == RewardType::Gold) {
      // Adding in 64 bits keeps a nearly full wallet from overflowing: 2,147,483,000 gold plus
      // 1,000 is 2,147,484,000, which is then held at 2,147,483,647, the largest int.
      const long long sum = static_cast<long long>(gold.Gold().Value()) + reward.Amount;
      gold.SetGold(static_cast<int>(std::min<long long>(sum, std::numeric_limits<int>::max())));
    } else if (const std::optional<BoosterType> booster = BoosterOfReward(reward.RewardType)) {
      boosters.AddReduceBooster(*booster, reward.Amount);
    }
  }
  for (int id : offer.PaddlesSetsRewards) PaddlesSetsManager::GiveSet(store, id);
}

std::string GoldPurchasedText(const SpecialOfferData& offer) {
  std::string text = "+";
  for (const RewardData& reward : offer.Rewards)
    if (reward.RewardType == RewardType::Gold) text += std::to_string(reward.Amount) + "\n";
  return text;
}

std::string DescriptionPurchasedText(const SpecialOfferData& offer) {
  std::string text;
  for (const RewardData& reward : offer.Rewards)
    if (reward.RewardType != RewardType::Gold)
      text += fmt::format("\n{} x{}", BoosterLabel(reward.RewardType), reward.Amount);
  return text;
}

std::string Summary(const SpecialOfferData& offer, const std::vector<std::string>& paddleNames) {
  std::vector<std::string> parts;
  for (const RewardData& reward : offer.Rewards) {
    if (reward.Amount <= 0) continue;
    if (reward.RewardType == RewardType::Gold)
      parts.push_back(fmt::format("+{} gold", FormatN0(reward.Amount)));
    else
      parts.push_back(fmt::format("{} {}", FormatN0(reward.Amount), BoosterLabel(reward.RewardType)));
  }
  // The caller supplies the names, since the offer itself holds only the sets' ids.
  for (const std::string& name : paddleNames) parts.push_back("the " + name + " paddle set");
  if (parts.empty()) return "Thank you for your purchase!";
  std::string text = parts.front();
  // The last part is joined with " and ", the ones before it with a comma: three parts a, b, c
  // become "a, b and c", and a single part skips the loop.
  for (std::size_t i = 1; i < parts.size(); ++i) text += (i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return text;
}

}  // namespace bw::OfferRewards
