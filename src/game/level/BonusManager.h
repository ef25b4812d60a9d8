#pragma once
// Drops bonuses from broken bricks. At level start the band of the level is chosen and the
// weighted draw of the drop kinds filled (help values for players who keep failing the
// level); at every break a drop may happen: a falling bonus that the paddle catches, or an
// extra ball. One per level scene.
//
//   auto bonuses = std::make_unique<BonusManager>(engine, sceneContainer, BonusChancesAdapter::Read(sceneContainer));
//
// Logs "Bonus not exist!!!" for a drawn kind the band has no object for.

#include <map>
#include <optional>
#include <string>

#include "engine/Math.h"
#include "game/economy/BonusChancesEconomy.h"
#include "game/level/GameEnums.h"
#include "game/level/IBonusManager.h"
#include "game/level/WeightedChanceGenerator.h"

namespace bw {

class Container;
class GameManager;
class Engine;
class Random;

class BonusManager final : public IBonusManager {
 public:
  // engine and container (which creates the extra balls) must outlive the manager; economy:
  // the drop tables, kept for the level. random: the draws' source; null = the engine's.
  BonusManager(Engine& engine, Container& container, BonusChancesEconomy economy, Random* random = nullptr);

  // Chooses the band (the first whose UntilLevel >= level, else the last) and fills the draw:
  // help values once countFailed reaches the band's CountFails. Once per level.
  void InitGenerator(int level, int countFailed) override;
  // Only while the level is Playing: r in [0, 100) drops when r <= the drop chance (so a
  // chance of 0 still drops 1 % of the time); then the kind is drawn. Ball: one more ball
  // leaves the brick upward. FireBall: a falling fire-ball pickup, only while fire mode is
  // off. The rest fall from the brick (BonusFactory).
  void TryGenerateBonus(Vec2 worldPosition) override;
  // Draws like TryGenerateBonus and only logs "Bonus " + the kind's name when a drop happens.
  void PrintGenerateBonus();

  // The kind a drop would be, without creating anything; empty when no drop happens. Draws
  // from the random source like a real drop.
  std::optional<BonusType> DrawBonus();

  float ChanceToBonus() const { return _chanceToBonus; }  // percent
  const WeightedChanceGenerator<BonusType>& Generator() const { return _generator; }
  const BonusChances* CurrentBand() const { return _bonusChances; }  // null before InitGenerator

 private:
  GameManager* Rules() const;  // the level's rules, from the scene container (made after this manager)
  Random& Rng();
  void GenerateBall(BonusType type, Vec2 pos);

  Engine& _engine;
  Container& _diContainer;
  BonusChancesEconomy _gameEconomy;
  Random* _random = nullptr;  // not owned; null = the engine's
  WeightedChanceGenerator<BonusType> _generator;
  std::map<BonusType, std::string> _bonusTemplatesDic;  // kind -> the band's object name
  const BonusChances* _bonusChances = nullptr;          // into _gameEconomy; null before InitGenerator
  float _chanceToBonus = 0.0f;
};

}  // namespace bw
