// The level fail popup on the real level scene: its heading, retry through a fade, the way to
// the map, and stepping aside while its booster bar sells a booster.

#include <gtest/gtest.h>

#include "OutcomeSession.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "game/outcome/LevelFailPopup.h"
#include "game/ui/SceneFader.h"

namespace bw {
namespace {

using test::OutcomeSession;

// Waits for the retry button and then 0.4 s more before handing the popup back, so that callers
// can tap it at once. A failed wait ends only Script, not this function, so the root may be
// missing; null then comes back and each caller asserts on it.
LevelFailPopup* OpenFail(OutcomeSession& s, FailType type) {
  s.Editor().OpenLevelFail(type);
  s.Script("wait_for LoseRetry 2\nwait 0.4");
  GameObject* root = s.GetEngine().Find("LosePopup");
  return root ? root->GetComponent<LevelFailPopup>() : nullptr;
}

TEST(LevelFailPopupTest, ShowsTheHeadingOfTheFailType) {
  struct Case {
    FailType Type;
    const char* Shown;
    const char* Hidden;
  };
  for (const Case& c : {Case{FailType::OutOfMoves, "LoseOutOfMovesText", "LoseOutOfBallsText"},
                        Case{FailType::OutOfBalls, "LoseOutOfBallsText", "LoseOutOfMovesText"}}) {
    SCOPED_TRACE(c.Shown);
    // A new session for each type, so a heading left by the first popup cannot satisfy the second
    // case.
    OutcomeSession s;
    LevelFailPopup* popup = OpenFail(s, c.Type);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetFailType(), c.Type);
    EXPECT_TRUE(s.Visible(c.Shown));
    EXPECT_FALSE(s.Visible(c.Hidden));
  }
}

TEST(LevelFailPopupTest, RetryWithNoVideoPayoutStartsTheLevelOverAfterTheFade) {
  OutcomeSession s;
  ASSERT_NE(OpenFail(s, FailType::OutOfBalls), nullptr);
  // Building the session has already loaded the level once, so the later checks compare with this
  // count and not with zero.
  const int loads = s.GameLoads;
  // The fader comes from the scene that the retry replaces, so it is read only before the fade has
  // run out.
  SceneFader& fader = s.GetEngine().CurrentScene().Services().Resolve<SceneFader>();
  s.Script("tap LoseRetry");
  EXPECT_TRUE(fader.IsFadingOut());
  EXPECT_EQ(s.GameLoads, loads) << "the level waits for the fade";
  s.Script("tap LoseRetry");  // a second tap while fading starts nothing more
  s.Run(SceneFader::FadeSeconds + 0.2f);
  EXPECT_EQ(s.GameLoads, loads + 1);
  EXPECT_EQ(s.GetEngine().CurrentScene().Name(), "Game");
  EXPECT_FALSE(s.Popups().HasPopupOpen()) << "the new level starts without the popup";
}

TEST(LevelFailPopupTest, MapGoesToTheMapAfterTheFade) {
  OutcomeSession s;
  ASSERT_NE(OpenFail(s, FailType::OutOfMoves), nullptr);
  s.Script("tap LoseMap");
  EXPECT_EQ(s.GetEngine().CurrentScene().Name(), "Game") << "waits for the fade";
  s.Run(SceneFader::FadeSeconds + 0.2f);
  EXPECT_EQ(s.GetEngine().CurrentScene().Name(), "Map");
}

TEST(LevelFailPopupTest, StepsAsideWhileTheBarsPurchasePopupIsUp) {
  // With no paddle booster saved, the tap on its view brings up the purchase popup that the script
  // waits for.
  OutcomeSession s({{"Gold", 0}});
  LevelFailPopup* popup = OpenFail(s, FailType::OutOfMoves);
  ASSERT_NE(popup, nullptr);
  s.Script("tap BoosterViewPaddle\nwait_for BoostersPurchaseBuy 2\nwait 0.4");
  EXPECT_EQ(popup->GetAnimator()->CurrentClip(), "Hide");
  EXPECT_FALSE(s.Visible("LoseRetry"));
  s.Script("tap BoostersPurchaseClose\nwait 0.6");
  // The fail popup was hidden, not closed, so the pointer from OpenFail still holds and the same
  // object plays its way back in.
  EXPECT_EQ(popup->GetAnimator()->CurrentClip(), "Show");
  EXPECT_TRUE(s.Visible("LoseRetry"));
}

}  // namespace
}  // namespace bw
