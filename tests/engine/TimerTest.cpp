// Timers: waits on scaled game time that belong to a component.

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Promise.h"
#include "engine/Timer.h"

using namespace bw;

namespace {

// Schedules timers on a component and steps frames to see when, and whether, they fire. Both forms
// of Timer::Schedule run side by side, the one returning a promise and the one taking a callback,
// and must agree. Each case gets a fresh World, so no time scale or leftover timer carries over.
class Host final : public Component {};

struct World {
  Engine engine;
  GameObject& object = engine.CreateObject("host");
  Host& host = object.AddComponent<Host>();
};

TEST(Timer, FiresAfterTheDelayInScaledGameTime) {
  struct Case {
    float TimeScale;
    int FramesUntilFired;  // frames of 0.1 s real time; the delay is 0.3 s of game time
  };
  // At scale 2 a frame adds 0.2 s, so the delay is passed on frame 2 at 0.4 s; at scale 0.5 it
  // takes six frames of 0.05 s.
  const Case cases[] = {{1.0f, 3}, {0.5f, 6}, {2.0f, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.TimeScale);
    World w;
    w.engine.SetTimeScale(c.TimeScale);
    int promised = 0, tasks = 0;
    Promise<> done = Timer::Schedule(w.host, 0.3f);
    done.Then([&] { ++promised; });
    Timer::Schedule(w.host, 0.3f, [&] { ++tasks; });
    // The five extra frames show that neither form fires a second time.
    for (int frame = 1; frame <= c.FramesUntilFired + 5; ++frame) {
      w.engine.Frame(0.1f);
      const int expected = frame >= c.FramesUntilFired ? 1 : 0;
      ASSERT_EQ(promised, expected) << "frame " << frame;
      ASSERT_EQ(tasks, expected) << "frame " << frame;
    }
    EXPECT_TRUE(done.IsResolved());
  }
}

TEST(Timer, AbandonedWhenTheOwnerObjectGoesAwayFirst) {
  enum class What { DeactivateObject, DestroyObject, DisableComponentOnly };
  struct Case {
    What Action;
    bool Fires;
  };
  const Case cases[] = {
      {What::DeactivateObject, false},
      {What::DestroyObject, false},
      {What::DisableComponentOnly, true},  // routines run on while only the component is disabled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Action));
    World w;
    int tasks = 0;
    Promise<> done = Timer::Schedule(w.host, 0.3f);
    Timer::Schedule(w.host, 0.3f, [&] { ++tasks; });
    w.engine.Frame(0.1f);
    switch (c.Action) {
      case What::DeactivateObject:
        w.object.SetActive(false);
        break;
      case What::DestroyObject:
        w.object.Destroy();
        break;
      case What::DisableComponentOnly:
        w.host.SetEnabled(false);
        break;
    }
    w.engine.Frame(0.1f);
    if (c.Action == What::DeactivateObject) w.object.SetActive(true);  // coming back does not revive it
    for (int i = 0; i < 10; ++i) w.engine.Frame(0.1f);
    EXPECT_EQ(done.IsResolved(), c.Fires);
    // An abandoned wait leaves its promise pending rather than settled, so a handler chained with
    // Then would not run.
    EXPECT_EQ(done.IsPending(), !c.Fires);
    EXPECT_EQ(tasks, c.Fires ? 1 : 0);
  }
}

}  // namespace
