/*
 * Records what a coroutine waits for: each await_suspend rewrites the promise's Wait and returns,
 * leaving the resumption to whoever holds the handle. Resolved tells RoutineRunner::Arm whether a
 * delay or a frame still has to be turned into an absolute moment. An exception that escapes a
 * coroutine body is logged here and goes no further.
 */
#include "engine/Routine.h"

#include <exception>
#include <string>

#include "engine/JsonText.h"
#include "engine/Log.h"

namespace bw::detail {

Routine RoutinePromise::get_return_object() { return Routine(RoutineHandle::from_promise(*this)); }

void RoutinePromise::unhandled_exception() {
  // Game logic throws nothing; a library might. Say what it was, briefly.
  std::string what = "of an unknown kind";
  // The rethrow is valid because the coroutine calls this from inside its implicit catch block.
  try {
    throw;
  } catch (const std::exception& e) {
    what = QuoteForLog(e.what(), 80);
  } catch (...) {
  }
  // Returning normally takes the coroutine to its final suspend, so the runner sees done() and an
  // outer routine awaiting this one goes on.
  Log::Error("A routine ended with an exception ({}); it is stopped.", what);
}

template <>
void RoutinePromise::Awaiter<WaitSeconds>::await_suspend(std::coroutine_handle<>) noexcept {
  // Starting from an empty record drops any earlier condition; the clock is read later, in Arm.
  Promise->Wait = {};
  Promise->Wait.What = WaitState::Kind::GameTime;
  Promise->Wait.Delay = WaitFor.Seconds;
  Promise->Resolved = false;
}
template <>
void RoutinePromise::Awaiter<WaitRealSeconds>::await_suspend(std::coroutine_handle<>) noexcept {
  Promise->Wait = {};
  Promise->Wait.What = WaitState::Kind::RealTime;
  Promise->Wait.Delay = WaitFor.Seconds;
  Promise->Resolved = false;
}
template <>
void RoutinePromise::Awaiter<NextFrame>::await_suspend(std::coroutine_handle<>) noexcept {
  Promise->Wait = {};
  Promise->Wait.What = WaitState::Kind::Frame;
  Promise->Resolved = false;
}
template <>
void RoutinePromise::Awaiter<WaitUntil>::await_suspend(std::coroutine_handle<>) noexcept {
  Promise->Wait = {};
  Promise->Wait.What = WaitState::Kind::Until;
  Promise->Wait.Condition = std::move(WaitFor.Condition);
  // A condition has no time to fill in, so Arm can return early.
  Promise->Resolved = true;
}
template <>
void RoutinePromise::Awaiter<WaitWhile>::await_suspend(std::coroutine_handle<>) noexcept {
  Promise->Wait = {};
  Promise->Wait.What = WaitState::Kind::While;
  Promise->Wait.Condition = std::move(WaitFor.Condition);
  Promise->Resolved = true;
}
template <>
void RoutinePromise::Awaiter<Routine>::await_suspend(std::coroutine_handle<>) noexcept {
  // The runner sees Kind::Child, starts the child and runs it from now on.
  Promise->Wait = {};
  Promise->Wait.What = WaitState::Kind::Child;
  // Release empties the awaiter's Routine, whose destructor would otherwise destroy the frame that
  // the runner is about to own.
  Promise->Wait.Child = WaitFor.Release();
  Promise->Resolved = false;
}

// Defined here because Awaiter<Routine> holds a Routine by value, and that class is still
// incomplete inside the promise.
RoutinePromise::Awaiter<Routine> RoutinePromise::await_transform(Routine&& child) { return {this, std::move(child)}; }

}  // namespace bw::detail
