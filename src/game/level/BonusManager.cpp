/*
 * Decides whether a broken brick drops something, and creates it. InitGenerator has to run first,
 * since it sets the band, the chance and the weights that DrawBonus works with; before that a draw
 * yields nothing. TryGenerateBonus turns the drawn kind into a falling object through
 * BonusFactory, or hands the two ball kinds to GenerateBall. The level's rules are looked up in
 * the container at each call rather than stored.
 */
#include "game/level/BonusManager.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "game/level/BallFactory.h"
#include "game/level/BallScript.h"
#include "game/level/BonusFactory.h"
#include "game/level/EnumNames.h"
#include "game/level/GameManager.h"
#include "game/level/PaddlesSetsManager.h"

namespace bw {

BonusManager::BonusManager(Engine& engine, Container& container, BonusChancesEconomy economy, Random* random)
    : _engine(engine), _diContainer(container), _gameEconomy(std::move(economy)), _random(random) {}

Random& BonusManager::Rng() { return _random ? *_random : _engine.Rand(); }

void BonusManager::InitGenerator(int level, int countFailed) {
  const std::vector<BonusChances>& bands = _gameEconomy.GameBonusChances;
  if (bands.empty()) {
    Log::Error("BonusManager: no bonus bands; nothing drops");
    return;
  }
  // The first band that reaches the level (inclusive), else the last.
  _bonusChances = &bands.back();
  for (const BonusChances& band : bands)
    if (band.UntilLevel >= level) {
      _bonusChances = &band;
      break;
    }
  const BonusChances& band = *_bonusChances;
  // With CountFails at 3, help starts at the third fail.
  const bool help = countFailed >= band.CountFails;
  _chanceToBonus = help ? band.ChanceToCreateBonusInHelp : band.ChanceToCreateBonus;
  for (const BonusChanceData& drop : band.BonusChanceDatas) {
    // A help weight of 0 falls back to the normal weight: in the first built-in band Bomb keeps
    // its 10 during help, while Ball goes from 15 to 20.
    const float weight = help && drop.HelpChance > 0.0f ? drop.HelpChance : drop.Chance;
    // Entries are added to those the generator already holds, so a second call would mix the
    // weights of two bands.
    _generator.AddChance(WeightedChance<BonusType>(weight, drop.BonusType));
    if (!drop.BonusObject.empty()) _bonusTemplatesDic[drop.BonusType] = drop.BonusObject;
  }
}

std::optional<BonusType> BonusManager::DrawBonus() {
  const int r = Rng().Range(0, 100);
  // With a chance of 12, the values 0 to 12 pass, which is 13 out of 100.
  if (_chanceToBonus < static_cast<float>(r)) return std::nullopt;
  if (_generator.Count() == 0) {
    Log::Error("Invalid random");
    return std::nullopt;
  }
  return _generator.GenerateWeightedResult(Rng());
}

GameManager* BonusManager::Rules() const { return _diContainer.TryResolve<GameManager>(); }

void BonusManager::TryGenerateBonus(Vec2 worldPosition) {
  const GameManager* gm = Rules();
  // Checked before the draw, so a brick broken outside play uses up no random numbers.
  if (!gm || gm->CurrentGameState.Value() != GameState::Playing) return;
  const std::optional<BonusType> kind = DrawBonus();
  if (!kind || *kind == BonusType::None) return;
  if (!_bonusTemplatesDic.contains(*kind)) {
    Log::Info("Bonus not exist!!!");
    return;
  }
  if (*kind == BonusType::Ball || *kind == BonusType::FireBall) {
    GenerateBall(*kind, worldPosition);
    return;
  }
  BonusFactory::CreateBonus(_engine, *kind, worldPosition, &gm->CurrentGameState);
}

void BonusManager::PrintGenerateBonus() {
  const std::optional<BonusType> kind = DrawBonus();
  if (kind && *kind != BonusType::None) Log::Info("Bonus {}", EnumName(*kind));
}

void BonusManager::GenerateBall(BonusType type, Vec2 pos) {
  GameManager* gm = Rules();
  if (!gm) return;
  // With no current ball, one search is made; if there is still none, neither an extra ball nor a
  // pickup is created.
  if (!gm->CurrentBall()) gm->CheckBallExistOrFind();
  if (!gm->CurrentBall()) return;
  if (type == BonusType::Ball) {
    ++gm->CountBalls;
    const PaddlesSetsManager* sets = _diContainer.TryResolve<PaddlesSetsManager>();
    // Paddle set 0 stands in when the container has no sets manager.
    const int set = sets ? sets->CurrentPaddleId : 0;
    GameObject& ball = BallFactory::CreateBall(_engine, _diContainer, set, pos);
    if (auto* script = ball.GetComponent<BallScript>()) {
      script->MoveFireBehindBall();
      script->StartBall(Vec2{0.0f, 1.0f});
      script->StartRandom();
      // A ball born during fire mode joins it, so it matches the others in play.
      if (gm->IsFireball) script->SetFireBall(true);
    }
  } else if (!gm->IsFireball) {
    BonusFactory::CreateBonus(_engine, BonusType::FireBall, pos, &gm->CurrentGameState);
  }
}

}  // namespace bw
