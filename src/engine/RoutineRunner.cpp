/*
 * Keeps each started routine as an entry with a stack of coroutine handles and resumes only the
 * innermost one. Start adds an entry and advances it at once; later, Tick asks Ready and calls
 * Advance, which unwinds finished children and lets Arm fix the time of the next wait. Coroutine
 * code may call back into Start or Stop, so a running entry is only marked as stopped, and Compact
 * erases entries only when _ticking is back at zero.
 */
#include "engine/RoutineRunner.h"

#include <algorithm>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace bw {

using detail::RoutineHandle;
using detail::WaitState;

RoutineRunner::~RoutineRunner() {
  for (auto& e : _entries) DestroyEntry(*e);
}

void RoutineRunner::DestroyEntry(Entry& e) {
  while (!e.Stack.empty()) {  // innermost first
    e.Stack.back().destroy();
    e.Stack.pop_back();
  }
  // Compact erases by this mark, and Tick skips by it before it would call back() on the emptied
  // stack.
  e.StopRequested = true;
}

RoutineId RoutineRunner::Start(Component& owner, Routine routine) {
  if (!routine.Valid()) return 0;
  if (owner.IsDestroyed() || !owner.Object().ActiveInHierarchy()) {
    Log::Warning("A routine on '{}' was not started: the object is inactive.", owner.Object().Name);
    return 0;
  }
  auto owned = std::make_unique<Entry>();
  Entry& e = *owned;
  e.Id = _nextId++;
  e.Owner = &owner;
  e.OwnerAlive = owner.Token().Weak();
  e.Stack.push_back(routine.Release());
  _entries.push_back(std::move(owned));
  // Run at once up to the first wait.
  ++_ticking;
  e.Running = true;
  const bool alive = Advance(e);
  e.Running = false;
  --_ticking;
  // Copied now because Compact may free the entry.
  const RoutineId id = e.Id;
  const bool keep = alive && !e.StopRequested;
  if (!keep) DestroyEntry(e);
  if (_ticking == 0) Compact();
  return keep ? id : 0;
}

void RoutineRunner::Stop(RoutineId id) {
  for (auto& e : _entries) {
    if (e->Id != id || e->StopRequested) continue;
    e->StopRequested = true;
    // A frame cannot be destroyed while it executes: a routine that stops itself is destroyed by
    // Start or Tick once Advance has returned.
    if (!e->Running) DestroyEntry(*e);
  }
  if (_ticking == 0) Compact();
}

void RoutineRunner::StopAll(const Component& owner) {
  for (auto& e : _entries) {
    if (e->Owner != &owner || e->StopRequested) continue;
    e->StopRequested = true;
    if (!e->Running) DestroyEntry(*e);
  }
  if (_ticking == 0) Compact();
}

bool RoutineRunner::IsRunning(RoutineId id) const {
  for (const auto& e : _entries)
    if (e->Id == id) return !e->StopRequested;
  return false;
}

std::size_t RoutineRunner::Count() const {
  return static_cast<std::size_t>(
      std::count_if(_entries.begin(), _entries.end(), [](const auto& e) { return !e->StopRequested; }));
}

void RoutineRunner::Arm(RoutineHandle h) {
  auto& p = h.promise();
  if (p.Resolved) return;
  const GameTime& t = _engine.Time();
  switch (p.Wait.What) {
    case WaitState::Kind::GameTime:
      // At Time 10 a delay of 0.5 gives a WakeAt of 10.5.
      p.Wait.WakeAt = t.Time + p.Wait.Delay;
      break;
    case WaitState::Kind::RealTime:
      p.Wait.WakeAt = t.UnscaledTime + p.Wait.Delay;
      break;
    case WaitState::Kind::Frame:
      // Inside a frame: the next one. Between frames (a routine started by a test or a script): the coming one.
      p.Wait.ReadyFrame = _engine.InFrame() ? t.FrameCount + 1 : t.FrameCount;
      break;
    default:
      break;
  }
  p.Resolved = true;
}

bool RoutineRunner::Ready(RoutineHandle h) const {
  const auto& w = h.promise().Wait;
  const GameTime& t = _engine.Time();
  switch (w.What) {
    case WaitState::Kind::None:
      return true;
    case WaitState::Kind::GameTime:
      // The tolerance absorbs rounding: with WakeAt 10.5, a Time of 10.4999995 already counts.
      return t.Time + 1e-6 >= w.WakeAt;
    case WaitState::Kind::RealTime:
      return t.UnscaledTime + 1e-6 >= w.WakeAt;
    case WaitState::Kind::Frame:
      return t.FrameCount >= w.ReadyFrame;
    case WaitState::Kind::Until:
      // An empty condition counts as met, since calling an empty std::function would throw.
      return w.Condition ? w.Condition() : true;
    case WaitState::Kind::While:
      return w.Condition ? !w.Condition() : true;
    case WaitState::Kind::Child:
      // Not reached from Tick: Advance pushes a child and runs it before it reports the entry as
      // waiting.
      return false;
  }
  return true;
}

bool RoutineRunner::Advance(Entry& e) {
  // Resume the innermost routine; when it ends, the one awaiting it goes on at once.
  while (!e.Stack.empty()) {
    RoutineHandle h = e.Stack.back();
    // Cleared so that whatever is read after resume() was set by this very resumption.
    h.promise().Wait = {};
    h.resume();
    if (h.done()) {
      h.destroy();
      e.Stack.pop_back();
      // Without this test the outer routine would go on although it was stopped while its child
      // ran.
      if (e.StopRequested) return false;
      continue;
    }
    auto& w = h.promise().Wait;
    if (w.What == WaitState::Kind::Child) {
      // Own the child from here on; it runs up to its first wait now.
      e.Stack.push_back(w.Child);
      // Still valid after the push_back, because w refers to the promise in the coroutine frame,
      // not to the stack.
      w.Child = {};
      // Tested only after the push, so that DestroyEntry finds the new child on the stack and
      // frees it too.
      if (e.StopRequested) return false;
      continue;
    }
    if (e.StopRequested) return false;
    Arm(h);
    return true;
  }
  return false;
}

void RoutineRunner::Tick() {
  ++_ticking;
  const std::size_t count = _entries.size();  // routines started during the tick wait for the next
  // Walks by index because a resumed routine may start another and reallocate the vector.
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = *_entries[i];
    if (e.StopRequested) continue;
    // Expiry is tested first, as the raw Owner may dangle. An inactive object ends the routine for
    // good; it is not paused.
    if (e.OwnerAlive.expired() || !e.Owner->Object().ActiveInHierarchy()) {
      DestroyEntry(e);
      continue;
    }
    if (!Ready(e.Stack.back())) continue;
    e.Running = true;
    const bool alive = Advance(e);
    e.Running = false;
    if (!alive || e.StopRequested) DestroyEntry(e);
  }
  --_ticking;
  if (_ticking == 0) Compact();
}

void RoutineRunner::Compact() {
  _entries.erase(std::remove_if(_entries.begin(), _entries.end(), [](const auto& e) { return e->StopRequested; }),
                 _entries.end());
}

}  // namespace bw
