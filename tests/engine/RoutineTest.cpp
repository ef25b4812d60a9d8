// Routines and named delayed calls run on game time, after the frame's OnUpdate handlers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DelayedCalls.h"
#include "engine/Engine.h"
#include "engine/RoutineRunner.h"

using namespace bw;

namespace {

// Steps whole engine frames and checks on which frame each part of a routine or delayed call runs,
// and what ends it early. Each test builds its own engine with one object and one component,
// starts work on that component, then compares a log or counter. That work writes to the test's
// locals by reference, so they must outlive the last frame that can run it.
class Host final : public Component {};

// Members are initialised in declaration order, so engine must stay first: object is created by
// it, and host is added to that object.
struct Fixture {
  Engine engine;
  GameObject& object = engine.CreateObject("host");
  Host& host = object.AddComponent<Host>();
  void RunFrames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) engine.Frame(dt);
  }
};

Routine Steps(std::vector<std::string>& log, Engine& engine) {
  log.push_back("begin@" + std::to_string(engine.Time().FrameCount));
  co_await NextFrame{};
  log.push_back("next@" + std::to_string(engine.Time().FrameCount));
  co_await WaitSeconds{0.3f};
  log.push_back("waited@" + std::to_string(engine.Time().FrameCount));
}

TEST(Routines, RunAtOnceThenResumeOnFramesAndGameTime) {
  Fixture f;
  std::vector<std::string> log;
  f.engine.Frame(0.1f);  // frame 0 done
  // One frame is done, so FrameCount reads 1 here and still reads 1 inside the next frame. That is
  // why begin and next both log 1, and the 0.3 s wait ends on frame 4.
  const RoutineId id = f.host.StartRoutine(Steps(log, f.engine));
  EXPECT_NE(id, 0u);
  EXPECT_EQ(log, (std::vector<std::string>{"begin@1"}));  // ran up to its first wait inside the call
  f.RunFrames(1);                                         // frame 1: next frame
  EXPECT_EQ(log.back(), "next@1");
  f.RunFrames(2);  // 0.2 s later: not yet
  EXPECT_EQ(log.size(), 2u);
  f.RunFrames(1);  // 0.3 s after the wait began
  EXPECT_EQ(log.back(), "waited@4");
  EXPECT_FALSE(f.engine.Routines().IsRunning(id));
}

Routine Inner(std::vector<std::string>& log) {
  log.push_back("inner-begin");
  co_await WaitSeconds{0.2f};
  log.push_back("inner-end");
}
Routine Outer(std::vector<std::string>& log) {
  log.push_back("outer-begin");
  co_await Inner(log);
  log.push_back("outer-end");
}

TEST(Routines, AwaitingARoutineRunsItToTheEndFirst) {
  Fixture f;
  std::vector<std::string> log;
  f.host.StartRoutine(Outer(log));
  EXPECT_EQ(log, (std::vector<std::string>{"outer-begin", "inner-begin"}));
  // 0.2 s ends Inner's wait, and Outer goes on in that same frame: handing control back costs no
  // extra frame.
  f.RunFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"outer-begin", "inner-begin", "inner-end", "outer-end"}));
}

Routine Forever(int& ticks) {
  for (;;) {
    ++ticks;
    co_await NextFrame{};
  }
}

TEST(Routines, EndWhenTheObjectIsDeactivatedOrDestroyedButNotWhenTheComponentIsDisabled) {
  Fixture f;
  int ticks = 0;
  f.host.StartRoutine(Forever(ticks));
  f.RunFrames(2);
  EXPECT_EQ(ticks, 3);
  f.host.SetEnabled(false);
  f.RunFrames(1);
  EXPECT_EQ(ticks, 4);
  // No frame runs between off and on, so deactivation alone must end the routine.
  f.object.SetActive(false);
  f.object.SetActive(true);
  f.RunFrames(3);
  EXPECT_EQ(ticks, 4);
  EXPECT_EQ(f.engine.Routines().Count(), 0u);

  f.host.StartRoutine(Forever(ticks));
  f.object.Destroy();
  f.RunFrames(2);
  EXPECT_EQ(f.engine.Routines().Count(), 0u);
}

TEST(Routines, WaitUntilAndStopFromInside) {
  Fixture f;
  bool open = false;
  int after = 0;
  RoutineId self = 0;
  // A coroutine lambda reads its captures through the closure object, so gate has to be a named
  // local that outlives the routine.
  auto gate = [&]() -> Routine {
    co_await WaitUntil{[&] { return open; }};
    ++after;
    f.host.StopRoutine(self);
    co_await NextFrame{};
    ++after;  // never reached: stopped itself
  };
  // The routine's first stretch runs inside this call, before self is assigned. It must park at
  // WaitUntil there, which it does because open is still false.
  self = f.host.StartRoutine(gate());
  f.RunFrames(3);
  EXPECT_EQ(after, 0);
  open = true;
  f.RunFrames(3);
  EXPECT_EQ(after, 1);
  EXPECT_FALSE(f.engine.Routines().IsRunning(self));
}

TEST(DelayedCalls, RunByNameOnGameTimeAndCanBeCancelled) {
  Fixture f;
  std::vector<std::string> log;
  f.host.Invoke("ReturnPaddleScale", 0.25f,
                [&] { log.push_back("paddle@" + std::to_string(f.engine.Time().FrameCount)); });
  // Booked second but due first: 0.15 s is passed at t = 0.2, and 0.25 s at t = 0.3.
  f.host.Invoke("ChangeFireBalls", 0.15f, [&] { log.push_back("fire@" + std::to_string(f.engine.Time().FrameCount)); });
  f.host.Invoke("Cancelled", 0.1f, [&] { log.push_back("cancelled"); });
  EXPECT_TRUE(f.host.IsInvoking("ReturnPaddleScale"));
  f.host.CancelInvoke("Cancelled");
  EXPECT_FALSE(f.host.IsInvoking("Cancelled"));
  // Inactive objects keep their delayed calls (a paused level's timers run on).
  f.object.SetActive(false);
  f.RunFrames(3);  // t = 0.1, 0.2, 0.3
  EXPECT_EQ(log, (std::vector<std::string>{"fire@1", "paddle@2"}));
  EXPECT_FALSE(f.host.IsInvoking("ReturnPaddleScale"));
}

TEST(DelayedCalls, FollowTheTimeScaleRepeatAndEndWithTheirComponent) {
  Fixture f;
  int calls = 0;
  // The first delay is 0.1 s and the gap 0.2 s, so calls fall due at 0.1, 0.3 and 0.5 s.
  f.host.InvokeRepeating("Tick", 0.1f, 0.2f, [&] { ++calls; });
  f.engine.SetTimeScale(0.5f);
  f.RunFrames(2);  // 0.1 s of scaled time
  EXPECT_EQ(calls, 1);
  f.engine.SetTimeScale(1.0f);
  f.RunFrames(4);  // t = 0.2 .. 0.5: due at 0.3 and 0.5
  EXPECT_EQ(calls, 3);
  f.object.Destroy();
  f.RunFrames(5);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(f.engine.Delayed().Count(), 0u);
}

}  // namespace
