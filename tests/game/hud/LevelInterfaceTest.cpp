// The level's interface in the real level scene: the strip's texts and stars, the win flow
// with the rating prompt and the counted-up score, the pause and the back key, and where the
// win screen's buttons lead.

#include <vector>

#include "engine/Format.h"
#include "engine/Lifetime.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "game/level/BlockBase.h"

#include "LevelHudFixture.h"
#include "game/hud/HudView.h"
#include "game/hud/LevelCompletedPopup.h"
#include "game/hud/PausePopup.h"
#include "game/hud/RateUsPopup.h"
#include "game/hud/TryToContinuePopup.h"
#include "platform/StorePageOpener.h"

namespace bw::test {
namespace {

using LevelInterfaceTest = LevelHudTest;

TEST_F(LevelInterfaceTest, MovesShowClampedAtZeroAndPulseFromFiveDownToOne) {
  Open(3, SmallBoard());
  UiManager& ui = Ui();
  EXPECT_EQ(ui.Hud().MovesText(), "30");
  struct Case {
    int Moves;
    const char* Text;
    bool Pulses;
  };
  const Case cases[] = {{6, "6", false}, {5, "5", true}, {1, "1", true}, {0, "0", false}, {-1, "0", false}};
  for (const Case& c : cases) {
    const int before = ui.Hud().MovesPulses();
    Levels()->LimitLevel = c.Moves;
    EXPECT_EQ(ui.Hud().MovesText(), c.Text) << c.Moves;
    EXPECT_EQ(ui.Hud().MovesPulses() - before, c.Pulses ? 1 : 0) << c.Moves;
    Run(0.7f);
  }
}

TEST_F(LevelInterfaceTest, AScoreOfZeroShowsNoStarEvenWhenTheTargetsAreZero) {
  Open(3, SmallBoard(30, 0, 0, 0));
  UiManager& ui = Ui();
  Run(0.5f);
  for (int star = 1; star <= 3; ++star) EXPECT_FALSE(ui.Hud().StarShown(star)) << star;
  Game()->Score = 10;
  Run(HudView::FillSeconds + 0.05f);
  for (int star = 1; star <= 3; ++star) EXPECT_TRUE(ui.Hud().StarShown(star)) << star;
  EXPECT_EQ(ui.Hud().ScoreText(), "10");
}

// Level 10's targets (1,250 / 1,800 / 2,100) put the second star closer to the third than a
// star's width: it stands apart, and the fill still reaches it exactly at 1,800.
TEST_F(LevelInterfaceTest, EachStarOfTheBarComesOnAsTheFillReachesItAndStaysOn) {
  Open(10, SmallBoard(30, 1250, 1800, 2100));
  UiManager& ui = Ui();
  Run(0.1f);
  // Where the fill's edge and a star's centre are on the screen.
  auto fillEdge = [&] {
    const RectF fill = Rect("HudScoreFill");
    return fill.X + ui.Hud().BarFill() * fill.W;
  };
  auto starX = [&](int star) { return Rect("HudStar" + std::to_string(star) + "Slot").Center().x; };
  EXPECT_GT(starX(3) - starX(2), starX(2) - starX(1) - 200.0f) << "the stars keep their gap";

  Game()->Score = 1790;  // ten points short of the second star
  Run(HudView::FillSeconds + 0.05f);
  EXPECT_TRUE(ui.Hud().StarShown(1));
  EXPECT_FALSE(ui.Hud().StarShown(2));
  EXPECT_LT(fillEdge(), starX(2));

  Game()->Score = 1800;
  bool wasOff = false;
  for (float t = 0.0f; t < HudView::FillSeconds + 0.05f; t += Dt) {
    // Off while the fill's edge is short of the star (by more than a pixel), on once it is there.
    const float edge = fillEdge(), star = starX(2);
    if (edge < star - 1.0f) {
      EXPECT_FALSE(ui.Hud().StarShown(2)) << "at " << t << " s: edge " << edge << ", star " << star;
    }
    if (ui.Hud().StarShown(2)) {
      EXPECT_GE(edge, star - 1.0f) << "at " << t << " s";
    }
    wasOff = wasOff || !ui.Hud().StarShown(2);
    Frame();
  }
  EXPECT_TRUE(wasOff) << "the fill runs up to the star, it does not jump";
  EXPECT_TRUE(ui.Hud().StarShown(2));
  EXPECT_NEAR(fillEdge(), starX(2), 1.0f);
  EXPECT_FALSE(ui.Hud().StarShown(3));

  Game()->Score = 4000;
  Run(HudView::FillSeconds + 0.05f);
  EXPECT_EQ(ui.Hud().ScoreText(), "4,000");
  EXPECT_TRUE(ui.Hud().StarShown(3));
  Game()->Score = 0;  // stars are only ever switched on
  Run(HudView::FillSeconds + 0.05f);
  EXPECT_TRUE(ui.Hud().StarShown(3));
}

TEST_F(LevelInterfaceTest, TheBricksTextCountsClearedBricksOfTheTotal) {
  Open(3, SmallBoard());
  UiManager& ui = Ui();
  EXPECT_EQ(ui.Hud().BricksText(), "0/4");
  Game()->BlastBrick(Levels()->BricksInGame[0]->Object());  // the controller reports each broken brick
  EXPECT_EQ(ui.Hud().BricksText(), "1/4");
  ui.Hud().OnBricksChange(40, 3);
  EXPECT_EQ(ui.Hud().BricksText(), "37/40");
  ui.Hud().OnBricksChange(40, 45);  // never below none cleared
  EXPECT_EQ(ui.Hud().BricksText(), "0/40");
}

TEST_F(LevelInterfaceTest, CaughtBonusesFlyToTheirCountersAndALifeAddsFiveMovesOnArrival) {
  Open(3, SmallBoard(20));
  Launch();
  auto bonus = [this](const char* tag) -> GameObject& {
    GameObject& b = _app->GetEngine().CreateObject(tag);
    b.Tag = tag;
    b.SetPosition({0.5f, -3.5f});
    return b;
  };
  GameObject& live = bonus("Live");
  GameObject& star = bonus("Star");
  Ref<GameObject> liveRef = &live, starRef = &star;
  Game()->PaddleCollider(live);
  Game()->PaddleCollider(star);
  EXPECT_EQ(Game()->Score.Value(), 100);        // a star scores at the catch
  EXPECT_EQ(Levels()->LimitLevel.Value(), 20);  // a life only when it arrives
  Run(0.4f);
  EXPECT_TRUE(liveRef && starRef);
  EXPECT_GT(live.Position().y, -3.5f);  // on its way up to the strip
  Run(0.5f);
  EXPECT_FALSE(liveRef);
  EXPECT_FALSE(starRef);
  EXPECT_EQ(Levels()->LimitLevel.Value(), 25);
  EXPECT_EQ(Ui().Hud().MovesText(), "25");
  EXPECT_EQ(Game()->Score.Value(), 100);
}

TEST_F(LevelInterfaceTest, TheSoundAndMusicSwitchesShowTheStoredStateAndToggleIt) {
  Open(3, SmallBoard(), 0, [](IKeyValueStore& s) { s.SetInt("SoundOn", 1); });  // effects were off
  BackKey();
  ASSERT_TRUE(Ui().Pause());
  PausePopup& pause = *Ui().Pause();
  Frame();  // its first frame wires the buttons
  EXPECT_EQ(pause._soundIcon->Image, pause._soundOff);
  EXPECT_EQ(pause._musicIcon->Image, pause._musicOn);
  pause._soundButton->OnClick.OnNext(UiClick{});
  pause._musicButton->OnClick.OnNext(UiClick{});
  EXPECT_EQ(pause._soundIcon->Image, pause._soundOn);
  EXPECT_EQ(pause._musicIcon->Image, pause._musicOff);
  EXPECT_EQ(Store().GetInt("SoundOn"), 0);
  EXPECT_EQ(Store().GetInt("MusicOn"), 1);
}

TEST_F(LevelInterfaceTest, TheRatingPromptComesAtMilestoneLevelsUntilThePlayerRates) {
  struct Case {
    int Level;
    int RateUs;
    bool Prompt;
  };
  const Case cases[] = {{25, 0, true}, {26, 0, false}, {25, 1, false}, {10, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Level);
    _app.reset();
    std::filesystem::remove_all(_dir);
    Open(c.Level, SmallBoard(), 0, [&](IKeyValueStore& s) { s.SetInt("rateus", c.RateUs); });
    WinWithScore(120);
    Run(0.2f);
    RateUsPopup* prompt = OpenView<RateUsPopup>();
    EXPECT_EQ(prompt != nullptr, c.Prompt);
    EXPECT_EQ(Ui().IsWinShowing(), !c.Prompt);
    if (!prompt) continue;
    prompt->OnClickLater();  // "Later": the win screen follows, the prompt may come again
    Frame();
    EXPECT_TRUE(Ui().IsWinShowing());
    EXPECT_EQ(Store().GetInt("rateus"), 0);
  }
}

TEST_F(LevelInterfaceTest, RateStoresTheChoiceOpensTheStorePageAndThenTheWinScreen) {
  Open(51, SmallBoard());
  WinWithScore(120);
  RateUsPopup* prompt = WaitForView<RateUsPopup>();
  ASSERT_TRUE(prompt);
  prompt->_rate->OnClick.OnNext(UiClick{});
  Frame();
  EXPECT_EQ(Store().GetInt("rateus"), 1);
  auto* opener =
      dynamic_cast<LoggedStorePageOpener*>(&_app->GetEngine().ProjectContainer().Resolve<IStorePageOpener>());
  ASSERT_TRUE(opener);  // headless: logged, no program started
  ASSERT_EQ(opener->Opened().size(), 1u);
  EXPECT_EQ(opener->Opened()[0].rfind("https://", 0), 0u);
  EXPECT_TRUE(Ui().IsWinShowing());
}

TEST_F(LevelInterfaceTest, TheWinScoreCountsUpAndLandsEveryStarEarned) {
  struct Case {
    int Score;
    int Target3;
    std::vector<std::string> Shown;  // empty: only check the end
  };
  std::vector<std::string> oneByOne;
  for (int i = 0; i <= 20; ++i) oneByOne.push_back(std::to_string(i));
  // 480 counts in steps of 19 and stops at 475: the third star, at exactly 480, still lands.
  const Case cases[] = {{20, 20, oneByOne}, {480, 480, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Score);
    _app.reset();
    std::filesystem::remove_all(_dir);
    Open(26, SmallBoard(30, 5, 10, c.Target3));
    WinWithScore(c.Score);
    LevelCompletedPopup* win = Ui().WinPopup();
    ASSERT_TRUE(win);
    std::vector<std::string> shown;
    for (float t = 0.0f; t < 3.0f; t += Dt) {
      Frame();
      if (shown.empty() || shown.back() != win->WinScoreText()) shown.push_back(win->WinScoreText());
    }
    if (!c.Shown.empty()) {
      EXPECT_EQ(shown, c.Shown);
    }
    EXPECT_EQ(win->WinScoreText(), FormatN0(c.Score));
    for (int star = 1; star <= 3; ++star) EXPECT_TRUE(win->WinStarShown(star)) << star;
  }
}

// Two bricks make 40 points, one star; the two unbreakable blocks the win sequence blasts
// make 60, the second star. The win screen ends on the stars saved.
TEST_F(LevelInterfaceTest, TheWinScreenShowsTheStarsSavedWithTheBlockBlastsCounted) {
  LevelData board = Board(4, {10, 10, 20, 20});
  board.Target1 = 40;
  board.Target2 = 60;
  board.Target3 = 100;
  Open(26, board);
  Launch();
  for (int i = 0; i < 2; ++i) Game()->BlastBrick(Levels()->BricksInGame[static_cast<std::size_t>(i)]->Object());
  RunUntil([this] { return Game()->CurrentGameState.Value() == GameState::Won; }, 10.0f);
  ASSERT_EQ(Game()->CurrentGameState.Value(), GameState::Won);
  Run(3.0f);
  EXPECT_EQ(Store().GetInt("26"), 3);
  LevelCompletedPopup* win = Ui().WinPopup();
  ASSERT_TRUE(win);
  EXPECT_EQ(win->WinScoreText(), "60");
  EXPECT_TRUE(win->WinStarShown(1));
  EXPECT_TRUE(win->WinStarShown(2));
  EXPECT_FALSE(win->WinStarShown(3));
  EXPECT_TRUE(Ui().Hud().StarShown(2)) << "the bar follows the blasts too";
  EXPECT_EQ(Ui().Hud().BricksText(), "2/2");
}

TEST_F(LevelInterfaceTest, TheBackKeyPausesAndResumesButNotOverTheOfferTheWinOrTheWinSequence) {
  Open(26, SmallBoard());
  UiManager& ui = Ui();
  BackKey();
  EXPECT_TRUE(ui.IsPauseShowing());
  EXPECT_EQ(Game()->CurrentGameState.Value(), GameState::Pause);
  BackKey();
  EXPECT_FALSE(ui.IsPauseShowing());
  Run(0.6f);
  EXPECT_EQ(Game()->CurrentGameState.Value(), GameState::Start);  // the state before the pause

  // Sent to the background while playing: paused; back in front: still paused.
  Launch();
  _app->GetEngine().SetApplicationPaused(true);
  _app->GetEngine().SetApplicationPaused(false);
  ASSERT_TRUE(ui.IsPauseShowing());
  ui.Pause()->OnClickResume();
  Run(0.6f);
  EXPECT_EQ(Game()->CurrentGameState.Value(), GameState::Playing);

  // The win sequence (PreWin), then the win screen.
  Game()->bricksNumber = 0;
  Frame();
  ASSERT_EQ(Game()->CurrentGameState.Value(), GameState::PreWin);
  BackKey();
  EXPECT_FALSE(ui.IsPauseShowing());
  RunUntil([&] { return ui.IsWinShowing(); }, 10.0f);
  ASSERT_TRUE(ui.IsWinShowing());
  BackKey();
  EXPECT_FALSE(ui.IsPauseShowing());
  EXPECT_EQ(Game()->CurrentGameState.Value(), GameState::Won);
}

TEST_F(LevelInterfaceTest, TheBackKeyLeavesTheContinueOfferAlone) {
  Open(26, SmallBoard());
  LoseByMoves();
  ASSERT_TRUE(WaitForView<TryToContinuePopup>());
  BackKey();
  EXPECT_FALSE(Ui().IsPauseShowing());
  EXPECT_TRUE(OpenView<TryToContinuePopup>());
  EXPECT_EQ(Game()->CurrentGameState.Value(), GameState::Lose);
}

TEST_F(LevelInterfaceTest, NextLevelSkipsTheMapBelowSkipMapUntilLvl) {
  struct Case {
    int Skip;
    int Level;
    const char* Scene;
  };
  const Case cases[] = {{5, 3, "Game"}, {5, 4, "Game"}, {5, 5, "Map"}, {5, 6, "Map"}, {0, 1, "Map"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Level);
    _app.reset();
    std::filesystem::remove_all(_dir);
    Open(c.Level, SmallBoard());
    Switches().SkipMapUntilLvl = c.Skip;
    WinWithScore(120);
    ASSERT_TRUE(Ui().WinPopup());
    Ui().WinPopup()->NextLevel();
    Run(0.5f);
    EXPECT_EQ(SceneName(), c.Scene);
    EXPECT_EQ(Store().GetInt("CurrentLevel"), c.Level + 1);
    if (std::string(c.Scene) == "Game") {
      WaitForBallOnPaddle();
      EXPECT_EQ(Levels()->LevelNumber, c.Level + 1);
    }
  }
}

TEST_F(LevelInterfaceTest, RetryAfterWinningLevelOneReplaysLevelOne) {
  Open(1, SmallBoard());
  WinWithScore(120);
  ASSERT_EQ(Store().GetInt("CurrentLevel"), 2);
  ASSERT_TRUE(Ui().WinPopup());
  Ui().WinPopup()->RetryLevel();
  Run(0.5f);
  EXPECT_EQ(Store().GetInt("CurrentLevel"), 1);
  WaitForBallOnPaddle();
  EXPECT_EQ(Levels()->LevelNumber, 1);
  EXPECT_EQ(Ui().Hud().LevelText(), "1");
}

}  // namespace
}  // namespace bw::test
