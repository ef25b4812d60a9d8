/*
 * Tracks whether a component is active and forwards routines and delayed calls to the engine's
 * services, with the component as their owner. RefreshActive compares the present state with the
 * last one reported and calls OnEnable or OnDisable only on a difference.
 */
#include "engine/Component.h"

#include "engine/DelayedCalls.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/RoutineRunner.h"

namespace bw {

Engine& Component::GetEngine() const { return _object->GetEngine(); }

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  ++GetEngine()._activityEpoch;
  RefreshActive();
}

bool Component::IsActiveAndEnabled() const { return _enabled && !_destroyed && _object->ActiveInHierarchy(); }

void Component::RefreshActive() {
  const bool now = IsActiveAndEnabled();
  // Tests the object and not the component, since disabling alone must not end routines. It comes
  // before the early return because a disabled component sees no change when its object is
  // deactivated, yet its routines must stop.
  if (!_object->ActiveInHierarchy()) GetEngine().Routines().StopAll(*this);
  if (now == _activeNotified) return;
  // Stored before the handler runs, so a handler that calls SetEnabled compares against the right
  // state.
  _activeNotified = now;
  ++GetEngine()._activityEpoch;
  if (now) {
    OnEnable();
  } else {
    OnDisable();
  }
}

RoutineId Component::StartRoutine(Routine routine) { return GetEngine().Routines().Start(*this, std::move(routine)); }
void Component::StopRoutine(RoutineId id) { GetEngine().Routines().Stop(id); }
void Component::StopAllRoutines() { GetEngine().Routines().StopAll(*this); }

void Component::Invoke(std::string name, float delaySeconds, std::function<void()> call) {
  // The negative interval marks a call that does not repeat.
  GetEngine().Delayed().Add(*this, std::move(name), delaySeconds, -1.0f, std::move(call));
}
void Component::InvokeRepeating(std::string name, float delaySeconds, float intervalSeconds,
                                std::function<void()> call) {
  GetEngine().Delayed().Add(*this, std::move(name), delaySeconds, intervalSeconds, std::move(call));
}
void Component::CancelInvoke(std::string_view name) { GetEngine().Delayed().Cancel(*this, name); }
void Component::CancelAllInvokes() { GetEngine().Delayed().CancelAll(*this); }
bool Component::IsInvoking(std::string_view name) const { return GetEngine().Delayed().IsPending(*this, name); }

}  // namespace bw
