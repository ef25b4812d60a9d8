#pragma once
// The engine: owns the objects, the scene, time, the random source, physics and tweens,
// and runs one frame at a time. It needs no window: the desktop shell and the headless
// runner both call Frame(dt).
//
// One frame, in this order:
//  1. the before-frame hook (the shell turns input events into pointer, key and UI events);
//  2. zero or more fixed physics steps of 0.02 s game time: OnFixedUpdate handlers, the
//     physics step, then that step's contacts and trigger entries (after the step, so a
//     handler sees the velocity after the bounce);
//  3. OnStart of components created since the last frame;
//  4. OnUpdate handlers, then routines, named delayed calls, tweens;
//  5. deferred destroys, then a scene load that was asked for;
//  6. the after-frame hook (the shell renders).

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Clock.h"
#include "engine/Container.h"
#include "engine/GameObject.h"
#include "engine/GameTime.h"
#include "engine/Random.h"
#include "engine/Scene.h"

namespace bw {

class PhysicsWorld;
class TweenManager;
class RoutineRunner;
class DelayedCalls;

struct EngineOptions {
  std::uint64_t Seed = 1;
  int MaxPhysicsStepsPerFrame = 8;      // a long frame drops the steps beyond this (no spiral of death)
  IRealClock* RealClock = nullptr;      // not owned; null = the system's monotonic clock
  IDeviceClock* DeviceClock = nullptr;  // not owned; null = the system's calendar clock
};

class Engine final {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Scenes are built by name from registered builders.
  using SceneBuilder = std::function<void(Engine&, Scene&)>;
  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  // Loads at the end of the current frame, or at once when called outside a frame.
  // Returns false (and logs) for an unknown scene.
  bool LoadScene(std::string name);
  Scene& CurrentScene();  // there is always one (an empty scene "" before the first load)
  const std::string& PendingSceneLoad() const { return _pendingScene; }
  std::uint64_t SceneLoads() const { return _sceneLoads; }  // scenes loaded so far

  // Objects.
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  GameObject* Find(std::string_view name) const;        // first active object of that name
  GameObject* FindWithTag(std::string_view tag) const;  // first active object with the tag
  std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
  // The same list without a copy (asked every step for the balls): it holds until objects come,
  // go or change and the tag is looked up again, so it is not kept across creating or
  // destroying objects.
  const std::vector<GameObject*>& TaggedObjects(std::string_view tag) const;
  const std::vector<std::unique_ptr<GameObject>>& Objects() const { return _objects; }
  void Destroy(GameObject& object);  // deferred to the end of the frame

  // Frames.
  void Frame(float dt);  // dt: seconds of game time this frame (unscaled)
  bool InFrame() const { return _inFrame; }
  void SetBeforeFrame(std::function<void(float)> hook) { _beforeFrame = std::move(hook); }
  void SetAfterFrame(std::function<void(float)> hook) { _afterFrame = std::move(hook); }

  // Application focus: OnApplicationPause(true/false) on every active component.
  void SetApplicationPaused(bool paused);
  bool ApplicationPaused() const { return _appPaused; }
  void Quit() { _quit = true; }
  bool QuitRequested() const { return _quit; }

  const GameTime& Time() const { return _time; }
  // Changes whenever any object's transform may have changed (physics queries skip their
  // sync when nothing moved since the last one).
  std::uint64_t TransformEpoch() const { return _transformEpoch; }
  void SetTimeScale(float scale);
  Random& Rand() { return _random; }
  IRealClock& RealClock() { return *_realClock; }
  IDeviceClock& DeviceClock() { return *_deviceClock; }

  PhysicsWorld& Physics() { return *_physics; }
  TweenManager& Tweens() { return *_tweens; }
  RoutineRunner& Routines() { return *_routines; }
  DelayedCalls& Delayed() { return *_delayed; }
  Container& ProjectContainer() { return *_projectContainer; }

 private:
  friend class GameObject;
  friend class Component;

  // The entries of a call list found callable (started, active, with a handler of their own),
  // kept while nothing that decides it changes: most entries of the lists are waiting in a
  // pool, hidden, frame after frame.
  struct CallableEntries {
    std::vector<std::uint32_t> Indices;  // into the list, in its order
    std::uint64_t Activity = ~0ull;      // _activityEpoch and _callsEpoch when found
    std::uint64_t Calls = ~0ull;
  };

  void Register(Component& component);  // called when a component is attached
  void MarkForDestroy(GameObject& object);
  void MarkForDestroy(Component& component);
  void FlushDestroys();
  void DestroyNow(GameObject& object);
  void DoLoadScene(const std::string& name);
  static void PruneCallLists(std::vector<Component*>& list, bool Component::*skip);
  // Calls `call` on each callable entry of the list, in its order, each looked at as it is when
  // its turn comes (as a walk of the whole list would).
  template <class Call>
  void CallEach(std::vector<Component*>& list, CallableEntries& callable, bool Component::*skip, const Call& call);

  EngineOptions _options;
  GameTime _time;
  double _physicsAccumulator = 0.0;
  Random _random;
  std::unique_ptr<IRealClock> _ownedRealClock;
  std::unique_ptr<IDeviceClock> _ownedDeviceClock;
  IRealClock* _realClock;
  IDeviceClock* _deviceClock;

  std::unique_ptr<Container> _projectContainer;
  std::unique_ptr<PhysicsWorld> _physics;
  std::unique_ptr<TweenManager> _tweens;
  std::unique_ptr<RoutineRunner> _routines;
  std::unique_ptr<DelayedCalls> _delayed;
  std::unique_ptr<Scene> _scene;
  std::map<std::string, SceneBuilder, std::less<>> _sceneBuilders;
  std::string _pendingScene;
  bool _hasPendingScene = false;
  std::uint64_t _sceneLoads = 0;

  std::vector<std::unique_ptr<GameObject>> _objects;  // creation order
  std::vector<Component*> _components;                // creation order; null = removed
  std::vector<Component*> _pendingStart;
  std::vector<Component*> _starting;    // the buffer of the components starting in a frame
  std::vector<Component*> _updateList;  // those that may have an OnUpdate (null = removed)
  std::vector<Component*> _fixedList;   // those that may have an OnFixedUpdate (null = removed)
  bool _pruneCallLists = false;         // some entry above is null or has nothing to call
  // Changes whenever a component may have become active or inactive (enabled, disabled,
  // destroyed, or its object shown or hidden): components waiting for their first frame
  // while inactive stay so until then, and are not looked at again each frame.
  std::uint64_t _activityEpoch = 0;
  std::uint64_t _pendingStartEpoch = ~0ull;  // _activityEpoch when the waiting ones were last looked at
  bool _pendingStartAdded = true;            // a component came to wait since then
  CallableEntries _updateCallable;
  CallableEntries _fixedCallable;
  std::uint64_t _callsEpoch = 0;  // changes whenever a call list changes or a component starts
  std::vector<GameObject*> _destroyObjects;
  std::vector<Component*> _destroyComponents;
  std::uint64_t _nextObjectId = 1;
  std::uint64_t _transformEpoch = 0;
  // Changes whenever an object is created, goes, changes its tag or becomes active or inactive:
  // what FindAllWithTag found stays true until then.
  std::uint64_t _objectsEpoch = 0;
  struct TagLookup {
    std::string Tag;
    std::uint64_t Epoch = 0;
    std::vector<GameObject*> Found;
  };
  mutable std::deque<TagLookup> _tagLookups;  // a new tag moves no other tag's list
  bool _inFrame = false;
  bool _appPaused = false;
  bool _quit = false;
  std::function<void(float)> _beforeFrame;
  std::function<void(float)> _afterFrame;
};

}  // namespace bw
