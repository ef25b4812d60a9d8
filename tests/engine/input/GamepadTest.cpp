// Game controllers through SDL's game-controller API, driven by SDL's virtual joystick: buttons
// and the stick reach Input, B is the back key, and unplugging releases what was held.

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/SdlGamepads.h"

using namespace bw;

namespace {

// Drives a virtual pad through the same route as a real one: a test changes the virtual state, and
// Frame polls the pads into Input and then dispatches. Nothing set on the pad is visible in Input
// until the next Frame.
struct PadRig {
  PadRig() : pads(SdlGamepads::Start()) {}
  // Poll has to come first, so that Dispatch handles what was read in this frame and not in the
  // one before.
  void Frame() {
    pads->Poll(input);
    input.Dispatch();
  }
  std::unique_ptr<SdlGamepads> pads;
  Input input;
};

TEST(Gamepads, AVirtualPadsButtonsAndStickReachInput) {
  PadRig rig;
  ASSERT_TRUE(rig.pads) << "SDL's game-controller support should start without a display";
  ASSERT_TRUE(rig.pads->PlugVirtual());
  rig.Frame();
  EXPECT_EQ(rig.pads->Connected(), 1);

  ASSERT_TRUE(rig.pads->SetVirtualButton(PadButton::A, true));
  ASSERT_TRUE(rig.pads->SetVirtualButton(PadButton::DpadLeft, true));
  rig.Frame();
  EXPECT_TRUE(rig.input.PadWentDown(PadButton::A));
  EXPECT_TRUE(rig.input.PadHeld(PadButton::DpadLeft));
  EXPECT_TRUE(rig.input.KeyboardMode());
  rig.Frame();
  // A is still pressed, so the second frame separates the two queries: PadWentDown is true only in
  // the frame of the press, PadHeld for as long as the button is down.
  EXPECT_FALSE(rig.input.PadWentDown(PadButton::A)) << "went down once";
  EXPECT_TRUE(rig.input.PadHeld(PadButton::A));

  rig.pads->SetVirtualStick({-0.5f, 0.1f});
  rig.Frame();
  EXPECT_LT(rig.input.PadStick().x, -0.3f);
  EXPECT_GT(rig.input.PadStick().x, -0.5f) << "rescaled past the dead zone";
  // The dead zone works per axis here: 0.1 on y becomes exactly 0 although x is well outside it.
  EXPECT_EQ(rig.input.PadStick().y, 0.0f) << "inside the dead zone";

  int backs = 0;
  Subscription back = rig.input.SubscribeBack([&] { return ++backs > 0; });
  rig.pads->SetVirtualButton(PadButton::B, true);
  rig.Frame();
  EXPECT_EQ(backs, 1) << "B is the back key";
  // The press is used up as the back key and must not also show as a pad button, or one press
  // could act twice.
  EXPECT_FALSE(rig.input.PadWentDown(PadButton::B));
}

TEST(Gamepads, UnpluggingReleasesEverythingAndAPadPluggedInLaterWorks) {
  PadRig rig;
  ASSERT_TRUE(rig.pads && rig.pads->PlugVirtual());
  rig.Frame();
  rig.pads->SetVirtualButton(PadButton::Start, true);
  rig.pads->SetVirtualStick({1.0f, 0.0f});
  rig.Frame();
  ASSERT_TRUE(rig.input.PadHeld(PadButton::Start));

  // The button and the stick are deliberately left as they were, so the release must come from the
  // unplugging itself.
  rig.pads->UnplugVirtual();
  rig.Frame();
  EXPECT_EQ(rig.pads->Connected(), 0);
  EXPECT_FALSE(rig.input.PadHeld(PadButton::Start)) << "nothing stays held on a pad that went away";
  EXPECT_EQ(rig.input.PadStick().x, 0.0f);

  ASSERT_TRUE(rig.pads->PlugVirtual());
  rig.Frame();
  EXPECT_EQ(rig.pads->Connected(), 1);
  rig.pads->SetVirtualButton(PadButton::Start, true);
  rig.Frame();
  // Start was down when the first pad went away. This counts as a new press only because that
  // state was cleared.
  EXPECT_TRUE(rig.input.PadWentDown(PadButton::Start));
}

}  // namespace
