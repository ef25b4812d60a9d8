/*
 * Keeps a table from a record's type to that record's address inside the installer; Setup fills it
 * and Find answers from it, with null for a type that has no entry. Since addresses are stored,
 * values written into those records later show through the same pointers.
 */
#include "game/economy/GameEconomyService.h"

namespace bw {

GameEconomyService::GameEconomyService(GameEconomyInstaller& installer) { Setup(installer); }

void GameEconomyService::Setup(GameEconomyInstaller& installer) {
  _economies.clear();
  // Each key must be the exact type of the record stored under it, since GetEconomy casts the
  // pointer back without a further check.
  _economies[typeid(GameEconomy)] = &installer.GameEconomy;
  _economies[typeid(DailyBonusEconomy)] = &installer.DailyBonusEconomy;
  _economies[typeid(BoostersEconomy)] = &installer.BoostersEconomy;
  _economies[typeid(AdsEconomy)] = &installer.AdsEconomy;
  _economies[typeid(TasksEconomy)] = &installer.TasksEconomy;
  _economies[typeid(BonusChancesEconomy)] = &installer.GameBonusEconomy;
  _economies[typeid(PaddleSetsEconomy)] = &installer.PaddleSetsEconomy;
  _economies[typeid(SpecialOfferEconomy)] = &installer.SpecialOfferEconomy;
}

IGameEconomy* GameEconomyService::Find(std::type_index type) {
  auto it = _economies.find(type);
  return it == _economies.end() ? nullptr : it->second;
}

}  // namespace bw
