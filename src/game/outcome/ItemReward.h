#pragma once
// One reward as the player sees it: the reward's picture and its amount. The chest popup and
// the daily bonus row hold one per reward kind and show one at a time.

#include <map>
#include <string>

#include "engine/Component.h"
#include "game/level/GameEnums.h"

namespace bw {

class Engine;
class GameObject;
class UiText;

class ItemReward final : public Component {
 public:
  // Writes the text into the amount ("1,500", "x2").
  void Setup(const std::string& amount);
  const std::string& AmountText() const;

  // The seven views (gold and the six boosters) under `parent`, each filling it: the picture
  // in the upper part, the amount below. Names are prefix + the kind's name; all start hidden.
  static std::map<RewardType, ItemReward*> CreateAll(Engine& engine, GameObject& parent, const std::string& prefix,
                                                     float amountSize);
  // The art of a reward kind.
  static std::string ArtOf(RewardType type);

  UiText* _amountText = nullptr;
};

}  // namespace bw
