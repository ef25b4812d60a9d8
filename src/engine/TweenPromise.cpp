/*
 * Turns a tween's end into a resolved promise, through an end listener or at once.
 */
#include "engine/TweenPromise.h"

namespace bw {

Promise<> ToPromise(const Tween& tween) {
  Promise<> done;
  const auto& core = tween.Core();
  if (!core) return done;
  // Checked before Alive() because a completed tween may already be dead.
  if (core->IsComplete()) {
    done.Resolve();
  } else if (core->Alive()) {
    core->AddEndListener([done] { done.Resolve(); });
  }
  return done;
}

Promise<> ToPromise(const TweenSequence& sequence) { return ToPromise(static_cast<Tween>(sequence)); }

}  // namespace bw
