// The tasks counting from a level being played in the whole game (real engine, real Box2D, real
// SQLite in a temporary folder): bonuses caught with the paddle count for the loot tasks.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"
#include "game/app/GameApp.h"
#include "game/app/ScriptRunner.h"
#include "game/level/BonusFactory.h"
#include "game/level/GameManager.h"
#include "game/level/LevelCommands.h"
#include "game/tasks/ITasksSystem.h"
#include "game/tasks/TasksSystem.h"
#include "platform/SqliteKeyValueStore.h"
#include "platform/StoreTestFolder.h"

namespace bw {
namespace {

constexpr float Dt = 1.0f / 60.0f;

TEST(TasksInPlayTest, EachBonusCaughtWithThePaddleCountsForItsLootTask) {
  storetest::StoreTestFolder save;
  {
    auto opened = SqliteKeyValueStore::Open(save.Path());
    opened.Store->SetInt("LastLevel", 7);
    opened.Store->SetInt("CurrentLevel", 1);
    // Slot 4's first shipped task: catch 5 large paddles; one caught already.
    opened.Store->SetString(TasksSystem::TasksKey, R"({"TasksIndexes":[0,0,0,0,0],"TasksBalance":{"LootPaddle":4}})");
  }
  GameAppOptions options;
  options.SaveDir = save.Path();
  options.StartScene = "Game";
  GameApp app(std::move(options));
  Engine& engine = app.GetEngine();
  ITasksSystem& tasks = engine.ProjectContainer().Resolve<ITasksSystem>();
  GameManager* game = nullptr;
  for (int i = 0; i < 300 && !(game && game->CurrentGameState.Value() == GameState::Start); ++i) {
    engine.Frame(Dt);
    game = engine.CurrentScene().Services().TryResolve<GameManager>();
  }
  ASSERT_TRUE(game && game->Paddle);
  // The launching tap: bonuses fall while the level is played.
  const Vec2 tap = app.MainCamera().WorldToScreen({0.0f, -2.0f});
  app.GetInput().QueuePointer(PointerPhase::Down, tap);
  app.GetInput().QueuePointer(PointerPhase::Up, tap);
  engine.Frame(Dt);
  ASSERT_EQ(game->CurrentGameState.Value(), GameState::Playing);

  // A star (no loot task of its kind is current) and a large paddle fall onto the paddle.
  for (BonusType kind : {BonusType::SilverScore, BonusType::Paddle}) {
    const Ref<GameObject> bonus = BonusFactory::CreateBonus(engine, kind, game->Paddle->Position() + Vec2{0, 1.5f});
    for (int i = 0; i < 240 && bonus; ++i) engine.Frame(Dt);
    ASSERT_FALSE(bonus) << "never caught";
  }
  EXPECT_EQ(tasks.GetTasksModel().GetBalance(TaskType::LootExtraSilverScore), 0) << "no current task counts stars";
  EXPECT_EQ(tasks.GetTasksModel().GetBalance(TaskType::LootPaddle), 5);
  EXPECT_TRUE(tasks.CurrentSlots()[3].Claimable);
  for (int i = 0; i < 10; ++i) engine.Frame(Dt);
  auto toast = app.Ui().FindVisible("Toast");
  ASSERT_TRUE(toast) << "reached in play: its toast shows";
  EXPECT_EQ(toast->Text, "Catch 5 Large Paddle bonuses");
  EXPECT_LT(toast->Rect.Y + toast->Rect.H, app.GetScreen().Height * 0.2f) << "at the top, far from the paddle";
}

TEST(TasksInPlayTest, AWinThatFinishesTasksSaysSoOnTheWinScreen) {
  storetest::StoreTestFolder save;
  {
    auto opened = SqliteKeyValueStore::Open(save.Path());
    opened.Store->SetInt("LastLevel", 7);
    opened.Store->SetInt("CurrentLevel", 1);
    // One blue brick short; level 1 has a row of them. The score task is finished already.
    opened.Store->SetString(TasksSystem::TasksKey,
                            R"({"TasksIndexes":[0,0,0,0,0],"TasksBalance":{"BlueBrick":29,"ReachScore":1}})");
  }
  GameAppOptions options;
  options.SaveDir = save.Path();
  options.StartScene = "Game";
  GameApp app(std::move(options));
  std::ostringstream out;
  ScriptRunner runner(app, Dt, out);
  RegisterLevelScriptCommands(runner, app, out);
  const ScriptRunner::Result r = runner.Run("wait 2.5\nautoplay on\nwait_for WinNext 300\nwait 0.5\n", "win.script");
  ASSERT_EQ(r.ExitCode, 0) << r.Message;
  auto hint = app.Ui().FindVisible("WinTasksReadyText");
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->Text, "2 tasks are ready to claim!");
  EXPECT_FALSE(app.Ui().FindVisible("WinTasksHint")) << "the unlock hint is for locked tasks only";
}

}  // namespace
}  // namespace bw
