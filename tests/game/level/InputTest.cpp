// The level's finger area through the real Input: which pointer events hold the paddle,
// which make a click that launches the ball.

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "game/level/InputDetect.h"

namespace bw {
namespace {

// Feeds queued pointer, key and gamepad events through a real Input and Engine into an
// InputDetect, then checks its flags and clicks. Queued events are dispatched just before a frame,
// so a test queues first, runs a frame and only then looks. One subscription stores each click
// together with the state of the up flag at that moment.
class InputTest : public ::testing::Test {
 protected:
  InputTest() {
    engine.ProjectContainer().BindInstance<Input>(input);
    engine.SetBeforeFrame([this](float) { input.Dispatch(); });
    detect = &engine.CreateObject("InputDetect").AddInjectedComponent<InputDetect>(engine.CurrentScene().Services());
    _clicks = detect->ClickButton.Subscribe([this](const PointerEvent& e) {
      clicks.push_back(e);
      // Read inside the handler, since after the frame nobody could tell whether the flag was set
      // before the click went out or after it.
      upWhenClicked = detect->InputUpActive;
    });
  }
  void Send(std::initializer_list<PointerPhase> phases) {
    float x = 100.0f;
    for (PointerPhase p : phases) input.QueuePointer(p, {x += 10.0f, 900.0f});
    engine.Frame(GameTime::FixedDeltaTime);
  }

  // Declared before the engine, so it is destroyed after it; the engine's before-frame hook calls
  // into it.
  Input input;
  Engine engine;
  InputDetect* detect = nullptr;
  std::vector<PointerEvent> clicks;
  bool upWhenClicked = false;
  // Last member, so it is destroyed first, before the vector and the flag its handler writes to.
  Subscription _clicks;
};

TEST_F(InputTest, PointerEventsSetTheFlagsAndAPressThenReleaseClicks) {
  using P = PointerPhase;
  struct Case {
    std::vector<P> events;
    bool active;
    bool up;
    int clicks;
  };
  const Case cases[] = {
      {{P::Down}, true, false, 0},
      {{P::Down, P::Move}, true, false, 0},
      {{P::Down, P::Up}, false, true, 1},
      {{P::Down, P::Move, P::Move, P::Up}, false, true, 1},
      {{P::Down, P::Exit}, false, false, 0},
      {{P::Down, P::Exit, P::Up}, false, true, 0},  // the press was abandoned
      {{P::Move}, false, false, 0},                 // a mouse hovering
      {{P::Up}, false, true, 0},
  };
  for (const Case& c : cases) {
    clicks.clear();
    // One fixture serves all cases, and a case such as a lone Down ends with the finger still
    // held; Exit ends that press without a click.
    Send({P::Exit});  // from a clean surface
    for (P p : c.events) input.QueuePointer(p, {200.0f, 900.0f});
    // The whole case is handled in one frame, so a press and release that fall between two frames
    // must still click.
    engine.Frame(GameTime::FixedDeltaTime);
    EXPECT_EQ(detect->InputActive, c.active) << "case with " << c.events.size() << " events";
    EXPECT_EQ(detect->InputUpActive, c.up) << "case with " << c.events.size() << " events";
    EXPECT_EQ(static_cast<int>(clicks.size()), c.clicks) << "case with " << c.events.size() << " events";
  }
}

TEST_F(InputTest, AClickCarriesTheReleaseWithTheFlagsAlreadySet) {
  input.QueuePointer(PointerPhase::Down, {300.0f, 1200.0f});
  input.QueuePointer(PointerPhase::Up, {320.0f, 1180.0f});
  engine.Frame(GameTime::FixedDeltaTime);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].Position, (Vec2{320.0f, 1180.0f}));
  EXPECT_TRUE(upWhenClicked) << "the level checks InputUpActive when the click arrives";
  EXPECT_EQ(detect->PointerPosition(), (Vec2{320.0f, 1180.0f}));
}

// A UI widget that takes every press (a button over the field).
class TakesPresses final : public IPointerRouter {
 public:
  // Only Down is taken, so the later Up still reaches the field, where it finds no press to
  // complete.
  bool RoutePointer(const PointerEvent& e) override { return e.Phase == PointerPhase::Down; }
  bool RouteBack() override { return false; }
};

TEST_F(InputTest, SpaceAndAGamepadsALaunchLikeAClickAndAHoveringMouseIsNoFinger) {
  input.QueueKey(Key::Space, true);
  engine.Frame(GameTime::FixedDeltaTime);
  input.QueueKey(Key::Space, false);
  input.QueuePadButton(PadButton::A, true);
  engine.Frame(GameTime::FixedDeltaTime);
  // One click for each key or button going down; the release of Space in the second frame adds
  // none.
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_TRUE(upWhenClicked);
  input.QueuePadButton(PadButton::A, false);
  input.QueuePointer(PointerPhase::Move, {400.0f, 900.0f}, PointerSource::Mouse);
  engine.Frame(GameTime::FixedDeltaTime);
  EXPECT_FALSE(detect->InputActive);
  EXPECT_TRUE(detect->MouseSteers());
  EXPECT_TRUE(detect->TakeMouseMove());
  EXPECT_FALSE(detect->TakeMouseMove()) << "once per move";
  EXPECT_TRUE(input.DirectionsClaimed()) << "the level's arrows steer the paddle";
}

TEST_F(InputTest, APressTakenByTheInterfaceIsNoClickOnTheField) {
  TakesPresses router;
  input.SetRouter(&router);
  Send({PointerPhase::Down});
  EXPECT_FALSE(detect->InputActive);
  Send({PointerPhase::Up});
  EXPECT_TRUE(clicks.empty());
  // The router is a local and the fixture's Input outlives it, so the pointer is cleared before
  // the scope ends.
  input.SetRouter(nullptr);
}

}  // namespace
}  // namespace bw
