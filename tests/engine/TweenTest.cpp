// Easing curves, tweens and sequences, driven by the engine's frames.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Easing.h"
#include "engine/Engine.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"
#include "engine/TweenSequence.h"
#include "engine/Tweens.h"

using namespace bw;

namespace {

// Checks easing curves as plain functions, then runs tweens and sequences through engine frames
// and compares the animated values, callback counts and callback order. World ties an engine to
// its tween manager; a test builds tweens on local variables, advances time with Run or Frame, and
// reads the variables back. Setters and callbacks hold those locals by reference, so they must
// stay alive while frames run. Frame steps are mostly powers of two, which lets tests compare end
// values and boundary times with exact equality instead of a tolerance.
constexpr float Dt = 0.125f;  // exact in binary: frame sums hit tween ends exactly

// engine must be declared before tweens, because the reference is taken from it during
// initialisation.
struct World {
  Engine engine;
  TweenManager& tweens = engine.Tweens();

  // The tween keeps a reference to v, reading it through the getter and writing it through the
  // setter, so a test may also change v by hand between frames. No ease is set here, and the tests
  // that leave it so expect linear motion.
  Tween Animate(float& v, float to, float seconds) {
    return tweens.To<float>([&v] { return v; }, [&v](float x) { v = x; }, to, seconds);
  }
  void Run(float seconds, float dt = Dt) {
    // Rounding to the nearest count keeps a quotient that lands just under a whole number from
    // losing a frame. Run(0.5f) at the default step is 4 frames.
    const int frames = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < frames; ++i) engine.Frame(dt);
  }
};

// ---- easing ------------------------------------------------------------------------------

TEST(Easing, KnownValues) {
  struct Case {
    Ease E;
    float T;
    float Expected;
  };
  // The InOut rows sample one half of the curve. InOutBounce at 0.25 is half of InBounce at 0.5
  // (0.234375 / 2 = 0.1171875), but InOutBack is not half of InBack: it gives -0.0996818, not
  // -0.0438, as its overshoot is larger. OutBounce appears twice because 0.2 and 0.5 fall on
  // different arcs of the curve.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},          {Ease::InSine, 0.5f, 0.2928932f},
      {Ease::OutSine, 0.5f, 0.7071068f},     {Ease::InOutSine, 0.25f, 0.1464466f},
      {Ease::InQuad, 0.5f, 0.25f},           {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.75f, 0.875f},      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},        {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InQuart, 0.5f, 0.0625f},        {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InOutQuart, 0.25f, 0.03125f},   {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutQuint, 0.5f, 0.96875f},      {Ease::InOutQuint, 0.75f, 0.984375f},
      {Ease::InExpo, 0.5f, 0.03125f},        {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.25f, 0.015625f},   {Ease::InCirc, 0.5f, 0.1339746f},
      {Ease::OutCirc, 0.5f, 0.8660254f},     {Ease::InOutCirc, 0.25f, 0.0669873f},
      {Ease::InBack, 0.5f, -0.0876975f},     {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InOutBack, 0.25f, -0.0996818f}, {Ease::InElastic, 0.5f, -0.015625f},
      {Ease::OutElastic, 0.5f, 1.015625f},   {Ease::InOutElastic, 0.25f, 0.0119694f},
      {Ease::InBounce, 0.5f, 0.234375f},     {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBounce, 0.2f, 0.3025f},      {Ease::InOutBounce, 0.25f, 0.1171875f},
  };
  for (const Case& c : cases) EXPECT_NEAR(Evaluate(c.E, c.T), c.Expected, 1e-5f) << EaseName(c.E) << " at " << c.T;
}

TEST(Easing, EndsAreExactAndNamesRoundTrip) {
  // This walks the enum by number, so it relies on the values being contiguous from 0 with
  // InOutBounce last. A curve added after it would go unchecked.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    const auto e = static_cast<Ease>(i);
    // Exact equality is deliberate. The plain InExpo formula 2^(10t - 10) gives about 0.001 at t =
    // 0, so the ends need handling of their own, and tweens rely on them to land on their targets.
    EXPECT_EQ(Evaluate(e, 0.0f), 0.0f) << EaseName(e);
    EXPECT_EQ(Evaluate(e, 1.0f), 1.0f) << EaseName(e);
    EXPECT_EQ(Evaluate(e, 1.5f), 1.0f) << EaseName(e);  // clamped
    EXPECT_EQ(EaseFromName(EaseName(e)), e);
  }
  // Lookup ignores case; a name that matches no curve gives an empty optional rather than a
  // default ease.
  EXPECT_EQ(EaseFromName("inoutBACK"), Ease::InOutBack);
  EXPECT_FALSE(EaseFromName("OutWobble").has_value());
  EXPECT_FALSE(EaseFromName("").has_value());
}

// ---- tweens ------------------------------------------------------------------------------

TEST(Tween, ValueFollowsTheEaseAndEndsExactly) {
  struct Case {
    Ease E;
    float At;  // seconds into a 1 s tween from 2 to 10
    float Expected;
  };
  // Expected is 2 + 8 * eased. OutQuad at 0.5 is 0.75, giving 8; OutBack is 1.0876975, giving
  // 10.70158, so the eased factor must not be clamped to 1 on the way.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 4.0f},     {Ease::OutQuad, 0.5f, 8.0f},      {Ease::InCubic, 0.5f, 3.0f},
      {Ease::InOutSine, 0.5f, 6.0f},   {Ease::OutBack, 0.5f, 10.70158f},  // overshoots past the end
      {Ease::OutBounce, 0.5f, 8.125f}, {Ease::InExpo, 0.5f, 2.25f},
  };
  for (const Case& c : cases) {
    World w;
    float v = 2.0f;
    int completions = 0;
    w.Animate(v, 10.0f, 1.0f).SetEase(c.E).OnComplete([&] { ++completions; });
    w.Run(c.At);
    EXPECT_NEAR(v, c.Expected, 1e-4f) << EaseName(c.E);
    EXPECT_EQ(completions, 0);
    // Runs on to 2 s in total, a full second past the end, so a repeated completion or a later
    // write to v would show.
    w.Run(2.0f - c.At);
    EXPECT_EQ(v, 10.0f) << EaseName(c.E);
    EXPECT_EQ(completions, 1);
  }
}

TEST(Tween, DelayThenReadsTheStartValueWhenItStarts) {
  World w;
  float v = 0.0f;
  int starts = 0;
  Tween t = w.Animate(v, 10.0f, 1.0f).SetDelay(0.5f).OnStart([&] { ++starts; });
  w.Run(0.25f);
  EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(starts, 0);
  v = 6.0f;  // something else moved it during the delay
  // The delay ends exactly on this call's last frame, so the tween starts with nothing elapsed and
  // takes 6 as its start. Halfway to 10 is then 8; a start read when the tween was created would
  // give 5.
  w.Run(0.25f);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(t.Elapsed(), 0.0f);
  w.Run(0.5f);
  EXPECT_FLOAT_EQ(v, 8.0f);
  w.engine.Frame(5.0f);  // one long frame past the end
  EXPECT_EQ(v, 10.0f);
  EXPECT_TRUE(t.IsComplete());
  EXPECT_EQ(starts, 1);
}

TEST(Tween, Loops) {
  struct Case {
    LoopType Type;
    int Loops;
    float FrameDt;
    int Frames;
    float Expected;
    bool Complete;
  };
  // A loop lasts 1 s and covers 0 to 10. Restart with one 2.5 s frame finishes two loops and
  // stands halfway through the third, at 5. Yoyo after 1.25 s is a quarter of the way back, at
  // 7.5. Incremental starts each loop where the last one ended, so 1.25 s gives 10 + 2.5 and three
  // loops end at 30. A loop count of -1 means endless.
  const Case cases[] = {
      {LoopType::Restart, 3, 0.25f, 5, 2.5f, false},
      {LoopType::Restart, 3, 2.5f, 1, 5.0f, false},  // a long frame crosses loop ends; the rest carries over
      {LoopType::Restart, 3, 0.25f, 12, 10.0f, true},
      {LoopType::Restart, 3, 7.0f, 1, 10.0f, true},
      {LoopType::Yoyo, 2, 0.25f, 5, 7.5f, false},
      {LoopType::Yoyo, 2, 0.25f, 8, 0.0f, true},  // an even count ends where it began
      {LoopType::Yoyo, 3, 2.5f, 1, 5.0f, false},
      {LoopType::Incremental, 3, 0.25f, 5, 12.5f, false},
      {LoopType::Incremental, 3, 0.25f, 12, 30.0f, true},
      {LoopType::Yoyo, -1, 0.25f, 13, 7.5f, false},
      {LoopType::Restart, -1, 10.5f, 1, 5.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(
        fmt::format("type {} loops {} dt {} frames {}", static_cast<int>(c.Type), c.Loops, c.FrameDt, c.Frames));
    World w;
    float v = 0.0f;
    int completions = 0;
    Tween t = w.Animate(v, 10.0f, 1.0f).SetLoops(c.Loops, c.Type).OnComplete([&] { ++completions; });
    for (int i = 0; i < c.Frames; ++i) w.engine.Frame(c.FrameDt);
    EXPECT_NEAR(v, c.Expected, 1e-4f);
    EXPECT_EQ(t.IsComplete(), c.Complete);
    EXPECT_EQ(completions, c.Complete ? 1 : 0);
    if (c.Complete) {
      // A finished tween must leave its value alone, including the Yoyo case that rests at 0.
      w.Run(3.0f);
      EXPECT_NEAR(v, c.Expected, 1e-4f);
      EXPECT_EQ(completions, 1);
    } else if (c.Loops < 0) {
      w.Run(100.0f, 1.0f);
      EXPECT_TRUE(t.IsActive());
      EXPECT_EQ(completions, 0);  // infinite loops never complete
    }
  }
}

TEST(Tween, CallbacksRunInOrderAndCompletionOnce) {
  World w;
  float v = 0.0f;
  std::vector<std::string> log;
  int updates = 0;
  // With two loops, start and complete still run once for the whole tween, not once per loop. Kill
  // follows complete because a finished tween is removed by default.
  w.Animate(v, 1.0f, 1.0f)
      .SetLoops(2)
      .OnStart([&] { log.push_back("start"); })
      .OnUpdate([&] { ++updates; })
      .OnComplete([&] { log.push_back("complete"); })
      .OnKill([&] { log.push_back("kill"); });
  w.Run(3.0f, 0.25f);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "complete", "kill"}));
  // Two loops of 1 s at 0.25 s a frame make 8 updates; the last 4 of the 12 frames add none.
  EXPECT_EQ(updates, 8);  // once a frame while it played
  EXPECT_EQ(w.tweens.ActiveCount(), 0);
}

TEST(Tween, KillStopsItKillWithCompleteEndsIt) {
  for (const bool complete : {false, true}) {
    SCOPED_TRACE(complete ? "Kill(true)" : "Kill()");
    World w;
    float v = 0.0f;
    int completions = 0, kills = 0, updates = 0;
    Tween t = w.Animate(v, 10.0f, 1.0f).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completions; }).OnKill([&] {
      ++kills;
    });
    w.Run(0.5f);
    t.Kill(complete);
    const float atKill = v;
    // Halfway through, a plain kill leaves the value at 5, while Kill(true) first jumps to 10 and
    // runs OnComplete. OnKill runs once either way.
    EXPECT_FLOAT_EQ(atKill, complete ? 10.0f : 5.0f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(w.tweens.ActiveCount(), 0);
    const int updatesAtKill = updates;
    // A dead handle ignores everything.
    t.Kill(true);
    t.Complete();
    t.Rewind();
    t.Play();
    // Adding 100 makes a callback attached to a dead tween stand out from the ordinary single
    // completion.
    t.SetEase(Ease::OutBack).OnComplete([&] { completions += 100; });
    w.Run(1.0f);
    EXPECT_EQ(v, atKill);
    EXPECT_EQ(updates, updatesAtKill);
    EXPECT_EQ(completions, complete ? 1 : 0);
    EXPECT_EQ(kills, 1);
  }
}

TEST(Tween, CallbacksMayKillAndCreateTweensDuringTheUpdate) {
  World w;
  float a = 0.0f, b = 0.0f, c = 0.0f;
  Tween tb;
  Tween ta = w.Animate(a, 10.0f, 1.0f);
  tb = w.Animate(b, 10.0f, 1.0f);  // after ta in the update order
  // The lambda holds ta and tb by reference, so both handles must outlive the frame. a has already
  // been moved to 1.25 when this runs, and since ta dies here, only one tween on c is ever made.
  ta.OnUpdate([&] {
    tb.Kill();
    ta.Kill();  // itself, from inside its own callback
    w.Animate(c, 10.0f, 1.0f);
  });
  w.engine.Frame(Dt);
  EXPECT_FLOAT_EQ(a, 1.25f);
  EXPECT_EQ(b, 0.0f);  // killed before its turn: never touched
  EXPECT_EQ(c, 0.0f);  // made during the update: moves from the next one
  EXPECT_EQ(w.tweens.ActiveCount(), 1);
  w.engine.Frame(Dt);
  EXPECT_FLOAT_EQ(a, 1.25f);
  EXPECT_FLOAT_EQ(c, 1.25f);
}

TEST(Tween, PauseRewindAndReplay) {
  World w;
  float v = 0.0f;
  int rewinds = 0, completions = 0;
  // SetAutoKill(false) is what makes the replay possible: without it the tween would be killed on
  // completion and the later Rewind and Play would be ignored.
  Tween t = w.Animate(v, 10.0f, 1.0f).SetDelay(0.25f).SetAutoKill(false).OnRewind([&] { ++rewinds; }).OnComplete([&] {
    ++completions;
  });
  // 0.25 s goes to the delay, leaving 0.5 s of the tween.
  w.Run(0.75f);
  EXPECT_FLOAT_EQ(v, 5.0f);
  t.Pause();
  w.Run(0.5f);
  EXPECT_FLOAT_EQ(v, 5.0f);
  t.Play();
  w.Run(0.5f);
  EXPECT_EQ(v, 10.0f);
  EXPECT_TRUE(t.IsComplete());
  EXPECT_TRUE(t.IsActive());  // kept: no auto-kill
  t.Rewind();
  EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(rewinds, 1);
  w.Run(0.5f);
  EXPECT_EQ(v, 0.0f);  // rewound tweens wait paused
  t.Play();
  w.Run(0.25f);
  EXPECT_EQ(v, 0.0f);  // the delay plays again
  w.Run(0.5f);
  EXPECT_FLOAT_EQ(v, 5.0f);
  // Elapsed leaves out the delay: 0.75 s have passed since Play, of which 0.25 s was waiting.
  EXPECT_FLOAT_EQ(t.Elapsed(), 0.5f);
  w.Run(1.0f);
  EXPECT_EQ(completions, 2);
}

TEST(Tween, AnimatesEveryValueTypeRelativeAndFrom) {
  World w;
  float rel = 3.0f, from = 3.0f;
  // Starts at -1, outside the tweened range of 0 to 7, so a setter that is never called cannot
  // pass for a real value.
  int count = -1;
  Vec2 pos{};
  Color tint{0, 0, 0, 0};
  // Relative makes 2 an offset from the start value: 3 goes to 5, passing 4 at the halfway check.
  // As an absolute target it would fall to 2.
  w.Animate(rel, 2.0f, 1.0f).SetRelative();
  w.Animate(from, 0.0f, 1.0f).From(8.0f);
  EXPECT_EQ(from, 8.0f);  // jumps at once, before its first frame
  Tweens::Number(w.tweens, 0, 7, 1.0f, [&](int n) { count = n; });
  Tweens::To(
      w.tweens, [&] { return pos; }, [&](Vec2 p) { pos = p; }, Vec2{4.0f, -8.0f}, 1.0f);
  Tweens::To(
      w.tweens, [&] { return tint; }, [&](Color c) { tint = c; }, Color{1, 1, 1, 1}, 1.0f);
  w.Run(0.5f);
  EXPECT_FLOAT_EQ(rel, 4.0f);
  EXPECT_FLOAT_EQ(from, 4.0f);
  EXPECT_EQ(count, 4);  // 3.5 rounds, not truncates
  EXPECT_TRUE(NearlyEqual(pos, Vec2{2.0f, -4.0f}));
  EXPECT_FLOAT_EQ(tint.a, 0.5f);
  EXPECT_FLOAT_EQ(tint.r, 0.5f);
  w.Run(0.5f);
  EXPECT_EQ(rel, 5.0f);
  EXPECT_EQ(from, 0.0f);
  EXPECT_EQ(count, 7);
  EXPECT_EQ(pos, (Vec2{4.0f, -8.0f}));
  EXPECT_EQ(tint, (Color{1, 1, 1, 1}));
}

TEST(Tween, UnscaledIgnoresTheTimeScale) {
  World w;
  float scaled = 0.0f, real = 0.0f;
  w.Animate(scaled, 10.0f, 1.0f);
  w.Animate(real, 10.0f, 1.0f).SetUnscaled();
  // At scale 0 game time stands still, yet the unscaled tween covers half its way. The next 0.5 s
  // at half scale adds only 0.25 s to the scaled one, hence 2.5.
  w.engine.SetTimeScale(0.0f);
  w.Run(0.5f);
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_FLOAT_EQ(real, 5.0f);
  w.engine.SetTimeScale(0.5f);
  w.Run(0.5f);
  EXPECT_FLOAT_EQ(scaled, 2.5f);
  EXPECT_EQ(real, 10.0f);
}

TEST(Tween, ObjectTweensReachTheirTargets) {
  World w;
  GameObject& parent = w.engine.CreateObject("parent");
  parent.SetPosition({10.0f, 0.0f});
  GameObject& mover = w.engine.CreateObject("mover", &parent);
  GameObject& local = w.engine.CreateObject("local", &parent);
  GameObject& slider = w.engine.CreateObject("slider");
  GameObject& scaler = w.engine.CreateObject("scaler");
  GameObject& spinner = w.engine.CreateObject("spinner");
  slider.SetPosition({1.0f, 2.0f});
  // The mover starts at its parent's (10, 0), so halfway is (11, 2) in the world and the end is
  // (2, 4) in local terms. Reading the target as local would show up as an offset of 10.
  Tweens::Move(mover, {12.0f, 4.0f}, 1.0f);  // world target under a moved parent
  Tweens::LocalMove(local, {0.0f, 5.0f}, 1.0f);
  // MoveX animates one axis only; y must still be 2 at the end.
  Tweens::MoveX(slider, 5.0f, 1.0f);
  Tweens::Scale(scaler, 3.0f, 1.0f);
  Tweens::Rotate(spinner, 90.0f, 1.0f);
  w.Run(0.5f);
  EXPECT_TRUE(NearlyEqual(mover.Position(), {11.0f, 2.0f}));
  EXPECT_TRUE(NearlyEqual(scaler.LocalScale(), {2.0f, 2.0f}));
  w.Run(0.5f);
  EXPECT_TRUE(NearlyEqual(mover.Position(), {12.0f, 4.0f}));
  EXPECT_TRUE(NearlyEqual(mover.LocalPosition(), {2.0f, 4.0f}));
  EXPECT_TRUE(NearlyEqual(local.LocalPosition(), {0.0f, 5.0f}));
  EXPECT_TRUE(NearlyEqual(slider.Position(), {5.0f, 2.0f}));
  EXPECT_TRUE(NearlyEqual(scaler.LocalScale(), {3.0f, 3.0f}));
  EXPECT_NEAR(spinner.Rotation(), 90.0f, 1e-3f);
}

TEST(Tween, DestroyingTheLinkedObjectKillsItWithoutTouchingIt) {
  World w;
  GameObject& brick = w.engine.CreateObject("brick");
  int sets = 0, kills = 0, completions = 0;
  // Move links its tween to the object by itself, while the hand-made tween below needs SetLink,
  // since its getter and setter do not mention the brick.
  Tweens::Move(brick, {0.0f, 5.0f}, 1.0f).OnKill([&] { ++kills; });  // would touch freed memory if run on
  w.tweens.To<float>([] { return 0.0f; }, [&](float) { ++sets; }, 1.0f, 1.0f)
      .SetLink(brick)
      .OnKill([&] { ++kills; })
      .OnComplete([&] { ++completions; });
  w.Run(0.25f);
  // Two frames of 0.125 s give two writes. The count must stay there after Destroy, with OnKill
  // run for both tweens and OnComplete for neither.
  EXPECT_EQ(sets, 2);
  brick.Destroy();
  w.Run(2.0f);
  EXPECT_EQ(sets, 2);
  EXPECT_EQ(kills, 2);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(w.tweens.ActiveCount(), 0);
}

TEST(Tween, KillByLinkedObject) {
  World w;
  GameObject& ball = w.engine.CreateObject("ball");
  float other = 0.0f;
  Tweens::Move(ball, {1.0f, 1.0f}, 1.0f);
  Tweens::Scale(ball, 2.0f, 1.0f);
  Tween unrelated = w.Animate(other, 1.0f, 1.0f);
  // The result is the number of tweens killed, here the move and the scale; the tween with no link
  // to the ball is left running.
  EXPECT_EQ(w.tweens.Kill(ball, true), 2);
  EXPECT_TRUE(NearlyEqual(ball.Position(), {1.0f, 1.0f}));  // completed on the way out
  EXPECT_TRUE(unrelated.IsActive());
  EXPECT_EQ(w.tweens.ActiveCount(), 1);
  w.tweens.KillAll();
  EXPECT_EQ(w.tweens.ActiveCount(), 0);
}

// ---- sequences ---------------------------------------------------------------------------

TEST(TweenSequence, PlacesAppendJoinInsertIntervalAndCallbacksOnOneTimeline) {
  World w;
  float a = 0, b = 0, c = 0, d = 0;
  std::vector<std::string> log;
  // what is captured by value because it is a parameter that ends with this call; log and w are
  // test locals and can be held by reference.
  auto mark = [&](const char* what) {
    return [&log, &w, what] { log.push_back(fmt::format("{}@{:.2f}", what, w.engine.Time().Time)); };
  };
  TweenSequence s = w.tweens.Sequence();
  // Append and AppendInterval place items at the end of the timeline, and Join starts together
  // with the last appended tween. Insert takes an absolute time and does not move that end here,
  // as D is over at 0.75. The callback at 1.5 takes no time, so C starts there too and the total
  // is 2.5.
  s.Append(w.Animate(a, 1.0f, 1.0f).OnComplete(mark("A")))
      .Join(w.Animate(b, 1.0f, 0.5f).OnComplete(mark("B")))  // with A
      .AppendInterval(0.5f)
      .AppendCallback(mark("cb"))                              // at 1.5
      .Append(w.Animate(c, 1.0f, 1.0f).OnComplete(mark("C")))  // 1.5 .. 2.5
      .Insert(0.25f, w.Animate(d, 1.0f, 0.5f).OnComplete(mark("D")))
      .InsertCallback(0.75f, mark("mid"))
      .OnComplete(mark("seq"));
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
  w.Run(0.5f, 0.25f);
  EXPECT_FLOAT_EQ(a, 0.5f);  // driven once a frame by the sequence only
  EXPECT_EQ(b, 1.0f);
  EXPECT_FLOAT_EQ(d, 0.5f);
  EXPECT_EQ(c, 0.0f);
  // Tweens added to a sequence stop counting as active on their own, so the manager sees one entry
  // and cannot advance them twice.
  EXPECT_EQ(w.tweens.ActiveCount(), 1);
  w.Run(0.5f, 0.25f);
  c = 5.0f;  // C reads its start value when the timeline reaches it
  w.Run(1.0f, 0.25f);
  // Halfway from 5 to 1. Had C read its start value when it was built, this would be 0.5.
  EXPECT_FLOAT_EQ(c, 3.0f);
  w.Run(2.0f, 0.25f);
  EXPECT_EQ(c, 1.0f);
  // At equal times the order still matters: D completes before the callback placed at its end, and
  // C before the sequence.
  EXPECT_EQ(log, (std::vector<std::string>{"B@0.50", "D@0.75", "mid@0.75", "A@1.00", "cb@1.50", "C@2.50", "seq@2.50"}));
  EXPECT_EQ(w.tweens.ActiveCount(), 0);
}

TEST(TweenSequence, LoopsAndDelay) {
  struct Case {
    LoopType Type;
    float Delay;
    float At;
    float ExpectedX;
    int Callbacks;  // the callback at the end of the timeline runs on forward passes
    bool Complete;
  };
  // The delay is spent once, not before each loop: 0.5 + 2 * 1.0 = 2.5 s to complete. In the Yoyo
  // rows the second pass runs backward, so the callback count stays at 1 and x returns to 0.
  const Case cases[] = {
      {LoopType::Restart, 0.0f, 1.5f, 0.5f, 1, false}, {LoopType::Restart, 0.0f, 2.0f, 1.0f, 2, true},
      {LoopType::Yoyo, 0.0f, 1.5f, 0.5f, 1, false},    {LoopType::Yoyo, 0.0f, 2.0f, 0.0f, 1, true},
      {LoopType::Restart, 0.5f, 1.0f, 0.5f, 0, false}, {LoopType::Restart, 0.5f, 2.5f, 1.0f, 2, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(fmt::format("type {} delay {} at {}", static_cast<int>(k.Type), k.Delay, k.At));
    World w;
    float x = 0.0f;
    int callbacks = 0, completions = 0;
    TweenSequence s = w.tweens.Sequence();
    s.Append(w.Animate(x, 1.0f, 1.0f))
        .AppendCallback([&] { ++callbacks; })
        .SetLoops(2, k.Type)
        .SetDelay(k.Delay)
        .OnComplete([&] { ++completions; });
    w.Run(k.At, 0.25f);
    EXPECT_NEAR(x, k.ExpectedX, 1e-5f);
    EXPECT_EQ(callbacks, k.Callbacks);
    EXPECT_EQ(s.IsComplete(), k.Complete);
    w.Run(3.0f, 0.25f);
    EXPECT_EQ(completions, 1);
  }
}

TEST(TweenSequence, RewindPutsChildrenBackInReverseOrder) {
  World w;
  float x = 0.0f;
  int rewinds = 0;
  TweenSequence s = w.tweens.Sequence();
  // Both children animate x, the second from wherever the first left it. Undoing the second puts x
  // back to 1 and undoing the first puts it to 0; in forward order x would end at 1.
  s.Append(w.Animate(x, 1.0f, 1.0f)).Append(w.Animate(x, 3.0f, 1.0f)).OnRewind([&] { ++rewinds; });
  w.Run(1.5f);
  EXPECT_FLOAT_EQ(x, 2.0f);
  s.Rewind();
  EXPECT_EQ(x, 0.0f);  // the first child's start, not the second's
  EXPECT_EQ(rewinds, 1);
  // A rewound sequence stays paused like a single tween, so x moves again only after Play.
  w.Run(0.5f);
  EXPECT_EQ(x, 0.0f);
  s.Play();
  w.Run(0.5f);
  EXPECT_FLOAT_EQ(x, 0.5f);
  w.Run(1.0f);
  EXPECT_FLOAT_EQ(x, 2.0f);  // the second child again starts from where the first ended
}

TEST(TweenSequence, KillingOrUnlinkingItKillsItsChildren) {
  enum class How { Kill, KillComplete, DestroyLinkedObject };
  struct Case {
    How What;
    float X, Y;
    int Completions;
  };
  // At 0.5 s the first child is halfway and the second has not begun. A plain kill and a destroyed
  // link freeze that state; completing carries both children to their ends, even the one not yet
  // started.
  const Case cases[] = {
      {How::Kill, 0.5f, 0.0f, 0},
      {How::KillComplete, 1.0f, 1.0f, 1},
      {How::DestroyLinkedObject, 0.5f, 0.0f, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.What));
    World w;
    GameObject& panel = w.engine.CreateObject("panel");
    float x = 0.0f, y = 0.0f;
    int kills = 0, completions = 0;
    Tween first = w.Animate(x, 1.0f, 1.0f).OnKill([&] { ++kills; });
    Tween second = w.Animate(y, 1.0f, 1.0f).OnKill([&] { ++kills; });
    TweenSequence s = w.tweens.Sequence();
    s.Append(first).Append(second).SetLink(panel).OnComplete([&] { ++completions; }).OnKill([&] { ++kills; });
    w.Run(0.5f);
    switch (k.What) {
      case How::Kill:
        s.Kill();
        break;
      case How::KillComplete:
        s.Kill(true);
        break;
      case How::DestroyLinkedObject:
        panel.Destroy();
        break;
    }
    w.Run(2.0f);
    EXPECT_FLOAT_EQ(x, k.X);
    EXPECT_FLOAT_EQ(y, k.Y);
    EXPECT_EQ(completions, k.Completions);
    // One for each child and one for the sequence. The second child gets its OnKill even where it
    // never started.
    EXPECT_EQ(kills, 3);
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(second.IsActive());
    EXPECT_EQ(w.tweens.ActiveCount(), 0);
  }
}

}  // namespace
