// The map's exit panel in a small map-like scene: the back key opens it only when no popup is
// open, Stay and the back key put it away, Quit leaves.

#include <gtest/gtest.h>

#include "OutcomeSession.h"
#include "engine/GameObject.h"
#include "game/outcome/ExitPopup.h"
#include "game/popups/Popup.h"
#include "game/popups/PopupService.h"

namespace bw {
namespace {

using test::OutcomeSession;

class ExitPopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _s.GetEngine().RegisterScene("ExitFixture", [this](Engine& e, Scene& s) {
      PopupService::CreateLayer(e, s, nullptr);
      _exit = &ExitPopup::Create(e, s);
      _exit->ShowLevels = [this](bool shown) { _levelsShown = shown; };
    });
    _s.GetEngine().LoadScene("ExitFixture");
    _s.Run(0.1f);
  }

  OutcomeSession _s;
  ExitPopup* _exit = nullptr;
  bool _levelsShown = true;
};

TEST_F(ExitPopupTest, BackWithAPopupOpenDoesNothingAndWithNoneShowsThePanel) {
  _s.Popups().OpenPopup<Popup>(PopupType::NoVideo);
  _s.Script("wait_for NoVideoOk 2\nkey back\nwait 0.1");
  EXPECT_FALSE(_exit->IsShown()) << "the popup took the key";
  EXPECT_FALSE(_s.Visible("ExitQuit"));

  _s.Script("wait 0.6\nkey back\nwait 0.5");
  EXPECT_TRUE(_exit->IsShown());
  EXPECT_TRUE(_s.Visible("ExitQuit"));
  EXPECT_FALSE(_levelsShown);

  _s.Script("key back\nwait 0.5");  // the back key on the panel is Stay
  EXPECT_FALSE(_exit->IsShown());
  EXPECT_TRUE(_levelsShown);

  _s.Script("key back\nwait 0.5\ntap ExitStay\nwait 0.5");
  EXPECT_FALSE(_exit->IsShown());
  EXPECT_FALSE(_s.Visible("ExitStay"));
}

TEST_F(ExitPopupTest, QuitEndsTheApplicationOrLoadsItsScene) {
  _s.Script("key back\nwait 0.5\ntap ExitQuit");
  EXPECT_FALSE(_s.GetEngine().QuitRequested());
  EXPECT_EQ(_s.GetEngine().CurrentScene().Name(), "Map") << "\"Map\" by default";

  _s.GetEngine().LoadScene("ExitFixture");
  _s.Run(0.1f);
  _exit->Scene = ExitPopup::ExitScene;
  _s.Script("key back\nwait 0.5\ntap ExitQuit");
  EXPECT_TRUE(_s.GetEngine().QuitRequested());
}

}  // namespace
}  // namespace bw
