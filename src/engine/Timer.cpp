#include "engine/Timer.h"

#include <utility>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Routine.h"

namespace bw {

namespace {

// A free function, not a capturing lambda: the coroutine frame keeps its own copies.
Routine WaitThenRun(float seconds, std::function<void()> task) {
  co_await WaitSeconds{seconds};
  if (task) task();
}

}  // namespace

Promise<> Timer::Schedule(Component& owner, float delaySeconds) {
  Promise<> done;
  Schedule(owner, delaySeconds, [done] { done.Resolve(); });
  return done;
}

void Timer::Schedule(Component& owner, float delaySeconds, std::function<void()> task) {
  if (!(delaySeconds >= 0.0f)) {  // negative or NaN
    Log::Warning("Timer::Schedule: a delay of {} s counts as 0.", delaySeconds);
    delaySeconds = 0.0f;
  }
  owner.StartRoutine(WaitThenRun(delaySeconds, std::move(task)));
}

}  // namespace bw
