// The device's back key on every screen of the game (the whole game, real SQLite in a temporary
// folder): the map asks to leave only when nothing else is up, a popup closing no longer holds
// the key, the level pauses, and the screens where the player must choose keep i

#include <functional>
#include <string>

#include "engine/ui/UiButton.h"
#include "game/hud/LevelCompletedPopup.h"
#include "game/hud/PausePopup.h"
#include "game/hud/RateUsPopup.h"
#include "game/hud/TryToContinuePopup.h"
#include "game/map/SelectLevelPopup.h"
#include "game/outcome/ExitPopup.h"
#include "game/outcome/LevelFailPopup.h"

#include "hud/LevelHudFixture.h"

namespace bw::test {
namespace {

// Each table case takes the whole game to one screen, and the loop at the end then presses back
// once, lets 0.6 s pass and runs the case's checks. Map cases build their app in OpenMap, level
// cases through the fixture's Open, so a Before step must leave a running game behind for that
// press. The app and its save folder are thrown away ahead of every case, so no case sees what
// another one saved.
class BackKeyTest : public LevelHudTest {
 protected:
  // The levels are saved through a separate store in an inner block, so its handle is gone before
  // GameApp starts on the same folder. Both keys must be written by then for the map to start from
  // them.
  void OpenMap() {
    {
      auto opened = SqliteKeyValueStore::Open(_dir);
      ASSERT_TRUE(opened.Store);
      opened.Store->SetInt("LastLevel", 3);
      opened.Store->SetInt("CurrentLevel", 3);
    }
    GameAppOptions options;
    options.SaveDir = _dir;
    options.StartScene = "Map";
    _app = std::make_unique<GameApp>(std::move(options));
    Run(0.5f);
  }
  // Publishes straight to OnClick instead of sending a touch, so where the button lies on screen
  // plays no part. A missing name ends only this helper, and the calling case goes on to its next
  // line.
  void Tap(const std::string& name) {
    GameObject* o = _app->GetEngine().Find(name);
    ASSERT_TRUE(o) << name;
    o->GetComponent<UiButton>()->OnClick.OnNext(UiClick{});
  }
  // Looked up afresh on each call, since a pointer kept from an earlier case would belong to a
  // destroyed app.
  ExitPopup* Exit() {
    GameObject* o = _app->GetEngine().Find("ExitCanvas");
    return o ? o->GetComponent<ExitPopup>() : nullptr;
  }
  // A scene without the panel counts as not shown.
  bool ExitShown() { return Exit() && Exit()->IsShown(); }
};

TEST_F(BackKeyTest, EachScreenDoesWhatItShouldWithTheBackKey) {
  struct Case {
    const char* Screen;
    std::function<void()> Before;  // opens the game and gets it to the screen
    std::function<void()> After;   // checks the screen after one press (and 0.6 s)
  };
  // The lambdas capture the fixture, not the app, so they use whichever app Before has just built.
  const Case cases[] = {
      {"the map, nothing open", [this] { OpenMap(); },
       [this] { EXPECT_TRUE(ExitShown()) << "the exit panel asks to leave"; }},
      {"the map's exit panel",
       [this] {
         OpenMap();
         // This press opens the panel; the loop's own press is then the second one.
         BackKey();
         Run(0.6f);
       },
       [this] { EXPECT_FALSE(ExitShown()) << "a second press is Stay"; }},
      {"the map with the level select open",
       [this] {
         OpenMap();
         Tap("MapPlay");
         Run(0.6f);
         ASSERT_TRUE(OpenView<SelectLevelPopup>());
       },
       [this] {
         EXPECT_TRUE(OpenView<SelectLevelPopup>()) << "the level select stays";
         EXPECT_FALSE(ExitShown());
         EXPECT_EQ(SceneName(), "Map");
       }},
      {"the map while the level select closes",
       [this] {
         OpenMap();
         Tap("MapPlay");
         Run(0.6f);
         ASSERT_TRUE(OpenView<SelectLevelPopup>());
         OpenView<SelectLevelPopup>()->Close();  // 0.5 s of closing animation follow
         // One frame into the closing animation, the popup is on its way out but not yet finished
         // when the loop presses back.
         Frame();
       },
       [this] { EXPECT_TRUE(ExitShown()) << "the closing popup no longer holds the key"; }},
      {"a level waiting for the launch", [this] { Open(26, SmallBoard()); },
       [this] {
         // There is no Launch in this case, so pausing has to work before the ball is in play. The
         // popup and the game state are checked separately because both must change.
         EXPECT_TRUE(Ui().IsPauseShowing());
         EXPECT_EQ(Game()->CurrentGameState.Value(), GameState::Pause);
       }},
      {"a level's pause screen",
       [this] {
         Open(26, SmallBoard());
         Launch();
         // The first press pauses, so the loop's press is the one that has to resume.
         BackKey();
         ASSERT_TRUE(Ui().IsPauseShowing());
       },
       [this] {
         EXPECT_FALSE(Ui().IsPauseShowing());
         EXPECT_EQ(Game()->CurrentGameState.Value(), GameState::Playing) << "resumed";
       }},
      {"a level's win sequence",
       [this] {
         Open(26, SmallBoard());
         Launch();
         // Emptying the brick count by hand makes the next frame treat the board as cleared, which
         // gives PreWin without playing the level.
         Game()->bricksNumber = 0;
         Frame();
         ASSERT_EQ(Game()->CurrentGameState.Value(), GameState::PreWin);
       },
       [this] { EXPECT_FALSE(Ui().IsPauseShowing()); }},
      {"the continue offer",
       [this] {
         Open(26, SmallBoard());
         LoseByMoves();
         ASSERT_TRUE(WaitForView<TryToContinuePopup>());
       },
       [this] {
         EXPECT_TRUE(OpenView<TryToContinuePopup>());
         // Still Lose: the press has not brought the level back into play.
         EXPECT_EQ(Game()->CurrentGameState.Value(), GameState::Lose);
       }},
      {"the fail popup",
       [this] {
         Open(26, SmallBoard());
         LoseByMoves();
         ASSERT_TRUE(WaitForView<TryToContinuePopup>());
         // The fail popup follows a refused offer, so the offer has to be closed first.
         OpenView<TryToContinuePopup>()->OnClickClose();
         ASSERT_TRUE(WaitForView<LevelFailPopup>());
       },
       [this] {
         EXPECT_TRUE(OpenView<LevelFailPopup>()) << "the player must choose: retry or the map";
         // One more second on top of the loop's 0.6 s, so that a delayed change of scene would be
         // noticed.
         Run(1.0f);
         EXPECT_EQ(SceneName(), "Game");
       }},
      {"the rating prompt after a win",
       [this] {
         Open(25, SmallBoard());  // a level that asks for a rating
         WinWithScore(150);
         ASSERT_TRUE(WaitForView<RateUsPopup>());
       },
       [this] {
         EXPECT_TRUE(OpenView<RateUsPopup>()) << "no answer is taken for the player";
         // The win screen waits behind the prompt, so seeing it here would mean the prompt had
         // been passed over.
         EXPECT_FALSE(Ui().IsWinShowing());
         EXPECT_EQ(Game()->CurrentGameState.Value(), GameState::Won);
       }},
      {"the win screen",
       [this] {
         Open(26, SmallBoard());
         WinWithScore(150);
         RunUntil([this] { return Ui().IsWinShowing(); }, 5.0f);
         // Reports a wait that ran out, which would otherwise reach the checks as a wrong screen.
         ASSERT_TRUE(Ui().IsWinShowing());
       },
       [this] {
         EXPECT_TRUE(Ui().IsWinShowing());
         EXPECT_FALSE(Ui().IsPauseShowing());
         EXPECT_EQ(SceneName(), "Game");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Screen);
    // The app goes first, so its store is closed before the folder under it is deleted.
    _app.reset();
    std::filesystem::remove_all(_dir);
    c.Before();
    // An ASSERT inside Before only leaves that lambda. This check stops the test from pressing
    // back on a game that did not reach its screen; the remaining cases are then skipped.
    if (HasFatalFailure()) return;
    BackKey();
    // Longer than the 0.5 s closing animation, so a popup that reacts to the key has time to go.
    Run(0.6f);
    c.After();
  }
}

}  // namespace
}  // namespace bw::test
