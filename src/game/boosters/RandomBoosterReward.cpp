#include "game/boosters/RandomBoosterReward.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "game/boosters/IBoosterSystem.h"
#include "game/level/EnumNames.h"
#include "game/level/WeightedChanceGenerator.h"
#include "platform/IKeyValueStore.h"

namespace bw::RandomBoosterReward {

std::optional<BoosterType> Pick(IKeyValueStore& store, IBoosterSystem& boosters, Random& random,
                                const std::vector<RandomBoosterChance>& chances) {
  if (store.GetInt(FirstExperienceKey) == 0) {
    store.SetInt(FirstExperienceKey, 1);
    // The first gift is a fireball. When the bar already switched one on, a second would
    // change nothing and the video would have paid for nothing: draw another kind instead.
    if (!boosters.IsBoosterActive(BoosterType::Fireball)) {
      boosters.ActiveBooster(BoosterType::Fireball, true);
      Log::Info("random booster {}", EnumName(BoosterType::Fireball));
      return BoosterType::Fireball;
    }
  }

  WeightedChanceGenerator<BoosterType> generator(chances.size());
  for (const RandomBoosterChance& c : chances) generator.AddChance({c.Chance, c.BoosterType});
  std::optional<BoosterType> drawn = generator.GenerateWeightedResult(random);
  if (!drawn) return std::nullopt;  // the generator has logged "Invalid random"
  for (int i = 0; i < MaxRedraws && boosters.IsBoosterActive(*drawn); ++i) {
    if (auto again = generator.GenerateWeightedResult(random)) drawn = again;
  }
  boosters.ActiveBooster(*drawn, true);
  Log::Info("random booster {}", EnumName(*drawn));
  return drawn;
}

}  // namespace bw::RandomBoosterReward
