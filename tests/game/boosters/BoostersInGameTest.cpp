// The in-level boosters in the real level scene of the whole game (real Box2D, real SQLite):
// each button used once, paid with an owned booster or with gold, a refused use, and the
// boosters switched on before the level.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/UiButton.h"
#include "game/app/GameApp.h"
#include "game/boosters/BoosterInGameView.h"
#include "game/boosters/BoostersInGameController.h"
#include "game/boosters/IBoosterSystem.h"
#include "game/economy/IGoldSystem.h"
#include "game/level/BlockBase.h"
#include "game/level/EnumNames.h"
#include "game/level/GameManager.h"
#include "game/level/LevelsManager.h"
#include "game/level/MessageBanner.h"
#include "platform/SqliteKeyValueStore.h"

namespace bw {
namespace {

constexpr float Dt = 1.0f / 60.0f;

class BoostersInGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = std::filesystem::temp_directory_path() / ("brickwork-ingame-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(_dir);
  }
  void TearDown() override {
    _app.reset();
    std::filesystem::remove_all(_dir);
  }
  // A returning player at the level with the given gold and owned boosters.
  void StartGame(int gold, int aims, int bombs, int rockets, int level = 5) {
    {
      auto opened = SqliteKeyValueStore::Open(_dir);
      ASSERT_TRUE(opened.Store);
      opened.Store->SetInt("LastLevel", level);
      opened.Store->SetInt("CurrentLevel", level);
      opened.Store->SetInt("Gold", gold);
      opened.Store->SetInt("Aim", aims);
      opened.Store->SetInt("Bomb", bombs);
      opened.Store->SetInt("Rocket", rockets);
    }
    GameAppOptions options;
    options.SaveDir = _dir;
    options.StartScene = "Game";
    _app = std::make_unique<GameApp>(std::move(options));
    Container& project = _app->GetEngine().ProjectContainer();
    _boosters = &project.Resolve<IBoosterSystem>();
    _gold = &project.Resolve<IGoldSystem>();
  }
  void Run(float seconds) {
    for (float t = 0.0f; t < seconds; t += Dt) _app->GetEngine().Frame(Dt);
  }
  void WaitForBallOnPaddle() {
    for (int i = 0; i < 600 && Game().CurrentGameState.Value() != GameState::Start; ++i) _app->GetEngine().Frame(Dt);
    ASSERT_EQ(Game().CurrentGameState.Value(), GameState::Start);
  }
  GameManager& Game() { return *_app->GetEngine().CurrentScene().Services().TryResolve<GameManager>(); }
  LevelsManager& Levels() { return *_app->GetEngine().CurrentScene().Services().TryResolve<LevelsManager>(); }
  BoostersInGameController& Controller() {
    GameObject* object = _app->GetEngine().Find("BoostersInGame");
    EXPECT_TRUE(object);
    return *object->GetComponent<BoostersInGameController>();
  }
  // A press on the kind's button ("Booster<Kind>") as the UI delivers it.
  void Click(BoosterType kind) {
    BoosterInGameView* view = Controller().View(kind);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Object().Name, "Booster" + std::string(EnumName(kind)));
    view->Object().GetComponent<UiButton>()->OnClick.OnNext(UiClick{});
  }
  int BombsGenerated() {
    const auto& built = Levels().BuiltBlocks();
    return static_cast<int>(std::count_if(built.begin(), built.end(), [](auto& b) { return b.Code == 24; }));
  }
  int BricksExploded() {
    const auto& bricks = Levels().BricksInGame;
    return static_cast<int>(
        std::count_if(bricks.begin(), bricks.end(), [](BlockBase* b) { return b && b->IsExploded; }));
  }

  std::filesystem::path _dir;
  std::unique_ptr<GameApp> _app;
  IBoosterSystem* _boosters = nullptr;
  IGoldSystem* _gold = nullptr;
};

TEST_F(BoostersInGameTest, EachBoosterOnceInARealLevel) {
  StartGame(/*gold=*/2000, /*aims=*/1, /*bombs=*/0, /*rockets=*/0);
  WaitForBallOnPaddle();
  BoostersInGameController& controller = Controller();
  ASSERT_TRUE(controller.Content()->ActiveSelf());  // shown while the ball waits
  const int bombPrice = _boosters->GetPriceBooster(BoosterType::Bomb);
  const int rocketPrice = _boosters->GetPriceBooster(BoosterType::Rocket);
  ASSERT_GT(bombPrice, 0);
  EXPECT_TRUE(controller.View(BoosterType::Aim)->ShowsAmount());
  EXPECT_FALSE(controller.View(BoosterType::Bomb)->ShowsAmount());
  EXPECT_EQ(controller.View(BoosterType::Bomb)->PriceText(), std::to_string(bombPrice));

  // Aim: the owned one is taken, no gold.
  const int score0 = Game().Score.Value();
  Click(BoosterType::Aim);
  EXPECT_EQ(_boosters->GetBoosterAmount(BoosterType::Aim), 0);
  EXPECT_EQ(_gold->Gold().Value(), 2000);
  EXPECT_TRUE(Game().IsAimActive());
  EXPECT_TRUE(controller.View(BoosterType::Aim)->IsLocked());
  EXPECT_EQ(Game().Score.Value(), score0 + 500);

  // A second click within 0.4 s is dropped.
  Click(BoosterType::Bomb);
  EXPECT_EQ(_gold->Gold().Value(), 2000);
  EXPECT_EQ(BombsGenerated(), 0);

  // Bomb: none owned, paid with gold; two bombs fly in and replace two bricks.
  Run(0.5f);
  const int explodedBefore = BricksExploded();
  Click(BoosterType::Bomb);
  EXPECT_EQ(_gold->Gold().Value(), 2000 - bombPrice);
  Run(1.2f);
  EXPECT_EQ(BombsGenerated(), 2);
  EXPECT_EQ(BricksExploded(), explodedBefore + 2);
  EXPECT_EQ(Game().Score.Value(), score0 + 1000);

  // Rocket with too little gold: the gold store opens, nothing else.
  {
    _gold->SetGold(rocketPrice - 1);
    Log::ScopedCapture cap;
    Click(BoosterType::Rocket);
    EXPECT_TRUE(cap.Contains("Store opened from BoostersInGame"));
    EXPECT_EQ(_gold->Gold().Value(), rocketPrice - 1);
    EXPECT_EQ(Game().Score.Value(), score0 + 1000);
  }
  // Rocket paid with gold: it strikes a brick and its surroundings.
  Run(0.5f);
  _gold->SetGold(rocketPrice);
  {
    Log::ScopedCapture cap;
    const int exploded = BricksExploded();
    Click(BoosterType::Rocket);
    EXPECT_EQ(_gold->Gold().Value(), 0);
    Run(1.0f);
    EXPECT_TRUE(cap.Contains("Rocket destroy"));
    EXPECT_GT(BricksExploded(), exploded);
  }
  const std::vector<BoosterType> used{BoosterType::Aim, BoosterType::Bomb, BoosterType::Rocket};
  EXPECT_EQ(controller.UsedBoosters, used);
  EXPECT_EQ(Game().InLevelUsedBoosters, used);
  EXPECT_GE(Game().Score.Value(), score0 + 1500);

  // The ball in play hides the panel and clicks are ignored.
  Game().CurrentGameState = GameState::Playing;
  Run(0.5f);
  EXPECT_FALSE(controller.Content()->ActiveSelf());
  _gold->SetGold(5000);
  Click(BoosterType::Bomb);
  EXPECT_EQ(_gold->Gold().Value(), 5000);
}

TEST_F(BoostersInGameTest, TheRocketTutorialGivesOneFreeRocketOncePerDevice) {
  StartGame(/*gold=*/0, 0, 0, /*rockets=*/0, /*level=*/3);
  WaitForBallOnPaddle();
  Run(0.8f);
  ASSERT_TRUE(Controller().RocketTutorialShown());
  Click(BoosterType::Rocket);
  EXPECT_FALSE(Controller().RocketTutorialShown());
  EXPECT_EQ(_app->Store().GetInt("BoosterTutorial", 0), 1);
  EXPECT_EQ(Controller().UsedBoosters, std::vector<BoosterType>{BoosterType::Rocket});
  EXPECT_EQ(_gold->Gold().Value(), 0);

  // Done: the next rocket is paid for again, and with nothing to pay it is refused.
  Run(0.5f);
  Log::ScopedCapture cap;
  Click(BoosterType::Rocket);
  EXPECT_TRUE(cap.Contains("Store opened from BoostersInGame"));
  EXPECT_EQ(Controller().UsedBoosters.size(), 1u);
}

TEST_F(BoostersInGameTest, OnlyTheFirstBoosterSwitchedOnBeforeTheLevelIsApplied) {
  StartGame(/*gold=*/0, 0, 0, 0);
  _boosters->ActiveBooster(BoosterType::Bomb, true);
  _boosters->ActiveBooster(BoosterType::Aim, true);
  Log::ScopedCapture cap;
  WaitForBallOnPaddle();
  Run(0.5f);
  EXPECT_TRUE(cap.Contains("Banner: Active aim"));
  GameObject* bannerObject = _app->GetEngine().Find("MessageBanner");
  ASSERT_TRUE(bannerObject);
  EXPECT_EQ(bannerObject->GetComponent<MessageBanner>()->Description, "Active aim\n");
  EXPECT_TRUE(Game().IsAimActive());
  EXPECT_FALSE(_boosters->IsBoosterActive(BoosterType::Aim));
  EXPECT_TRUE(_boosters->IsBoosterActive(BoosterType::Bomb));  // stays on for a later level
  EXPECT_EQ(BombsGenerated(), 0);
  EXPECT_EQ(_boosters->GetBoosterAmount(BoosterType::Aim), 0);  // taken when it was switched on
}

}  // namespace
}  // namespace bw
