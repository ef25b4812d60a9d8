#pragma once
// A tween: a timed animation of one value (a position, a scale, an alpha, a score counter),
// run by the engine's TweenManager after the frame's routines.
//
//   Tween t = Tweens::Move(ball, {0, 3}, 0.4f).SetEase(Ease::OutBack).OnComplete([&] { Serve(); });
//
// The manager owns the tween; a Tween is a cheap handle to it (copies share the tween) and
// stays safe to use after the tween has ended: every operation on an ended tween does nothing.
// Setters return the handle so options chain. Times are seconds of scaled game time unless
// SetUnscaled(true).
//
// Life of a tween: created (waits for the next TweenManager::Update), delay, start (the start
// value is read now, OnStart), loops (OnUpdate after each change), complete (OnComplete once,
// after the last loop), killed (OnKill; automatic after completion unless SetAutoKill(false)).

#include <concepts>
#include <functional>
#include <limits>
#include <memory>
#include <variant>
#include <vector>

#include "engine/Easing.h"
#include "engine/Lifetime.h"
#include "engine/Math.h"

namespace bw {

class GameObject;

enum class LoopType {
  Restart,      // every loop runs start -> end
  Yoyo,         // odd loops run back, end -> start
  Incremental,  // every loop continues from where the last ended (start + n * (end - start))
};

// The value types a tween can animate. int rounds (number counters).
template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, int> || std::same_as<T, Vec2> || std::same_as<T, Color>;
using AnyTweenValue = std::variant<float, int, Vec2, Color>;

namespace detail {

// The shared state and clock of one tween or sequence. Engine code only: game code goes
// through Tween / TweenSequence. Derived types say what a point in time looks like (Render).
class TweenCore {
 public:
  static constexpr float TimeEpsilon = 1e-5f;  // seconds; absorbs float sums of frame times

  explicit TweenCore(float duration) : _duration(duration > 0.0f ? duration : 0.0f) {}
  virtual ~TweenCore() = default;
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;

  // Options (set through the handles).
  float Delay = 0.0f;  // seconds before the start
  int Loops = 1;       // -1 = infinite
  LoopType Loop = LoopType::Restart;
  bool Unscaled = false;
  bool AutoKill = true;
  std::function<void()> OnStartFn, OnUpdateFn, OnCompleteFn, OnKillFn, OnRewindFn;
  virtual void SetEase(Ease) {}
  virtual void SetRelative() {}
  virtual void SetFrom(const AnyTweenValue&) {}

  // Killed (without touching it again) once the object is destroyed.
  void SetLink(const GameObject& target);
  const void* LinkTarget() const { return _linkTarget; }  // for comparison only, may be dangling
  // Runs once, at the first completion or rewind, whichever comes first; dropped on kill.
  void AddEndListener(std::function<void()> listener);

  bool Alive() const { return _alive; }
  bool IsComplete() const { return _complete; }
  bool Paused() const { return _paused; }
  bool Started() const { return _started; }
  bool Nested() const { return _nested; }
  float Duration() const { return _duration; }  // one loop, without the delay
  float Elapsed() const;                        // played time over all loops, without the delay
  float TotalLength() const;                    // delay + all loops; infinite loops count once

  void Advance(float dt);  // by the manager, in the tween's own clock
  void Kill(bool complete);
  void Complete();
  void Rewind();
  void Pause() { _paused = true; }
  void Play() { _paused = false; }

  // Sequences: the child is placed at localTime seconds after its slot's start (may be < 0).
  void MarkNested() { _nested = true; }
  void SeekInSequence(float localTime);
  void KillQuietly();               // engine teardown: no callbacks
  virtual void ReleaseFunctions();  // drops closures once the tween is dead (breaks cycles)

 protected:
  virtual void CaptureStart() {}
  virtual void Render(int loop, float t01) = 0;  // t01 in [0, 1] within the loop
  virtual void RenderStart() { Render(0, 0.0f); }
  virtual void OnKilled(bool /*quiet*/) {}  // quiet: engine teardown, no callbacks

  bool Fire(const std::function<void()>& fn) {  // false once a callback killed the tween
    if (fn) fn();
    return _alive;
  }
  void KillInternal();

  float _duration;

 private:
  bool CheckLink();  // false (and killed) once the linked object is gone
  void Start();
  void Finish();  // exact end, OnUpdate, OnComplete, auto-kill
  void FireEnd();

  bool _alive = true;
  bool _paused = false;
  bool _started = false;
  bool _complete = false;
  bool _nested = false;
  float _delayElapsed = 0.0f;
  int _completedLoops = 0;
  float _loopPos = 0.0f;  // seconds into the current loop
  float _lastSeek = -std::numeric_limits<float>::infinity();
  bool _hasLink = false;
  const void* _linkTarget = nullptr;
  Ref<const GameObject> _link;
  std::vector<std::function<void()>> _endListeners;
};

// The options and controls shared by Tween and TweenSequence; Self is the handle type.
template <class Self>
class TweenControls {
 public:
  Self& SetDelay(float seconds) {
    return Set([&](TweenCore& c) { c.Delay = seconds > 0.0f ? seconds : 0.0f; });
  }
  // count -1 = infinite (never completes by itself); 0 counts as 1.
  Self& SetLoops(int count, LoopType type = LoopType::Restart) {
    return Set([&](TweenCore& c) {
      c.Loops = count < 0 ? -1 : (count == 0 ? 1 : count);
      c.Loop = type;
    });
  }
  Self& SetUnscaled(bool unscaled = true) {
    return Set([&](TweenCore& c) { c.Unscaled = unscaled; });
  }
  // false keeps a completed tween alive (paused at its end) so it can be rewound and replayed.
  Self& SetAutoKill(bool autoKill) {
    return Set([&](TweenCore& c) { c.AutoKill = autoKill; });
  }
  Self& SetLink(const GameObject& target) {
    return Set([&](TweenCore& c) { c.SetLink(target); });
  }
  Self& OnStart(std::function<void()> fn) {
    return Set([&](TweenCore& c) { c.OnStartFn = std::move(fn); });
  }
  Self& OnUpdate(std::function<void()> fn) {
    return Set([&](TweenCore& c) { c.OnUpdateFn = std::move(fn); });
  }
  Self& OnComplete(std::function<void()> fn) {
    return Set([&](TweenCore& c) { c.OnCompleteFn = std::move(fn); });
  }
  Self& OnKill(std::function<void()> fn) {
    return Set([&](TweenCore& c) { c.OnKillFn = std::move(fn); });
  }
  Self& OnRewind(std::function<void()> fn) {
    return Set([&](TweenCore& c) { c.OnRewindFn = std::move(fn); });
  }

  // complete = true jumps to the end first (OnComplete runs).
  void Kill(bool complete = false) const {
    if (_core) _core->Kill(complete);
  }
  void Complete() const {
    if (_core) _core->Complete();
  }
  // Back to the start value (and before the delay), paused; OnRewind runs. Play() replays.
  void Rewind() const {
    if (_core) _core->Rewind();
  }
  void Pause() const {
    if (_core && _core->Alive()) _core->Pause();
  }
  void Play() const {
    if (_core && _core->Alive()) _core->Play();
  }

  bool IsActive() const { return _core && _core->Alive(); }  // not killed (a kept completed tween is active)
  bool IsComplete() const { return _core && _core->IsComplete(); }
  bool IsPlaying() const { return IsActive() && !_core->Paused() && !_core->IsComplete(); }
  float Elapsed() const { return _core ? _core->Elapsed() : 0.0f; }    // seconds, all loops, no delay
  float Duration() const { return _core ? _core->Duration() : 0.0f; }  // seconds, one loop, no delay

  // The shared runtime, for engine extensions (sequences, ToPromise). Null for an empty handle.
  const std::shared_ptr<TweenCore>& Core() const { return _core; }

 protected:
  TweenControls() = default;
  explicit TweenControls(std::shared_ptr<TweenCore> core) : _core(std::move(core)) {}
  template <class F>
  Self& Set(F&& apply) {
    if (_core && _core->Alive()) apply(*_core);
    return static_cast<Self&>(*this);
  }

  std::shared_ptr<TweenCore> _core;
};

// A value tween's runtime; made by TweenManager::To.
template <TweenValue T>
std::shared_ptr<TweenCore> MakeValueTween(std::function<T()> getter, std::function<void(T)> setter, T end,
                                          float duration);

}  // namespace detail

class Tween final : public detail::TweenControls<Tween> {
 public:
  Tween() = default;  // empty: every operation does nothing
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : TweenControls(std::move(core)) {}

  Tween& SetEase(Ease ease) {
    return Set([&](detail::TweenCore& c) { c.SetEase(ease); });
  }
  // The end value is an offset from the start value.
  Tween& SetRelative() {
    return Set([](detail::TweenCore& c) { c.SetRelative(); });
  }
  // Starts from value instead of the current one; the target jumps there at once, so a delayed
  // pop-in does not show its end state while it waits. V must be the tween's value type.
  template <TweenValue V>
  Tween& From(V value) {
    return Set([&](detail::TweenCore& c) { c.SetFrom(AnyTweenValue{value}); });
  }
};

}  // namespace bw
