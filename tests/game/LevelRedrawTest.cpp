// A full level played by the bot and drawn only where each frame changed (as the window does)
// looks pixel for pixel like the same level drawn whole every frame: the board appearing, the
// ball and its trail, bricks breaking with their effects and bonuses, the HUD counting, the
// pause popup opening and closing.

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

#include "engine/render/SdlRenderer.h"
#include "game/app/GameApp.h"
#include "game/app/ScriptRunner.h"
#include "game/level/LevelCommands.h"
#include "platform/StoreTestFolder.h"

namespace bw {
namespace {

TEST(LevelRedrawTest, AFrameDrawnWhereItChangedLooksLikeTheFrameDrawnWhole) {
  storetest::StoreTestFolder saves;
  GameAppOptions options;
  options.SaveDir = saves.Path();
  options.StartScene = "Start";
  options.DeviceScreen = Screen{360, 640, 133};
  GameApp app(std::move(options));
  for (const char* key : {"newPlayer", "260"}) app.Store().SetInt(key, 1);
  app.Store().SetInt("LastLevel", 260);
  app.Store().SetInt("CurrentLevel", 260);  // one of the campaign's fullest boards
  ASSERT_TRUE(app.GetEngine().LoadScene("Game"));

  auto changed = SdlRenderer::CreateOffscreen(app.GetScreen(), app.Data());
  auto whole = SdlRenderer::CreateOffscreen(app.GetScreen(), app.Data());
  ASSERT_TRUE(changed && whole);
  int shown = 0, partly = 0, mismatched = 0;
  std::int64_t drawn = 0;
  app.GetEngine().SetAfterFrame([&](float) {
    app.Draw(changed->FrameList());
    if (!changed->ShowFrame()) return;  // looks like the frame before: nothing to compare
    ++shown;
    drawn += changed->LastDrawnPixels();
    if (changed->LastDrawnPixels() < std::int64_t{360} * 640) ++partly;
    app.Draw(whole->FrameList());
    whole->ShowFrame(true);
    if (changed->ReadFrame() != whole->ReadFrame() && ++mismatched <= 3) {
      ADD_FAILURE() << "frame " << app.GetEngine().Time().FrameCount << " differs from the frame drawn whole";
    }
  });

  std::ostringstream out;
  ScriptRunner runner(app, 1.0f / 60.0f, out);
  RegisterLevelScriptCommands(runner, app, out);
  const auto result =
      runner.Run("wait 2\nautoplay on\nwait 6\nkey back\nwait 1\ntap PauseResume\nwait 2\n", "redraw.script");
  app.GetEngine().SetAfterFrame(nullptr);
  ASSERT_EQ(result.ExitCode, 0) << result.Message;
  EXPECT_EQ(mismatched, 0);
  EXPECT_GT(shown, 400);
  EXPECT_GT(partly, shown / 2) << "most frames of play change a small part of the screen";
  EXPECT_LT(drawn, std::int64_t{360} * 640 * shown / 3);
}

}  // namespace
}  // namespace bw
