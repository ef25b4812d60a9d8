// Promises on their own, then promises of tweens (ToPromise) on the engine's frames.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Promise.h"
#include "engine/TweenManager.h"
#include "engine/TweenPromise.h"
#include "engine/Tweens.h"

using namespace bw;

namespace {

// ---- promises ----------------------------------------------------------------------------

TEST(Promise, SettlesOnceAndLateCallbacksRunAtOnce) {
  // The four pairs cover both ways a second call could spoil a settled promise: the same outcome
  // with another value, and the opposite outcome.
  enum class Op { Resolve, Reject };
  const Op ops[] = {Op::Resolve, Op::Reject};
  for (Op first : ops) {
    for (Op second : ops) {
      SCOPED_TRACE(testing::Message() << "first " << static_cast<int>(first) << " second " << static_cast<int>(second));
      Promise<int> p;
      // resolved sums the values instead of counting calls, so a second delivery would show up as
      // 101 and not pass for a single one.
      int resolved = 0, rejected = 0, finals = 0;
      p.Then([&](int v) { resolved += v; });
      p.Catch([&](const std::string&) { ++rejected; });
      p.Finally([&] { ++finals; });
      EXPECT_TRUE(p.IsPending());
      auto apply = [&](Op op, int value, const char* reason) {
        if (op == Op::Resolve) {
          p.Resolve(value);
        } else {
          p.Reject(reason);
        }
      };
      apply(first, 1, "first");
      apply(second, 100, "second");  // ignored
      const bool ok = first == Op::Resolve;
      EXPECT_EQ(p.IsResolved(), ok);
      EXPECT_EQ(p.IsRejected(), !ok);
      EXPECT_EQ(resolved, ok ? 1 : 0);
      EXPECT_EQ(rejected, ok ? 0 : 1);
      EXPECT_EQ(finals, 1);
      EXPECT_EQ(p.Reason(), ok ? "" : "first");
      if (ok) {
        EXPECT_EQ(*p.Value(), 1);
      }

      // Started at zero for each pair. Finally adds 1 whatever the outcome and Then adds ten times
      // the value, so resolving first gives 1 + 1 * 10 = 11 and rejecting first gives 1, with Then
      // left out.
      int late = 0;  // attached after settling: runs at once, with the first outcome
      p.Finally([&] { ++late; });
      p.Then([&](int v) { late += v * 10; });
      EXPECT_EQ(late, ok ? 11 : 1);
    }
  }
}

// A step that returns a plain value hands it to the next step, while a step that returns a promise
// holds the chain until that promise settles. Here 21 becomes 42, then the last step waits for
// inner.
TEST(Promise, ThenChainsValuesAndWaitsForReturnedPromises) {
  Promise<int> start;
  Promise<> inner;
  int got = 0;
  bool finished = false;
  Promise<> end = start.Then([](int v) { return v * 2; })
                      .Then([&](int v) {
                        // The lambda returns a copy of inner, yet resolving the original below
                        // releases the chain, so copies of a promise must share one state.
                        got = v;
                        return inner;  // the chain waits for it
                      })
                      .Then([&] { finished = true; });
  // The first two steps run inside this call, which is why got can be checked on the next line
  // without running a frame.
  start.Resolve(21);
  EXPECT_EQ(got, 42);
  EXPECT_FALSE(finished);
  EXPECT_TRUE(end.IsPending());
  inner.Resolve();
  EXPECT_TRUE(finished);
  EXPECT_TRUE(end.IsResolved());

  // A rejected inner promise rejects the chain.
  Promise<> outer, failing;
  Promise<> chained = outer.Then([&] { return failing; });
  outer.Resolve();
  // failing is still pending when outer's step returns it, so the rejection has to travel into a
  // chain that is already waiting.
  failing.Reject("no network");
  EXPECT_TRUE(chained.IsRejected());
  EXPECT_EQ(chained.Reason(), "no network");
}

// A rejection passes over both Then steps, runs Finally without being consumed by it, and stops at
// Catch. Catch returns normally, so the promise it produced is resolved and the step attached to
// it runs.
TEST(Promise, RejectionSkipsThenStepsToCatch) {
  Promise<int> p;
  std::vector<std::string> log;
  Promise<> handled = p.Then([&](int) { log.push_back("then"); })
                          .Then([&] { log.push_back("then2"); })
                          .Finally([&] { log.push_back("finally"); })
                          .Catch([&](const std::string& why) { log.push_back("catch " + why); });
  handled.Then([&] { log.push_back("after"); });
  p.Reject("timeout");
  // Comparing the whole list checks the order as well as the absence of "then" and "then2".
  EXPECT_EQ(log, (std::vector<std::string>{"finally", "catch timeout", "after"}));
  EXPECT_TRUE(handled.IsResolved());

  Promise<int> failing;
  int recovered = 0;
  // The value returned from Catch replaces the missing one, so the next step receives 7 as if the
  // promise had resolved with it.
  failing.Catch([](const std::string&) { return 7; }).Then([&](int v) { recovered = v; });
  failing.Reject("bad data");
  EXPECT_EQ(recovered, 7);
}

TEST(Promise, DoneLogsARejectionNobodyHandled) {
  // The capture has to exist before Reject, because the message is logged while the rejection
  // passes through Done.
  Log::ScopedCapture cap;
  Promise<> p;
  int ran = 0;
  p.Done([&] { ++ran; });
  p.Reject("store closed");
  EXPECT_EQ(ran, 0);
  EXPECT_TRUE(cap.Contains("store closed"));
}

// The parts settle in the order 2, 0, 1, so a result list built in order of arrival would read 30,
// 10, 20 and fail.
TEST(Promise, AllAndRace) {
  std::vector<Promise<int>> parts(3);
  Promise<std::vector<int>> all = Promise<int>::All(parts);
  Promise<int> race = Promise<int>::Race(parts);
  parts[2].Resolve(30);
  EXPECT_TRUE(all.IsPending());
  EXPECT_EQ(*race.Value(), 30);  // the first to settle
  parts[0].Resolve(10);
  parts[1].Resolve(20);
  ASSERT_TRUE(all.IsResolved());
  EXPECT_EQ(*all.Value(), (std::vector<int>{10, 20, 30}));  // in the order given
  EXPECT_EQ(*race.Value(), 30);

  std::vector<Promise<>> waits(2);
  Promise<> both = Promise<>::All(waits);
  // One rejection settles the combined promise at once, though waits[1] is still pending.
  // Resolving that one afterwards must not change the outcome or the reason.
  waits[0].Reject("cancelled");
  EXPECT_TRUE(both.IsRejected());
  waits[1].Resolve();
  EXPECT_EQ(both.Reason(), "cancelled");
  // With nothing to wait for, the combined promise is resolved as soon as it is made.
  EXPECT_TRUE(Promise<>::All({}).IsResolved());
}

// ---- promises of tweens ------------------------------------------------------------------

struct World {
  Engine engine;
  float value = 0.0f;
  Tween Animate(float seconds) {
    // Both lambdas capture this, so a World must stay at its address while its tweens are alive.
    // The tween moves value from its current reading to 1.
    return engine.Tweens().To<float>([this] { return value; }, [this](float v) { value = v; }, 1.0f, seconds);
  }
  void Run(int frames, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) engine.Frame(dt);
  }
};

TEST(TweenPromise, ResolvesOnceWhenTheTweenCompletes) {
  World w;
  int calls = 0;
  // A negative start cannot be mistaken for an engine time, so a callback that never ran fails the
  // time check.
  double at = -1.0;
  Promise<> done = ToPromise(w.Animate(1.2f));
  done.Then([&] {
    ++calls;
    at = w.engine.Time().Time;
  });
  // Eleven frames of 0.1 s stop one frame short of the 1.2 s tween, and the next frame completes
  // it.
  w.Run(11);  // 1.1 s
  EXPECT_TRUE(done.IsPending());
  EXPECT_EQ(calls, 0);
  w.Run(1);  // 1.2 s
  EXPECT_TRUE(done.IsResolved());
  EXPECT_EQ(calls, 1);
  EXPECT_NEAR(at, 1.2, 1e-5);
  w.Run(20);
  EXPECT_EQ(calls, 1);
}

// In the first case the tween completes at frame 10, so the rewind at 1.5 s comes too late to
// matter. In the second the rewind at 0.5 s settles the promise, and the later completion must not
// call back again.
TEST(TweenPromise, TheFirstOfCompletionAndRewindResolvesIt) {
  struct Case {
    const char* Name;
    int RewindAfterFrames;  // frames of 0.1 s; the tween lasts 1 s
    double ResolvedAt;
  };
  const Case cases[] = {
      {"rewound after completing", 15, 1.0},
      {"rewound before completing", 5, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    World w;
    int calls = 0;
    double at = -1.0;
    // Without this the tween would not outlive its completion, and the first case could not rewind
    // and replay it.
    Tween t = w.Animate(1.0f).SetAutoKill(false);
    ToPromise(t).Then([&] {
      ++calls;
      at = w.engine.Time().Time;
    });
    w.Run(c.RewindAfterFrames);
    // Engine time stands still between frames, so a promise settled here records 0.5. Settling it
    // in the next frame would record 0.6.
    t.Rewind();
    t.Play();
    w.Run(20);  // completes (again)
    EXPECT_TRUE(t.IsComplete());
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(at, c.ResolvedAt, 1e-5);
  }
}

// Both tweens are halfway through when they are killed. A plain kill never settles the promise, so
// code waiting on it is not called back, while Kill(true) counts as completion.
TEST(TweenPromise, KilledBeforeCompletingStaysPending) {
  World w;
  Tween killed = w.Animate(1.0f);
  Tween completed = w.Animate(1.0f);
  Promise<> pending = ToPromise(killed);
  Promise<> resolved = ToPromise(completed);
  w.Run(5);
  killed.Kill();
  completed.Kill(true);  // completes on the way out
  w.Run(20);
  EXPECT_TRUE(pending.IsPending());
  EXPECT_TRUE(resolved.IsResolved());
  EXPECT_TRUE(ToPromise(killed).IsPending());      // asked after the kill
  EXPECT_TRUE(ToPromise(completed).IsResolved());  // asked after the completion
  // A default Tween refers to no tween at all, and its promise simply stays pending.
  EXPECT_TRUE(ToPromise(Tween{}).IsPending());
}

TEST(TweenPromise, SequenceResolvesAtItsEnd) {
  World w;
  TweenSequence s = w.engine.Tweens().Sequence();
  // The animation ends at 0.5 s and the interval adds another 0.5 s, so the expected 1.0 shows
  // that trailing empty time counts towards the end of the sequence.
  s.Append(w.Animate(0.5f)).AppendInterval(0.5f);
  double at = -1.0;
  ToPromise(s).Then([&] { at = w.engine.Time().Time; });
  w.Run(15);
  EXPECT_NEAR(at, 1.0, 1e-5);
}

}  // namespace
