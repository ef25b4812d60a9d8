/*
 * Looks for the bonus drop tables in several places and returns a copy of the first one found. A
 * record from the service or the container is taken as it is, while the one loaded from resources
 * must hold at least one band. When none of them answers, DefaultBands unrolls a small constant
 * table into the same record type.
 */
#include "game/level/BonusChancesAdapter.h"

#include <string>
#include <vector>

#include "engine/Container.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/economy/GameEconomyInstaller.h"
#include "game/economy/IGameEconomyService.h"
#include "game/level/EnumNames.h"

namespace bw {

BonusChancesEconomy BonusChancesAdapter::Read(Container& container) {
  if (auto* service = container.TryResolve<IGameEconomyService>())
    if (const auto* economy = service->GetEconomy<BonusChancesEconomy>()) return *economy;
  if (const auto* economy = container.TryResolve<BonusChancesEconomy>()) return *economy;
  // Tools that run a level without the app's economy still play with the shipped tables.
  if (const auto* resources = container.TryResolve<Resources>()) {
    BonusChancesEconomy shipped = GameEconomyInstaller::Load(*resources).GameBonusEconomy;
    // Tables without bands do not count as found, so the search goes on to the built-in ones.
    if (!shipped.GameBonusChances.empty()) return shipped;
  }
  Log::Warning("Economy not found {}; bonus drops use the built-in bands", BonusChancesEconomy::TypeName);
  return DefaultBands();
}

BonusChancesEconomy BonusChancesAdapter::DefaultBands() {
  // Weights of None, Ball, FireBall, Paddle, Bomb, SilverScore, GoldScore, Moves; the help
  // weights favour what saves a level (balls, size, moves) over score.
  struct Row {
    int until;
    float chance, help;
    float weights[8];
    float helpWeights[8];
  };
  // Kinds and both weight arrays of a Row share one index, so a change of order here must be made
  // in every row too.
  static constexpr BonusType Kinds[8] = {BonusType::None,      BonusType::Ball, BonusType::FireBall,
                                         BonusType::Paddle,    BonusType::Bomb, BonusType::SilverScore,
                                         BonusType::GoldScore, BonusType::Moves};
  // Rows stay in ascending order of until, because BonusManager takes the first band that reaches
  // the level: level 30 skips the 10 row and gets the 50 row, with a chance of 10, or 18 as help.
  static constexpr Row Rows[] = {
      {10, 12.0f, 20.0f, {10, 15, 10, 15, 10, 20, 10, 10}, {0, 20, 15, 20, 0, 0, 0, 25}},
      {50, 10.0f, 18.0f, {20, 12, 8, 12, 8, 20, 10, 10}, {0, 18, 12, 18, 0, 0, 0, 22}},
      {500, 8.0f, 15.0f, {30, 10, 6, 10, 6, 20, 10, 8}, {0, 15, 10, 15, 0, 0, 0, 20}},
  };
  BonusChancesEconomy economy;
  for (const Row& row : Rows) {
    BonusChances band;
    band.UntilLevel = row.until;
    band.ChanceToCreateBonus = row.chance;
    band.CountFails = 3;
    band.ChanceToCreateBonusInHelp = row.help;
    for (int i = 0; i < 8; ++i) {
      BonusChanceData drop;
      drop.BonusType = Kinds[i];
      drop.Chance = row.weights[i];
      drop.HelpChance = row.helpWeights[i];
      drop.UsedForHelp = row.helpWeights[i] > 0.0f;
      // BonusManager drops a kind only if the band names an object for it; None creates nothing
      // and so gets no name.
      if (Kinds[i] != BonusType::None) drop.BonusObject = std::string(EnumName(Kinds[i]));
      band.BonusChanceDatas.push_back(drop);
    }
    economy.GameBonusChances.push_back(std::move(band));
  }
  return economy;
}

}  // namespace bw
