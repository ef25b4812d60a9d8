#pragma once
// The economy service: a table from record type to the installer's current record.

#include <typeindex>
#include <unordered_map>

#include "engine/Container.h"
#include "game/economy/GameEconomyInstaller.h"
#include "game/economy/IGameEconomyService.h"

namespace bw {

class GameEconomyService final : public IGameEconomyService {
 public:
  using Dependencies = Deps<GameEconomyInstaller>;
  // Sets up from the installer at once, so records are there from the first frame.
  explicit GameEconomyService(GameEconomyInstaller& installer);

  void Setup(GameEconomyInstaller& installer) override;

 protected:
  IGameEconomy* Find(std::type_index type) override;

 private:
  std::unordered_map<std::type_index, IGameEconomy*> _economies;  // not owned: the installer's
};

}  // namespace bw
