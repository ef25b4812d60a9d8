// A button that opens a popup kind, tapped through the real UI.

#include <gtest/gtest.h>

#include "../outcome/OutcomeSession.h"
#include "engine/GameObject.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "game/popups/OpenPopupButton.h"
#include "game/ui/UiKit.h"

namespace bw {
namespace {

TEST(OpenPopupButtonTest, ATapOpensItsKind) {
  test::OutcomeSession s;
  Engine& engine = s.GetEngine();
  GameObject& canvas = engine.CreateObject("ButtonCanvas");
  canvas.AddComponent<UiCanvas>();
  UiButton& button = UiKit::AddButton(engine, "OpenNoVideo", canvas, "blue", "Help", 340, 1500, 400);
  // The component gets the scene's services, through which it reaches the same popup service that
  // the session asks below.
  button.Object().AddInjectedComponent<OpenPopupButton>(engine.CurrentScene().Services(), button, PopupType::NoVideo);
  s.Run(0.1f);
  // Checked after some frames have run, so neither making the button nor showing it opens the
  // popup; only the tap that follows does.
  EXPECT_FALSE(s.Popups().IsOpen(PopupType::NoVideo));
  s.Script("tap OpenNoVideo");
  EXPECT_TRUE(s.Popups().IsOpen(PopupType::NoVideo));
}

}  // namespace
}  // namespace bw
