/*
 * Prepares a level scene's container: signals are declared first, then the bonus manager, the
 * effects and the ball collision handler are bound. The scene must already provide a SignalBus.
 * Two helpers beside it try out bonus drops and write to the log.
 */
#include "game/level/GameInstaller.h"

#include <memory>

#include "engine/Container.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SignalBus.h"
#include "game/level/BonusChancesAdapter.h"
#include "game/level/BonusManager.h"
#include "game/level/GameFxController.h"
#include "game/level/HandleBallCollider.h"
#include "game/level/IBonusManager.h"
#include "game/level/LevelSignals.h"
#include "game/level/LevelsManager.h"

namespace bw {

void GameInstaller::Install(Engine& engine, Container& sceneServices) {
  SignalBus& bus = sceneServices.Resolve<SignalBus>();
  bus.DeclareSignal<LevelStartSignal>();
  bus.DeclareSignal<LevelCompleteSignal>();
  bus.DeclareSignal<LevelFailSignal>();
  bus.DeclareSignal<BonusCaughtSignal>();

  // The drops of the economy, unless the project brings its own (a test recording them).
  if (!sceneServices.HasBinding<IBonusManager>())
    sceneServices.BindInstance<IBonusManager, BonusManager>(
        std::make_unique<BonusManager>(engine, sceneServices, BonusChancesAdapter::Read(sceneServices)));
  GameFxController::Create(engine, sceneServices);  // binds itself
  sceneServices.BindSingle<HandleBallCollider>();
}

// Works only when the bound manager is a BonusManager; with another implementation, or none, it
// logs the error and generates nothing.
void GameInstaller::TestBonus(Container& sceneServices, int numberOfBonuses) {
  auto* manager = dynamic_cast<BonusManager*>(sceneServices.TryResolve<IBonusManager>());
  if (!manager) {
    Log::Error("Bonus not exist!!!");
    return;
  }
  for (int i = 0; i < numberOfBonuses; ++i) manager->PrintGenerateBonus();
}

// Each run tries the chances in table order and stops at the first hit, so it logs one name at
// most and the result never exceeds runTime. Order matters: "Ball" is drawn only after the six
// before it have missed. A run uses one to seven random numbers.
int GameInstaller::TestOldBonus(Random& random, int runTime) {
  struct Chance {
    int OneIn;
    const char* Name;
  };
  static constexpr Chance Chances[] = {{75, "Fireball"},     {60, "Bomb"},       {30, "Paddle"}, {60, "Moves"},
                                       {12, "Silver Score"}, {18, "Gold Score"}, {9, "Ball"}};
  int logged = 0;
  for (int i = 0; i < runTime; ++i) {
    for (const Chance& c : Chances) {
      if (random.Range(0, c.OneIn) != 0) continue;
      Log::Info("{}", c.Name);
      ++logged;
      break;
    }
  }
  return logged;
}

}  // namespace bw
