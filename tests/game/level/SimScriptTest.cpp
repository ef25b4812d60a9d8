// The level's script commands on the whole game: `autoplay on` plays the stored level to the
// win through the same input path a finger takes, and the level dump reads the controller.

#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "game/app/GameApp.h"
#include "game/app/ScriptRunner.h"
#include "game/level/GameStateController.h"
#include "game/level/LevelCommands.h"
#include "platform/StoreTestFolder.h"

namespace bw {
namespace {

TEST(SimScriptTest, AutoplayWinsTheFirstLevelAndTheDumpFollowsIt) {
  storetest::StoreTestFolder saves;
  GameAppOptions options;
  options.SaveDir = saves.Path();
  options.StartScene = "Start";
  GameApp app(std::move(options));
  std::ostringstream out;
  ScriptRunner runner(app, 1.0f / 60.0f, out);
  RegisterLevelScriptCommands(runner, app, out);

  EXPECT_EQ(nlohmann::json::parse(LevelCommands::DumpLevelJson(app.GetEngine())), nlohmann::json({{"level", nullptr}}));
  ASSERT_TRUE(app.GetEngine().LoadScene("Game"));
  EXPECT_EQ(runner.Run("autoplay maybe", "bad.script").ExitCode, 2);

  const auto result = runner.Run("wait 3\nautoplay on\nwait 150\nautoplay off\ndump level\ndump kv\n", "play.script");
  ASSERT_EQ(result.ExitCode, 0) << result.Message;
  std::istringstream lines(out.str());
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  const auto level = nlohmann::json::parse(first);
  EXPECT_EQ(level, nlohmann::json::parse(LevelCommands::DumpLevelJson(app.GetEngine())));
  EXPECT_NE(second.find("LastLevel"), std::string::npos);  // the runner's own dumps still work
  EXPECT_EQ(level["LevelNumber"], 1);
  EXPECT_EQ(level["CurrentGameState"], "Won");
  EXPECT_EQ(level["bricksNumber"], 0);
  EXPECT_GT(level["Score"].get<int>(), 0);
  EXPECT_GT(level["TimeGameplay"].get<double>(), 10.0);
  EXPECT_EQ(app.Store().GetInt("LastLevel"), 2);
}

}  // namespace
}  // namespace bw
