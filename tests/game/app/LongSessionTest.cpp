// A long session of real play on one save (levels won and lost, boosters bought, owned and
// paid with gold, every kind of continue, the fail popup, the map), then every row the game
// wrote is checked against the index of saved keys.

#include <gtest/gtest.h>

#include <sstream>

#include "game/ads/AdsCommands.h"
#include "game/app/GameApp.h"
#include "game/app/LongSession.h"
#include "game/app/ScriptRunner.h"
#include "game/level/GameStateController.h"
#include "game/level/LevelCommands.h"
#include "platform/StoreTestFolder.h"

namespace bw {
namespace {

TEST(LongSession, EveryKeyTheGameWritesIsInTheIndex) {
  storetest::StoreTestFolder folder;
  test::SaveLongSessionStart(folder.Path());
  std::vector<KeyValueEntry> entries;
  {
    GameAppOptions options;
    options.SaveDir = folder.Path();
    options.StartScene = "Game";
    GameApp app(std::move(options));
    std::ostringstream out;
    ScriptRunner runner(app, 1.0f / 60.0f, out);
    RegisterLevelScriptCommands(runner, app, out);
    RegisterAdsScriptCommands(runner, app, out);
    const ScriptRunner::Result result = runner.Run(test::LongSessionScript(), "long_session.script");
    ASSERT_EQ(result.ExitCode, 0) << result.Message;
    EXPECT_NE(out.str().find("\"scene\":\"Map\""), std::string::npos) << "the session ends on the map";
    entries = app.Store().Entries();
  }

  test::ExpectEveryRowInTheIndex(entries);

  // The session really went through what it claims: 11 levels won, gold spent on a booster
  // pack, a bomb and a continue, the first daily gift collected, the owned boosters used.
  auto value = [&](std::string_view key) {
    for (const KeyValueEntry& e : entries)
      if (e.Key == key) return e.IntValue;
    return -1;
  };
  EXPECT_EQ(value("LastLevel"), 12);
  EXPECT_EQ(value("12"), 1);
  for (int level = 1; level <= 11; ++level) EXPECT_GE(value(std::to_string(level)), 2) << "level " << level;
  EXPECT_EQ(value("Gold"), 3000 - 150 - 180 - 120 + 40);  // the daily bonus's first day: 40
  EXPECT_EQ(value("Fireball"), 2);                        // a pack of 3 bought, 1 used
  for (const char* used : {"Paddle", "Aim", "Rocket"}) EXPECT_EQ(value(used), 0) << used;
}

}  // namespace
}  // namespace bw
