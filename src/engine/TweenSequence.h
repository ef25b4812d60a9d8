#pragma once
// A sequence: tweens and calls placed on one timeline and played as one tween.
//
//   TweenSequence s = engine.Tweens().Sequence();
//   s.Append(Tweens::Scale(brick, 1.2f, 0.1f))
//    .Join(Tweens::Fade(...))              // together with the scale
//    .AppendInterval(0.2f)
//    .AppendCallback([&] { brick.Destroy(); });
//
// The sequence drives its children: they are not updated on their own, and their own pause,
// time-scale and auto-kill settings do not apply inside it (their delay, loops and callbacks
// do). A child's start value is read when the timeline reaches it. Add children right after
// creating them, to one sequence only, and build the sequence in full before it starts; a
// child with infinite loops plays one loop. Killing the sequence kills its children.
// Loops: Restart replays the children from their start values; Yoyo plays the timeline back.
// Callbacks run when the timeline passes them going forward (once per forward pass).

#include <functional>
#include <memory>

#include "engine/Tween.h"

namespace bw {

class TweenManager;

class TweenSequence final : public detail::TweenControls<TweenSequence> {
 public:
  TweenSequence() = default;  // empty: every operation does nothing

  // All times are seconds from the sequence's start (after its delay).
  TweenSequence& Append(const Tween& tween);  // after everything added so far
  TweenSequence& Join(const Tween& tween);    // at the start of the previous addition
  TweenSequence& Insert(float atSeconds, const Tween& tween);
  TweenSequence& AppendInterval(float seconds);
  TweenSequence& AppendCallback(std::function<void()> call);
  TweenSequence& InsertCallback(float atSeconds, std::function<void()> call);

  // As a Tween, to nest in another sequence or to wait for it.
  operator Tween() const { return Tween(_core); }  // NOLINT: implicit on purpose

 private:
  friend class TweenManager;
  explicit TweenSequence(std::shared_ptr<detail::TweenCore> core) : TweenControls(std::move(core)) {}
  static std::shared_ptr<detail::TweenCore> MakeCore();
};

}  // namespace bw
