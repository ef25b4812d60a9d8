// The tasks on the map in the whole game (real engine, real SQLite in a temporary folder, taps
// through the real input): the button and its badge, the cards, claims paying once with the
// chest, the next task taking the card's place, and the locked button.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiSystem.h"
#include "game/app/GameApp.h"
#include "game/app/ScriptRunner.h"
#include "game/popups/IPopupService.h"
#include "game/tasks/TasksSystem.h"
#include "platform/SqliteKeyValueStore.h"
#include "platform/StoreTestFolder.h"

namespace bw {
namespace {

// Writes a chosen save, boots the whole game on the map and drives it with short scripts, then
// checks what the player can see against what the store holds. Each test calls Open first, since
// the script, widget, gold and popup helpers all work on the app it creates. Scripts run frames at
// this step, so waits are in game time, and a tap may need a wait after it before the widgets show
// its result. Gold is read from the store, so the expectations are about saved values and not just
// displayed ones.
constexpr float Dt = 1.0f / 60.0f;

class TasksPopupTest : public ::testing::Test {
 protected:
  // The saved values, then the game opened on the map.
  void Open(const std::map<std::string, int>& ints, const std::string& tasks) {
    {
      // This inner scope closes the test's own store connection before GameApp opens the same
      // folder, so the game reads finished writes.
      auto opened = SqliteKeyValueStore::Open(_save.Path());
      for (const auto& [key, value] : ints) opened.Store->SetInt(key, value);
      opened.Store->SetString(TasksSystem::TasksKey, tasks);
    }
    GameAppOptions options;
    options.SaveDir = _save.Path();
    options.StartScene = "Map";
    _app = std::make_unique<GameApp>(std::move(options));
    _runner = std::make_unique<ScriptRunner>(*_app, Dt, _out);
    Script("wait 0.5");
  }
  void Script(const std::string& lines) {
    const ScriptRunner::Result r = _runner->Run(lines, "tasks.script");
    // A fatal assertion here only leaves this helper: the calling test is marked failed but runs
    // on to its next line.
    ASSERT_EQ(r.ExitCode, 0) << r.Message;
  }
  std::optional<UiWidgetInfo> Widget(const std::string& name) const { return _app->Ui().FindVisible(name); }
  std::string TextOf(const std::string& name) const {
    auto w = Widget(name);
    // A missing widget gives a marker text instead of an empty optional being dereferenced, so a
    // failed comparison says what was wrong.
    return w ? w->Text : std::string("<not visible>");
  }
  int Gold() { return _app->Store().GetInt("Gold"); }
  IPopupService& Popups() { return _app->GetEngine().CurrentScene().Services().Resolve<IPopupService>(); }

  // Members are destroyed in reverse order: the runner goes before the stream and the app it was
  // built with, and the save folder goes last.
  storetest::StoreTestFolder _save;
  std::unique_ptr<GameApp> _app;
  std::ostringstream _out;
  std::unique_ptr<ScriptRunner> _runner;
};

TEST_F(TasksPopupTest, AClaimPaysOnceWithTheChestAndTheCardTurnsIntoTheNextTask) {
  Open({{"LastLevel", 7}, {"CurrentLevel", 7}, {"Gold", 100}},
       R"({"TasksIndexes":[0,0,0,0,0],"TasksBalance":{"BlueBrick":30,"ReachScore":1}})");
  EXPECT_EQ(TextOf("MapTasksCaption"), "Tasks");
  EXPECT_EQ(TextOf("MapTasksBadgeText"), "2");

  Script("tap MapTasksButton\nwait 1.5");
  for (int slot = 1; slot <= 5; ++slot) EXPECT_TRUE(Widget("TaskCard" + std::to_string(slot))) << slot;
  EXPECT_EQ(TextOf("TaskDescription1"), "Break 30 blue bricks");
  EXPECT_EQ(TextOf("TaskProgress1Text"), "30/30");
  EXPECT_EQ(TextOf("TaskProgress2Text"), "1/1") << "a score task reads 1/1 whatever its score";
  EXPECT_EQ(TextOf("TaskProgress3Text"), "0/1");
  EXPECT_TRUE(Widget("TaskClaim1"));
  EXPECT_TRUE(Widget("TaskClaim2"));
  EXPECT_FALSE(Widget("TaskClaim3")) << "not finished: its prize shows instead";
  EXPECT_EQ(TextOf("TaskPrizeAmount3"), "+30");

  // Paid with the claim, in the same save as the slot's move; the chest only shows it.
  GameObject* claim = _app->GetEngine().Find("TaskClaim1");
  ASSERT_TRUE(claim);
  // Fetched before the tap, so the second press below reaches the same button object.
  UiButton* button = claim->GetComponent<UiButton>();
  Script("tap TaskClaim1");
  // The 100 saved gold plus the first task's reward of 30, already stored before the chest is
  // waited for.
  EXPECT_EQ(Gold(), 130);
  // Fires the click stream directly, so the press reaches the claim handler whatever now covers
  // the button on screen.
  button->OnClick.OnNext(UiClick{});  // a second press before the card changed
  EXPECT_EQ(Gold(), 130);
  Script("wait_for ChestRewardGoldAmount 2\nwait 1.2");
  EXPECT_EQ(TextOf("ChestRewardGoldAmount"), "30");
  EXPECT_EQ(Gold(), 130) << "the chest credits nothing more";
  EXPECT_EQ(TextOf("MapTasksBadgeText"), "1");

  Script("tap ChestRewardDim\nwait 1");
  EXPECT_FALSE(Popups().IsOpen(PopupType::ChestReward));
  EXPECT_EQ(TextOf("TaskDescription1"), "Break 60 red bricks");
  EXPECT_EQ(TextOf("TaskProgress1Text"), "0/60");
  EXPECT_FALSE(Widget("TaskClaim1"));
  EXPECT_EQ(Gold(), 130);

  Script("tap TasksClose\nwait 1");
  EXPECT_FALSE(Popups().HasPopupOpen());
  EXPECT_EQ(TextOf("MapTasksBadgeText"), "1");
}

TEST_F(TasksPopupTest, ClaimingTheLastTaskOfAChainTakesItsCardAwayAndLeavesTheOthers) {
  // Slot 1 stands at index 3, its chain's last task, with its count finished; no other slot has
  // progress, so the badge must vanish after the claim.
  Open({{"LastLevel", 7}, {"CurrentLevel", 7}, {"Gold", 0}},
       R"({"TasksIndexes":[3,0,0,0,0],"TasksBalance":{"PurpleBrick":150}})");
  Script("tap MapTasksButton\nwait 1.5\ntap TaskClaim1\nwait_for ChestRewardDim 2\nwait 0.5");
  EXPECT_EQ(Gold(), 100) << "20 x 5";
  EXPECT_TRUE(Widget("TaskCard1")) << "until the chest closes";
  Script("tap ChestRewardDim\nwait 1");
  EXPECT_FALSE(Widget("TaskCard1"));
  for (int slot = 2; slot <= 5; ++slot) EXPECT_TRUE(Widget("TaskCard" + std::to_string(slot))) << slot;
  EXPECT_FALSE(Widget("MapTasksBadge"));
}

TEST_F(TasksPopupTest, BelowTheUnlockLevelTheButtonIsLockedAndNamesTheLevel) {
  Open({{"LastLevel", 3}, {"CurrentLevel", 3}}, R"({"TasksIndexes":[0,0,0,0,0],"TasksBalance":{"BlueBrick":30}})");
  ASSERT_TRUE(Widget("MapTasksButton"));
  EXPECT_FALSE(Widget("MapTasksButton")->Enabled);
  EXPECT_EQ(TextOf("MapTasksCaption"), "Level 5");
  EXPECT_TRUE(Widget("MapTasksLock"));
  EXPECT_FALSE(Widget("MapTasksBadge")) << "nothing to claim while locked";
  // Calls the runner directly because Script asserts exit code 0, while a tap on the disabled
  // button must stop the run with 1.
  const ScriptRunner::Result r = _runner->Run("tap MapTasksButton", "tasks.script");
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_FALSE(Popups().HasPopupOpen());
}

}  // namespace
}  // namespace bw
