/*
 * Takes tweens through delay, loops and end, and writes interpolated values through a setter.
 * TweenCore keeps the clock and the callbacks: Advance moves a free tween by frame time,
 * SeekInSequence puts a nested one at a given position, and both lead to the virtual Render.
 * ValueTween adds the start capture and the interpolation for float, int, Vec2 and Color. Setters
 * and callbacks may kill the tween, so _alive is tested again before work goes on.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <optional>

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace bw {
namespace detail {

void TweenCore::SetLink(const GameObject& target) {
  // Tells a tween that was never linked from one whose target is gone; _link is null in both
  // cases.
  _hasLink = true;
  _linkTarget = &target;
  _link = &target;
}

void TweenCore::AddEndListener(std::function<void()> listener) {
  // On a dead tween the listener is dropped without being called.
  if (_alive && listener) _endListeners.push_back(std::move(listener));
}

// Leaves out the delay: two loops of 0.5 s and 0.2 s of the third give 1.2.
float TweenCore::Elapsed() const { return static_cast<float>(_completedLoops) * _duration + _loopPos; }

// Loops of zero or less count as one: with Delay 1 and duration 2, Loops -1 gives 3 and Loops 3
// gives 7.
float TweenCore::TotalLength() const { return Delay + static_cast<float>(Loops > 0 ? Loops : 1) * _duration; }

bool TweenCore::CheckLink() {
  if (!_hasLink) return true;
  const GameObject* target = _link.Get();  // null once destroyed: never dereference the raw target
  if (target && !target->IsDestroyed()) return true;
  // The check itself kills the tween, so callers only have to return on false.
  if (_alive) KillInternal();
  return false;
}

void TweenCore::Start() {
  _started = true;
  // The start value is read when play begins, not at creation, so changes made during the delay
  // are picked up.
  CaptureStart();
  if (_alive) Fire(OnStartFn);
}

void TweenCore::Advance(float dt) {
  if (!_alive || _paused || _complete || _nested) return;
  if (!CheckLink()) return;
  if (_delayElapsed < Delay) {
    // With Delay 0.5 and 0.45 already waited, a dt of 0.1 leaves 0.05 to play. The max below
    // matters when only the tolerance ended the delay and the rest would be negative.
    _delayElapsed += dt;
    if (_delayElapsed + TimeEpsilon < Delay) return;
    dt = std::max(0.0f, _delayElapsed - Delay);  // what is left of this frame plays
    _delayElapsed = Delay;
  }
  if (!_started) {
    Start();
    if (!_alive) return;
  }
  // Handled apart because the code below divides by _duration.
  if (_duration <= 0.0f) {
    if (Loops >= 0) {
      Finish();
    } else {  // infinite and empty: rests at its end
      Render(_completedLoops, 1.0f);
      if (_alive) Fire(OnUpdateFn);
    }
    return;
  }
  _loopPos += dt;
  if (_loopPos + TimeEpsilon >= _duration) {
    // A long frame may cross several loop ends; the time beyond the last one carries over.
    const float wraps = std::floor((_loopPos + TimeEpsilon) / _duration);
    // With duration 1, Loops 3, one loop done and _loopPos 2.3, wraps is 2 and the tween finishes.
    // With Loops -1 it would go on at loop 3, position 0.3.
    if (Loops >= 0 && static_cast<float>(_completedLoops) + wraps >= static_cast<float>(Loops)) {
      Finish();
      return;
    }
    _completedLoops += static_cast<int>(wraps);
    // The tolerance can round up to a loop end not quite reached; the max keeps the position from
    // turning negative.
    _loopPos = std::max(0.0f, _loopPos - wraps * _duration);
  }
  Render(_completedLoops, std::min(1.0f, _loopPos / _duration));
  if (_alive) Fire(OnUpdateFn);
}

void TweenCore::Finish() {
  // The last loop's index is Loops - 1. In a Yoyo with Loops 2 that is the backward loop, so the
  // tween ends on its start value.
  Render(Loops > 0 ? Loops - 1 : _completedLoops, 1.0f);  // the exact end value
  if (!_alive) return;
  if (Loops > 0) {
    _completedLoops = Loops;
    _loopPos = 0.0f;
  } else {
    _loopPos = _duration;
  }
  if (!Fire(OnUpdateFn)) return;
  _complete = true;
  // Moved out first: KillInternal clears the member, and a listener may add new ones while the
  // loop runs.
  auto listeners = std::move(_endListeners);
  _endListeners.clear();
  Fire(OnCompleteFn);
  for (auto& listener : listeners) listener();  // it did complete, even if OnComplete killed it
  // Without AutoKill the tween stays alive and complete, so Rewind can still reset it.
  if (_alive && AutoKill) KillInternal();
}

void TweenCore::FireEnd() {
  auto listeners = std::move(_endListeners);
  _endListeners.clear();
  for (auto& listener : listeners) listener();
}

void TweenCore::Complete() {
  if (!_alive || _complete || !CheckLink()) return;
  // Skips the rest of the delay, but Start must still run because Render needs the captured
  // values.
  _delayElapsed = Delay;
  if (!_started) {
    Start();
    if (!_alive) return;
  }
  Finish();
}

void TweenCore::Kill(bool complete) {
  if (!_alive) return;
  if (complete && !_complete) Complete();
  // Complete may already have killed it through AutoKill; the test keeps OnKillFn from running
  // twice.
  if (_alive) KillInternal();
}

void TweenCore::KillInternal() {
  // Cleared first, so a Kill from inside the callbacks returns at once. End listeners are dropped
  // uncalled, as a killed tween did not end.
  _alive = false;
  _endListeners.clear();
  OnKilled(false);
  if (OnKillFn) OnKillFn();
}

// Ends the tween without calling OnKillFn.
void TweenCore::KillQuietly() {
  if (!_alive) return;
  _alive = false;
  _endListeners.clear();
  OnKilled(true);
}

void TweenCore::Rewind() {
  if (!_alive || !CheckLink()) return;
  // Before the start there is no captured value to go back to. _started stays true, so the next
  // play reuses the same start value.
  if (_started) RenderStart();
  if (!_alive) return;
  _delayElapsed = 0.0f;
  _completedLoops = 0;
  _loopPos = 0.0f;
  _complete = false;
  _paused = true;
  if (!Fire(OnRewindFn)) return;
  // End listeners are called on a rewind too, unlike on a kill.
  FireEnd();
}

void TweenCore::SeekInSequence(float local) {
  if (!_alive || !CheckLink()) return;
  const int loops = Loops > 0 ? Loops : 1;
  const float play = static_cast<float>(loops) * _duration;
  const float total = Delay + play;
  if (local < Delay) {
    // True only on the seek that crosses back over the start, so the start value is written once
    // and not on each earlier position.
    const bool wasIn = _lastSeek >= Delay;
    _lastSeek = local;
    if (wasIn) {  // the sequence went back before this child's start
      _complete = false;
      _completedLoops = 0;
      _loopPos = 0.0f;
      if (_started) RenderStart();
    }
    return;
  }
  // Both positions must be at the end: the first arrival still has to render and complete.
  if (local + TimeEpsilon >= total && _lastSeek + TimeEpsilon >= total) return;  // rests at its end
  _lastSeek = local;
  if (!_started) {
    Start();
    if (!_alive) return;
  }
  const float played = std::min(local - Delay, play);
  const bool atEnd = played + TimeEpsilon >= play;
  int loop = loops - 1;
  float t01 = 1.0f;
  if (!atEnd) {  // then _duration > 0
    // With duration 1, three loops and 2.25 played, loop is 2 and t01 is 0.25.
    loop = std::min(static_cast<int>(std::floor(played / _duration)), loops - 1);
    t01 = std::clamp((played - static_cast<float>(loop) * _duration) / _duration, 0.0f, 1.0f);
  }
  Render(loop, t01);
  if (!_alive) return;
  _completedLoops = loop;
  _loopPos = t01 * _duration;
  if (!Fire(OnUpdateFn)) return;
  if (!atEnd) {
    _complete = false;
  } else if (!_complete) {
    // Keeps OnCompleteFn to one call per arrival; seeking back clears it. Unlike Finish, this path
    // ignores AutoKill, so the sequence can seek the child again.
    _complete = true;
    auto listeners = std::move(_endListeners);
    _endListeners.clear();
    Fire(OnCompleteFn);
    for (auto& listener : listeners) listener();
  }
}

// Frees what the callbacks captured without waiting for the tween itself to be destroyed.
void TweenCore::ReleaseFunctions() {
  OnStartFn = nullptr;
  OnUpdateFn = nullptr;
  OnCompleteFn = nullptr;
  OnKillFn = nullptr;
  OnRewindFn = nullptr;
  _endListeners.clear();
}

namespace {

// Arithmetic on the tweenable types.
float Add(float a, float b) { return a + b; }
int Add(int a, int b) { return a + b; }
Vec2 Add(Vec2 a, Vec2 b) { return a + b; }
Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
float Sub(float a, float b) { return a - b; }
int Sub(int a, int b) { return a - b; }
Vec2 Sub(Vec2 a, Vec2 b) { return a - b; }
Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
float Times(float a, int k) { return a * static_cast<float>(k); }
int Times(int a, int k) { return a * k; }
Vec2 Times(Vec2 a, int k) { return a * static_cast<float>(k); }
Color Times(Color a, int k) {
  const float f = static_cast<float>(k);
  return {a.r * f, a.g * f, a.b * f, a.a * f};
}
float Between(float a, float b, float e) { return Lerp(a, b, e); }
int Between(int a, int b, float e) {
  // Doubles keep b - a from overflowing an int. The result is rounded, not cut: from 0 to 10 at
  // 0.25 gives 2.5, hence 3.
  return static_cast<int>(std::lround(static_cast<double>(a) + (static_cast<double>(b) - a) * e));
}
Vec2 Between(Vec2 a, Vec2 b, float e) { return Vec2::Lerp(a, b, e); }
Color Between(Color a, Color b, float e) { return Color::Lerp(a, b, e); }

template <class T>
T Mix(T a, T b, float e) {
  if (e == 1.0f) return b;  // the ends are exact, not a + (b - a) * 1
  if (e == 0.0f) return a;
  return Between(a, b, e);
}

template <TweenValue T>
class ValueTween final : public TweenCore {
 public:
  ValueTween(std::function<T()> getter, std::function<void(T)> setter, T end, float duration)
      : TweenCore(duration), _getter(std::move(getter)), _setter(std::move(setter)), _end(end) {}

  void SetEase(Ease ease) override { _ease = ease; }
  void SetRelative() override { _relative = true; }
  void SetFrom(const AnyTweenValue& value) override {
    std::optional<T> from;
    // Besides the exact type only int and float convert into each other; 2.5 becomes 3 for an int
    // tween.
    if (const T* exact = std::get_if<T>(&value)) {
      from = *exact;
    } else if constexpr (std::same_as<T, float>) {
      if (const int* i = std::get_if<int>(&value)) from = static_cast<float>(*i);
    } else if constexpr (std::same_as<T, int>) {
      if (const float* f = std::get_if<float>(&value)) from = static_cast<int>(std::lround(*f));
    }
    if (!from) {
      assert(false && "Tween::From: pass a value of the tween's own type (float, int, Vec2 or Color)");
      Log::Error("Tween::From: the value's type does not match the tween's; ignored.");
      return;
    }
    // CaptureStart has already run by then, so a new value would have no effect.
    if (Started()) {
      Log::Warning("Tween::From on a tween that already started is ignored.");
      return;
    }
    _from = *from;
    _hasFrom = true;
    // Written at once, so the value also shows during the delay.
    if (_setter) _setter(*from);
  }

  void ReleaseFunctions() override {
    TweenCore::ReleaseFunctions();
    _getter = nullptr;
    _setter = nullptr;
  }

 protected:
  void CaptureStart() override {
    if (_hasFrom) {
      _start = _from;
    } else if (_getter) {
      _start = _getter();
    }
    // A relative tween from 3 with _end 5 goes to 8.
    _target = _relative ? Add(_start, _end) : _end;
  }

  void Render(int loop, float t01) override {
    if (!_setter) return;
    // Time is mirrored before easing, so the way back retraces the same curve: on loop 1, a t01 of
    // 0.25 is eased as 0.75.
    const bool back = Loop == LoopType::Yoyo && loop % 2 == 1;
    const float e = Evaluate(_ease, back ? 1.0f - t01 : t01);
    T a = _start;
    T b = _target;
    if (Loop == LoopType::Incremental && loop > 0) {
      // From 2 to 5, loop 2 shifts both ends by 6 and runs from 8 to 11.
      const T shift = Times(Sub(_target, _start), loop);
      a = Add(a, shift);
      b = Add(b, shift);
    }
    _setter(Mix(a, b, e));
  }

 private:
  std::function<T()> _getter;
  std::function<void(T)> _setter;
  T _end;
  T _start{};
  T _target{};
  T _from{};
  bool _hasFrom = false;
  bool _relative = false;
  Ease _ease = Ease::Linear;
};

}  // namespace

template <TweenValue T>
std::shared_ptr<TweenCore> MakeValueTween(std::function<T()> getter, std::function<void(T)> setter, T end,
                                          float duration) {
  return std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), end, duration);
}

// The template's body is visible only in this source file, so a type without an instantiation here
// would fail to link elsewhere.
template std::shared_ptr<TweenCore> MakeValueTween<float>(std::function<float()>, std::function<void(float)>, float,
                                                          float);
template std::shared_ptr<TweenCore> MakeValueTween<int>(std::function<int()>, std::function<void(int)>, int, float);
template std::shared_ptr<TweenCore> MakeValueTween<Vec2>(std::function<Vec2()>, std::function<void(Vec2)>, Vec2, float);
template std::shared_ptr<TweenCore> MakeValueTween<Color>(std::function<Color()>, std::function<void(Color)>, Color,
                                                          float);

}  // namespace detail
}  // namespace bw
