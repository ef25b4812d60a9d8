// The keyboard's and gamepad's focus through Input and UiSystem in the real engine: what the
// focus can reach, Tab and arrow steps, pressing, modal popups, the game's claim on the arrows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

using namespace bw;

namespace {

// Drives a real engine with queued key, pad and pointer events and checks which button holds the
// focus and which ones get clicked. FocusRig binds the services, routes Input to the UI and
// dispatches queued input before each frame, so an event has no effect until the next Frame call.
// The tests read the results back through Focused, which scans the visible widgets, and through
// clicks, which the button subscriptions fill. The popup is built hidden, and a test switches it
// on to take the focus away from the screen below.
constexpr float Dt = 1.0f / 60.0f;

// A screen like the map's: three small buttons in a row near the top, a large main button
// below them; a popup (full-screen dim, a large OK and a small close button) that can be shown.
struct FocusRig {
  // The callbacks set up here capture this, so a rig must stay where it was built and not be
  // copied or moved.
  FocusRig() {
    Container& c = engine.ProjectContainer();
    c.BindInstance<Screen>(screen);
    c.BindSingle<UiSystem>();
    c.BindSingle<Input>();
    ui = &c.Resolve<UiSystem>();
    input = &c.Resolve<Input>();
    input->SetRouter(ui);
    // Input and the UI are wired both ways: events go to the UI as the router, and the UI asks
    // back whether a claim on the arrows is live.
    ui->GameClaimsDirections = [this] { return input->DirectionsClaimed(); };
    engine.SetBeforeFrame([this](float) { input->Dispatch(); });

    GameObject& screenCanvas = Canvas("Screen", 0);
    Button("Left", screenCanvas, {200, 200}, {-300, 600});
    Button("Middle", screenCanvas, {200, 200}, {0, 600});
    Button("Right", screenCanvas, {200, 200}, {300, 600});
    Button("Play", screenCanvas, {640, 220}, {0, -600});

    GameObject& popupCanvas = Canvas("Popup", 100);
    popup = &engine.CreateObject("PopupRoot", &popupCanvas);
    popup->AddComponent<UiRect>().Stretch();
    // Dim is created before the two buttons, so they draw above it, while its full-screen image
    // covers the Screen canvas, which sorts at 0 against 100 here.
    engine.CreateObject("Dim", popup).AddComponent<UiRect>().Stretch().Object().AddComponent<UiImage>();
    Button("Ok", *popup, {440, 160}, {0, -100});
    Button("Close", *popup, {110, 110}, {300, 300});
    popup->SetActive(false);
    engine.Frame(Dt);
  }
  GameObject& Canvas(const std::string& name, int order) {
    GameObject& o = engine.CreateObject(name);
    o.AddComponent<UiCanvas>().SortingOrder = order;
    return o;
  }
  void Button(const std::string& name, GameObject& parent, Vec2 size, Vec2 position) {
    UiRect& r = engine.CreateObject(name, &parent).AddComponent<UiRect>().SetSize(size).SetPosition(position);
    r.Object().AddComponent<UiImage>();
    bag +=
        r.Object().AddComponent<UiButton>().OnClick.Subscribe([this](const UiClick& c) { clicks.push_back(c.Name); });
  }
  // Down and up go in separate frames, so one call runs two frames and leaves no key held.
  void Key(bw::Key key, bool shift = false) {
    input->QueueKey(key, true, shift);
    engine.Frame(Dt);
    input->QueueKey(key, false, shift);
    engine.Frame(Dt);
  }
  void Pad(PadButton button) {
    input->QueuePadButton(button, true);
    engine.Frame(Dt);
    input->QueuePadButton(button, false);
    engine.Frame(Dt);
  }
  std::string Focused() const {
    std::string name;
    // Names are joined with a plus, so two focused widgets would read as Left+Middle and fail a
    // comparison instead of hiding behind the first.
    for (const UiWidgetInfo& w : ui->VisibleWidgets())
      if (w.Focused) name += (name.empty() ? "" : "+") + w.Name;
    return name;
  }

  Screen screen{};
  Engine engine;
  UiSystem* ui = nullptr;
  Input* input = nullptr;
  GameObject* popup = nullptr;
  std::vector<std::string> clicks;
  // Declared last and so destroyed first, which ends the subscriptions while the engine's buttons
  // and the clicks vector they write to still exist.
  SubscriptionBag bag;
};

TEST(UiFocus, TabShowsTheMainActionThenStepsInReadingOrderAndEnterPresses) {
  FocusRig rig;
  EXPECT_EQ(rig.Focused(), "") << "no focus shows before a key is used";
  rig.Key(Key::Tab);
  EXPECT_EQ(rig.Focused(), "Play") << "the first key shows the focus on the largest button";
  // The bool is shift. Play sits lowest, 600 below the centre, so Tab from it wraps round to Left
  // at the top, and shift+Tab from it goes back to Right.
  const std::vector<std::pair<bool, const char*>> steps = {{false, "Left"}, {false, "Middle"}, {false, "Right"},
                                                           {false, "Play"}, {true, "Right"},   {true, "Middle"}};
  for (const auto& [shift, expected] : steps) {
    rig.Key(Key::Tab, shift);
    EXPECT_EQ(rig.Focused(), expected) << (shift ? "shift+tab" : "tab");
  }
  rig.input->QueueKey(Key::Enter, true);
  rig.engine.Frame(Dt);
  EXPECT_TRUE(rig.clicks.empty()) << "a press clicks on its release, as a pointer does";
  rig.input->QueueKey(Key::Enter, false);
  rig.engine.Frame(Dt);
  EXPECT_EQ(rig.clicks, std::vector<std::string>{"Middle"});
  EXPECT_FALSE(rig.input->KeyWentDown(Key::Enter)) << "the UI took the key";
}

TEST(UiFocus, ArrowsAndTheDpadGoToTheNearestButtonInTheirDirection) {
  FocusRig rig;
  rig.Key(Key::Up);  // shows the focus on Play
  // Up from Play picks Middle, straight above it at x 0, over Left and Right, which are 300 to the
  // side.
  const std::vector<std::pair<bw::Key, const char*>> steps = {
      {Key::Up, "Middle"},    {Key::Left, "Left"},   {Key::Left, "Left"},  // nothing further left: it stays
      {Key::Right, "Middle"}, {Key::Right, "Right"}, {Key::Down, "Play"},
  };
  for (const auto& [key, expected] : steps) {
    rig.Key(key);
    EXPECT_EQ(rig.Focused(), expected);
  }
  rig.Pad(PadButton::DpadUp);
  EXPECT_EQ(rig.Focused(), "Middle");
  rig.input->QueuePadStick({0.9f, 0.0f});
  rig.engine.Frame(Dt);
  rig.input->QueuePadStick({1.0f, 0.0f});  // still tilted: no second step
  rig.engine.Frame(Dt);
  EXPECT_EQ(rig.Focused(), "Right");
  rig.Pad(PadButton::A);
  EXPECT_EQ(rig.clicks, std::vector<std::string>{"Right"});
}

TEST(UiFocus, APopupTakesTheFocusAndGivesItBackWhenItCloses) {
  FocusRig rig;
  rig.Key(Key::Tab);
  rig.Key(Key::Tab);  // Left
  // Ok covers 440 x 160 = 70400 square units against 12100 for Close, so it is the one that takes
  // the focus.
  rig.popup->SetActive(true);
  rig.engine.Frame(Dt);
  EXPECT_EQ(rig.Focused(), "Ok") << "the popup's main button, in keyboard mode";
  for (int i = 0; i < 4; ++i) {
    rig.Key(Key::Tab);
    EXPECT_TRUE(rig.Focused() == "Ok" || rig.Focused() == "Close") << "nothing under the dim: " << rig.Focused();
  }
  rig.popup->SetActive(false);
  rig.engine.Frame(Dt);
  EXPECT_EQ(rig.Focused(), "Left");
}

TEST(UiFocus, TheGameKeepsClaimedDirectionsUnlessAPopupIsUp) {
  FocusRig rig;
  Subscription claim = rig.input->ClaimDirections();
  rig.input->QueueKey(Key::Left, true);
  rig.engine.Frame(Dt);
  EXPECT_TRUE(rig.input->KeyWentDown(Key::Left));
  EXPECT_TRUE(rig.input->KeyHeld(Key::Left));
  EXPECT_EQ(rig.Focused(), "") << "steering shows no focus";
  rig.input->QueueKey(Key::Left, false);
  rig.Pad(PadButton::A);
  EXPECT_TRUE(rig.clicks.empty()) << "without a focus the pad's A is the game's";

  rig.popup->SetActive(true);
  rig.engine.Frame(Dt);
  EXPECT_EQ(rig.Focused(), "Ok");
  rig.input->QueueKey(Key::Right, true);
  rig.engine.Frame(Dt);
  EXPECT_FALSE(rig.input->KeyWentDown(Key::Right)) << "the popup's focus took it";
  // Close lies 300 to the right of Ok but also 400 higher, so a step need not be in line with the
  // button it leaves.
  EXPECT_EQ(rig.Focused(), "Close");
  rig.input->QueueKey(Key::Right, false);
  claim.Dispose();
  rig.popup->SetActive(false);
  rig.Key(Key::Left);
  EXPECT_NE(rig.Focused(), "") << "unclaimed, the arrows move the focus again";
}

TEST(UiFocus, APointerPressHidesTheFocusAndAVanishedFocusMovesOn) {
  FocusRig rig;
  rig.Key(Key::Tab);
  // Play spans x 220 to 860 and y 1450 to 1670 on the 1080 x 1920 screen, so this press lands on
  // no button.
  rig.input->QueuePointer(PointerPhase::Down, {100, 1700});
  rig.input->QueuePointer(PointerPhase::Up, {100, 1700});
  rig.engine.Frame(Dt);
  EXPECT_EQ(rig.Focused(), "");
  rig.Key(Key::Enter);
  EXPECT_TRUE(rig.clicks.empty()) << "Enter first shows the focus again";
  EXPECT_EQ(rig.Focused(), "Play");
  rig.engine.Find("Play")->SetActive(false);
  rig.engine.Frame(Dt);
  EXPECT_NE(rig.Focused(), "") << "keyboard mode: another button takes the focus";
  EXPECT_NE(rig.Focused(), "Play");
}

}  // namespace
