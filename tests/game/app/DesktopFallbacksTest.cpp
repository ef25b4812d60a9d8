// The desktop without its helper programs (no xdg-open, no notify-send on PATH): the rating
// prompt's store page and a due reminder reach the player as a notice in the game.

#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/ui/UiSystem.h"
#include "game/app/GameApp.h"
#include "game/ui/NoticeBar.h"
#include "platform/IStorePageOpener.h"
#include "platform/LocalNotifications.h"
#include "platform/ScopedEnvVar.h"
#include "platform/StoreTestFolder.h"

namespace bw {
namespace {

// Starts the whole game with PATH pointing at a folder that holds no programs, then steps frames
// by hand and reads the text of the notice bar. Each test triggers a message first and runs frames
// after it, because the bar is read as the last frame left it.
constexpr float Dt = 1.0f / 60.0f;

struct BareDesktop {
  BareDesktop() {
    GameAppOptions o;
    o.SaveDir = folder.Path() / "save";
    o.StartScene = "gallery";
    o.DesktopNotifications = true;
    o.DesktopStorePage = true;
    app = std::make_unique<GameApp>(std::move(o));
  }
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += Dt) app->GetEngine().Frame(Dt);
  }
  std::string Notice() const {
    const auto text = app->Ui().FindVisible("NoticeBarText");
    return text ? text->Text : "";
  }

  // Member order matters: the folder exists before PATH names it, and PATH is replaced before the
  // constructor body builds the app. Destruction runs backwards, so the app goes first.
  storetest::StoreTestFolder folder;
  storetest::ScopedEnvVar path{"PATH", (folder.Path()).c_str()};  // a folder with no programs
  std::unique_ptr<GameApp> app;
};

TEST(DesktopFallbacks, TheStorePageAddressShowsWhenNoBrowserCanBeStarted) {
  BareDesktop desktop;
  auto& opener = desktop.app->GetEngine().ProjectContainer().Resolve<IStorePageOpener>();
  EXPECT_FALSE(opener.OpenStorePage("https://brickwork.game/store"));
  desktop.Run(1.0f);
  EXPECT_NE(desktop.Notice().find("https://brickwork.game/store"), std::string::npos) << desktop.Notice();
  desktop.Run(NoticeBar::ShowSeconds);
  EXPECT_EQ(desktop.Notice(), "") << "a notice goes after a few seconds";

  // This call returns false like the failed one above, so only the bar tells a refused address
  // from one that could not be opened.
  EXPECT_FALSE(opener.OpenStorePage("javascript:alert(1)"));
  desktop.Run(1.0f);
  EXPECT_EQ(desktop.Notice(), "") << "a refused address is never shown";
}

TEST(DesktopFallbacks, ADueReminderShowsInTheGameWithoutANotificationService) {
  BareDesktop desktop;
  desktop.app->Notifications().Schedule(1005, 0.0, "Are you ready?", "continue your adventure\xF0\x9F\x9A\x80");
  desktop.app->Notifications().Schedule(1006, 0.0, "Where are you?", "Come back, we're lost without you :(");
  // Both count as delivered at once, though the bar shows them in turn.
  EXPECT_EQ(desktop.app->Notifications().Deliver(), 2);
  desktop.Run(1.0f);
  EXPECT_EQ(desktop.Notice(), "Are you ready? continue your adventure") << "no emoji the typeface cannot draw";
  // About one second of the first notice has passed already, so this run ends early in the second
  // one's time.
  desktop.Run(NoticeBar::ShowSeconds);
  EXPECT_EQ(desktop.Notice(), "Where are you? Come back, we're lost without you :(") << "the next one after it";
  EXPECT_TRUE(desktop.app->Notifications().Scheduled().empty());
}

}  // namespace
}  // namespace bw
