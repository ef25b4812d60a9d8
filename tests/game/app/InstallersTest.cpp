// Composition: the project-wide services and signals every scene falls back to, and the
// level scene's own services installed in its child container.

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/SignalBus.h"
#include "game/app/GameApp.h"
#include "game/boosters/IBoosterSystem.h"
#include "game/economy/GameEconomy.h"
#include "game/economy/IGameEconomyService.h"
#include "game/economy/IGoldSystem.h"
#include "game/level/GameFxController.h"
#include "game/level/GameInstaller.h"
#include "game/level/HandleBallCollider.h"
#include "game/level/IBonusManager.h"
#include "game/level/IPreLevelBoosters.h"
#include "game/level/LevelSignals.h"
#include "game/level/LevelsManager.h"
#include "game/meta/MetaSignals.h"
#include "platform/StoreTestFolder.h"

namespace bw {
namespace {

// Builds the game on a temporary save folder and checks which container answers for a service. The
// first test resolves project services through the current scene's container; the second installs
// the level's services into that container and checks that the project's does not gain them. Both
// fire signals on the bus and count what a subscriber receives. Each test declares its folder
// before the app, so the app is destroyed while the folder still exists.
std::unique_ptr<GameApp> MakeApp(const std::filesystem::path& save) {
  GameAppOptions o;
  o.SaveDir = save;
  o.StartScene = "gallery";
  o.Online = true;
  return std::make_unique<GameApp>(std::move(o));
}

TEST(InstallersTest, ProjectServicesAndSignalsReachEveryScene) {
  storetest::StoreTestFolder folder;
  auto app = MakeApp(folder.Path());
  EXPECT_FALSE(app->Display().VSync);
  Container& scene = app->GetEngine().CurrentScene().Services();
  ASSERT_NE(scene.TryResolve<IGameEconomyService>(), nullptr);
  const GameEconomy* economy = scene.Resolve<IGameEconomyService>().GetEconomy<GameEconomy>();
  // Stops the test here on null, since the next line reads through the pointer.
  ASSERT_NE(economy, nullptr);
  EXPECT_EQ(economy->GoldStart, 300);
  ASSERT_NE(scene.TryResolve<IGoldSystem>(), nullptr);
  ASSERT_NE(scene.TryResolve<IBoosterSystem>(), nullptr);
  // one inventory under both names: what the level applies is what the player switched on
  scene.Resolve<IBoosterSystem>().ActiveBooster(BoosterType::Aim, true);
  EXPECT_TRUE(scene.Resolve<IPreLevelBoosters>().IsBoosterActive(BoosterType::Aim));

  SignalBus& bus = scene.Resolve<SignalBus>();
  EXPECT_TRUE(bus.IsDeclared<LevelCompleteSignal>());
  EXPECT_TRUE(bus.IsDeclared<LevelStartSignal>());
  EXPECT_TRUE(bus.IsDeclared<LevelFailSignal>());
  EXPECT_TRUE(bus.IsDeclared<WatchFreeGoldSignal>());
  EXPECT_TRUE(bus.IsDeclared<CollectedDailyBonusSignal>());
  int days = 0;
  auto sub = bus.Subscribe<CollectedDailyBonusSignal>([&](const CollectedDailyBonusSignal& s) { days += s.Day; });
  bus.Fire(CollectedDailyBonusSignal{3});
  // No frame runs between firing and this check, so the handler must have run inside Fire. The sum
  // also shows a single delivery: a second one would give 6.
  EXPECT_EQ(days, 3);
}

TEST(InstallersTest, LevelServicesLiveInTheSceneAndKeepTheProjectSignals) {
  storetest::StoreTestFolder folder;
  auto app = MakeApp(folder.Path());
  Engine& engine = app->GetEngine();
  // Taken from the project container and subscribed to before the install below, so the count at
  // the end can show whether installing disturbed an existing subscriber.
  SignalBus& bus = engine.ProjectContainer().Resolve<SignalBus>();
  int started = 0;
  auto sub = bus.Subscribe<LevelStartSignal>([&](const LevelStartSignal&) { ++started; });

  Container& scene = engine.CurrentScene().Services();
  GameInstaller::Install(engine, scene);
  auto& board = engine.CreateObject("Board").AddInjectedComponent<LevelsManager>(scene, scene);
  // Bound before HandleBallCollider is resolved below, so that the handler can find this board.
  scene.BindInstance<LevelsManager>(board);  // the collision handler works on the scene's board
  EXPECT_NE(scene.TryResolve<IBonusManager>(), nullptr);
  EXPECT_NE(scene.TryResolve<GameFxController>(), nullptr);
  EXPECT_NE(scene.TryResolve<HandleBallCollider>(), nullptr);
  // Lookup falls back from the scene to the project and not the other way, so a level service
  // bound in the scene stays invisible here.
  EXPECT_EQ(engine.ProjectContainer().TryResolve<IBonusManager>(), nullptr);  // the scene's own
  bus.Fire(LevelStartSignal{});
  // Exactly 1 rules out both a lost subscriber (0) and a doubled one (2).
  EXPECT_EQ(started, 1);  // declaring again kept the subscriber
}

}  // namespace
}  // namespace bw
