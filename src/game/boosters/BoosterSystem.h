#pragma once
// The booster inventory in the plain key-value store. One instance for the whole run, bound
// in the project container as IBoosterSystem and as IPreLevelBoosters.

#include <unordered_map>

#include "engine/Container.h"
#include "game/boosters/IBoosterSystem.h"
#include "game/economy/IGameEconomyService.h"
#include "platform/IKeyValueStore.h"

namespace bw {

class BoosterSystem final : public IBoosterSystem {
 public:
  using Dependencies = Deps<IKeyValueStore, IGameEconomyService>;
  // Neither is owned; both must outlive the inventory. Prices are read from the economy at
  // every request, so a remote update takes effect at once.
  BoosterSystem(IKeyValueStore& store, IGameEconomyService& gameEconomyService);

  void AddReduceBooster(BoosterType boosterType, int amount) override;
  int GetBoosterAmount(BoosterType boosterType) override;
  int GetPriceBooster(BoosterType boosterType) override;
  int GetPurchaseAmount(BoosterType boosterType) override;
  void ActiveBooster(BoosterType boosterType, bool active) override;
  bool IsBoosterActive(BoosterType boosterType) override;
  bool BuyBooster(BoosterType boosterType, IGoldSystem& gold) override;
  BoosterPayment PayForUse(BoosterType boosterType, IGoldSystem& gold) override;

 private:
  IKeyValueStore& _store;
  IGameEconomyService& _gameEconomyService;
  std::unordered_map<BoosterType, bool> _boostersActives;
};

}  // namespace bw
