// The continue offer after a lost level, in the real level scene with the real wallet and
// economy: free, paid and play-time continues, what each gives, the video button, too little
// gold, and declining to the fail popup.

#include "LevelHudFixture.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "game/hud/TryToContinuePopup.h"
#include "game/outcome/LevelFailPopup.h"

namespace bw::test {
namespace {

class ContinueOfferTest : public LevelHudTest {
 protected:
  TryToContinuePopup& Offer() {
    TryToContinuePopup* offer = WaitForView<TryToContinuePopup>();
    EXPECT_TRUE(offer);
    return *offer;
  }
  static void Click(UiButton* button) {
    ASSERT_TRUE(button);
    button->OnClick.OnNext(UiClick{});
  }
};

TEST_F(ContinueOfferTest, FreePaidAndPlayTimeContinuesGiveTheirMoves) {
  struct Case {
    const char* Name;
    int Level;
    bool ByBalls;  // lose the last ball with MovesLeft (else run out of moves)
    int MovesLeft;
    float Played;      // seconds of play before the loss
    double FreeBelow;  // MinimumTimeGamePlayToContinueFree
    bool Free, Tutorial, Video;
    int GoldAfter;  // from 500
    int MovesAfter;
  };
  // Terms: free up to level 10; out of moves 7 moves for 300 gold; out of balls +5 for 120.
  const Case cases[] = {
      {"free by level", 10, false, 0, 3.0f, 0.0, true, true, false, 500, 7},
      {"paid, out of moves", 11, false, 0, 3.0f, 0.0, false, false, true, 200, 7},
      {"paid, out of balls", 11, true, 4, 3.0f, 0.0, false, false, true, 380, 9},
      {"free by play time", 30, true, 4, 12.0f, 20.0, true, false, false, 500, 4},
      {"played too long", 30, true, 4, 25.0f, 20.0, false, false, true, 380, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    _app.reset();
    std::filesystem::remove_all(_dir);
    Open(c.Level, SmallBoard(), /*gold=*/500);
    Switches().MinimumTimeGamePlayToContinueFree = c.FreeBelow;
    GameEconomy& terms = Economy();
    terms.FreeContinueUntilLevel = 10;
    terms.OutOfMoves = {7, 300, true};
    terms.OutOfBalls = {5, 120, true};
    if (c.ByBalls)
      LoseLastBall(c.MovesLeft, c.Played);
    else
      LoseByMoves();
    TryToContinuePopup& offer = Offer();
    EXPECT_EQ(offer.GetFailType(), c.ByBalls ? FailType::OutOfBalls : FailType::OutOfMoves);
    EXPECT_EQ(offer._outOfBalls->ActiveSelf(), c.ByBalls);
    EXPECT_EQ(offer._outOfMoves->ActiveSelf(), !c.ByBalls);
    EXPECT_EQ(offer._free->ActiveSelf(), c.Free);
    EXPECT_EQ(offer._pay->ActiveSelf(), !c.Free);
    EXPECT_EQ(offer._priceText->Text, c.ByBalls ? "120" : "300");
    EXPECT_EQ(offer._tutorial->ActiveSelf(), c.Tutorial);
    EXPECT_EQ(offer._rvButton->Object().ActiveSelf(), c.Video);

    Click(offer._buyButton);
    EXPECT_TRUE(offer.IsClosing());
    EXPECT_EQ(Gold().Gold().Value(), c.GoldAfter);
    EXPECT_EQ(Levels()->LimitLevel.Value(), c.MovesAfter);
    EXPECT_EQ(Game()->CurrentGameState.Value(), GameState::Again);
    WaitForBallOnPaddle();  // then the player launches again
    EXPECT_EQ(Game()->Score.Value(), 0);
    EXPECT_FALSE(Popups().IsOpen(PopupType::TryToContinue));
  }
}

TEST_F(ContinueOfferTest, TooLittleGoldKeepsTheOfferOpenAndTakesNothing) {
  Open(11, SmallBoard(), /*gold=*/100);
  Economy().OutOfMoves = {5, 300, true};
  LoseByMoves();
  TryToContinuePopup& offer = Offer();
  EXPECT_EQ(offer._goldText->Text, "100");
  Click(offer._buyButton);
  EXPECT_FALSE(offer.IsClosing());
  EXPECT_EQ(Gold().Gold().Value(), 100);
  EXPECT_EQ(Game()->CurrentGameState.Value(), GameState::Lose);
}

TEST_F(ContinueOfferTest, AfterAVideoContinueTheNextOfferHasNoVideoButton) {
  Open(11, SmallBoard(), /*gold=*/1000);
  Economy().OutOfMoves = {5, 100, true};
  LoseByMoves();
  EXPECT_TRUE(Offer()._rvButton->Object().ActiveSelf());
  Switches().IsWatchedRVtoContinue = true;  // what a video that paid out for a continue sets
  Click(Offer()._buyButton);
  WaitForBallOnPaddle();
  LoseByMoves();
  EXPECT_FALSE(Offer()._rvButton->Object().ActiveSelf());
}

TEST_F(ContinueOfferTest, DecliningOpensTheFailPopupWithTheSameReason) {
  for (bool byBalls : {false, true}) {
    SCOPED_TRACE(byBalls);
    _app.reset();
    std::filesystem::remove_all(_dir);
    Open(11, SmallBoard(), /*gold=*/0);
    if (byBalls)
      LoseLastBall(3, 5.0f);
    else
      LoseByMoves();
    TryToContinuePopup& offer = Offer();
    Click(offer._closeButton);
    EXPECT_TRUE(offer.IsClosing());
    LevelFailPopup* fail = WaitForView<LevelFailPopup>();
    ASSERT_TRUE(fail);
    EXPECT_EQ(fail->GetFailType(), byBalls ? FailType::OutOfBalls : FailType::OutOfMoves);
    EXPECT_EQ(Game()->CurrentGameState.Value(), GameState::Lose);
  }
}

}  // namespace
}  // namespace bw::test
