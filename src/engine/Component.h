#pragma once
// A component is a piece of behaviour attached to a GameObject. The engine calls its
// handlers at fixed moments of the frame (see Engine.h for the order):
//   OnCreated      inside the AddComponent call
//   OnEnable/OnDisable  when it becomes active-and-enabled or stops being so
//   OnStart        once, before its first OnUpdate (in the frame after it was created)
//   OnFixedUpdate  every physics step of 0.02 s game time (only after OnStart)
//   OnUpdate       every frame
//   OnContact / OnTriggerEnter  after the physics step that produced them
//   OnApplicationPause  when the application loses or regains the foreground
//   OnDestroyed    at the end of the frame in which its object was destroyed

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Lifetime.h"
#include "engine/Routine.h"

namespace bw {

class Engine;
class GameObject;
struct Contact;

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& Object() const { return *_object; }  // never null once attached
  Engine& GetEngine() const;

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;  // enabled and its object active in the hierarchy
  bool IsDestroyed() const { return _destroyed; }

  // Routines run after the frame's OnUpdate handlers. They end when the object is
  // deactivated or destroyed; disabling only the component leaves them running.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // Named delayed calls on scaled game time. They keep running while the object is inactive
  // and end only when cancelled or when the component is destroyed.
  void Invoke(std::string name, float delaySeconds, std::function<void()> call);
  void InvokeRepeating(std::string name, float delaySeconds, float intervalSeconds, std::function<void()> call);
  void CancelInvoke(std::string_view name);
  void CancelAllInvokes();
  bool IsInvoking(std::string_view name) const;

  const LifeToken& Token() const { return _token; }

 protected:
  virtual void OnCreated() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnStart() {}
  // The defaults mark the component as not needing the call, so the frame loop skips it from
  // then on (an override must not call these).
  virtual void OnUpdate(float /*dt*/) { _skipUpdate = true; }
  virtual void OnFixedUpdate(float /*dt*/) { _skipFixedUpdate = true; }
  virtual void OnContact(const Contact& /*contact*/) {}
  virtual void OnTriggerEnter(const Contact& /*contact*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnDestroyed() {}

 private:
  friend class Engine;
  friend class GameObject;
  friend class PhysicsWorld;

  void RefreshActive();  // calls OnEnable/OnDisable when IsActiveAndEnabled changed

  GameObject* _object = nullptr;
  bool _enabled = true;
  bool _started = false;
  bool _destroyed = false;
  bool _activeNotified = false;   // last state reported through OnEnable/OnDisable (= IsActiveAndEnabled)
  bool _skipUpdate = false;       // has no OnUpdate of its own
  bool _skipFixedUpdate = false;  // has no OnFixedUpdate of its own
  LifeToken _token;
};

}  // namespace bw
