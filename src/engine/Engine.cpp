/*
 * Runs the game frame by frame and owns what lives in it. Objects and components are registered in
 * flat lists; Frame walks these for fixed steps, first starts and updates, and then settles the
 * destroys and the scene change requested meanwhile. Epoch counters tie the pieces together:
 * whoever changes activity, call lists or objects bumps one, and cached results are rebuilt when
 * their recorded epoch no longer matches. List entries are nulled or flagged first and erased
 * later, so that positions hold while handlers run.
 */
#include "engine/Engine.h"

#include <algorithm>

#include "engine/DelayedCalls.h"
#include "engine/Log.h"
#include "engine/PhysicsWorld.h"
#include "engine/RoutineRunner.h"
#include "engine/TweenManager.h"

namespace bw {

// Clocks passed in the options are borrowed; the system ones are created and owned only where none
// was given. The project container must exist before the scene, which is built on it.
Engine::Engine(EngineOptions options) : _options(options), _random(options.Seed) {
  if (options.RealClock) {
    _realClock = options.RealClock;
  } else {
    _ownedRealClock = std::make_unique<SystemRealClock>();
    _realClock = _ownedRealClock.get();
  }
  if (options.DeviceClock) {
    _deviceClock = options.DeviceClock;
  } else {
    _ownedDeviceClock = std::make_unique<SystemDeviceClock>();
    _deviceClock = _ownedDeviceClock.get();
  }
  _projectContainer = std::make_unique<Container>();
  _physics = std::make_unique<PhysicsWorld>(*this);
  _tweens = std::make_unique<TweenManager>();
  _routines = std::make_unique<RoutineRunner>(*this);
  _delayed = std::make_unique<DelayedCalls>(*this);
  _scene = std::make_unique<Scene>("", *_projectContainer);
}

Engine::~Engine() {
  // Objects first (their handlers may still use services, physics and tweens), then the rest.
  _inFrame = true;
  // Only roots are marked here, since marking descends to the children. With _inFrame set, a
  // LoadScene call from a handler is merely noted and never starts a load during teardown.
  for (auto& o : _objects)
    if (!o->_parent && !o->_destroyPending) MarkForDestroy(*o);
  FlushDestroys();
  _scene.reset();
  _tweens.reset();
  _routines.reset();
  _delayed.reset();
  _projectContainer.reset();
  _physics.reset();
}

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
  _sceneBuilders[std::move(name)] = std::move(builder);
}

bool Engine::HasScene(std::string_view name) const { return _sceneBuilders.find(name) != _sceneBuilders.end(); }

bool Engine::LoadScene(std::string name) {
  if (!HasScene(name)) {
    Log::Error("Scene '{}' does not exist; staying in '{}'.", name, _scene->Name());
    return false;
  }
  if (_inFrame) {
    // A later request in the same frame replaces this one, so the last scene asked for wins.
    _pendingScene = std::move(name);
    _hasPendingScene = true;
  } else {
    DoLoadScene(name);
  }
  return true;
}

Scene& Engine::CurrentScene() { return *_scene; }

void Engine::DoLoadScene(const std::string& name) {
  // The request is cleared before any handler or builder runs, so a LoadScene made by one of them
  // is kept for the end of the next frame instead of being wiped.
  _hasPendingScene = false;
  _pendingScene.clear();
  ++_sceneLoads;
  const bool wasInFrame = _inFrame;
  // Makes a nested LoadScene wait even when this load itself was started outside a frame.
  _inFrame = true;
  // Persistent roots stay and keep their children; the flag is looked at on roots only.
  for (auto& o : _objects)
    if (!o->_parent && !o->_persistent && !o->_destroyPending) MarkForDestroy(*o);
  FlushDestroys();
  _scene.reset();  // the old scene's services go after its objects
  _scene = std::make_unique<Scene>(name, *_projectContainer);
  auto it = _sceneBuilders.find(name);
  if (it != _sceneBuilders.end() && it->second) it->second(*this, *_scene);
  _inFrame = wasInFrame;
}

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
  // Objects are held by pointer, so references to them stay valid when the vector grows.
  _objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  ++_objectsEpoch;
  GameObject& o = *_objects.back();
  if (parent) o.SetParent(parent, false);
  return o;
}

GameObject* Engine::Find(std::string_view name) const {
  for (auto& o : _objects)
    if (o->Name == name && o->ActiveInHierarchy() && !o->_destroyPending) return o.get();
  return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  for (auto& o : _objects)
    if (o->Tag == tag && o->ActiveInHierarchy() && !o->_destroyPending) return o.get();
  return nullptr;
}

std::vector<GameObject*> Engine::FindAllWithTag(std::string_view tag) const { return TaggedObjects(tag); }

const std::vector<GameObject*>& Engine::TaggedObjects(std::string_view tag) const {
  // The last answer for a tag holds while no object came, went, changed its tag or its active
  // state.
  auto it = std::find_if(_tagLookups.begin(), _tagLookups.end(), [tag](const TagLookup& l) { return l.Tag == tag; });
  if (it == _tagLookups.end()) {
    // The epoch is set one ahead so that it cannot match yet: with _objectsEpoch at 7 the entry
    // starts at 8, and the check below fills it and records 7.
    _tagLookups.push_back(TagLookup{std::string(tag), _objectsEpoch + 1, {}});
    it = std::prev(_tagLookups.end());
  }
  if (it->Epoch != _objectsEpoch) {
    it->Found.clear();
    for (auto& o : _objects)
      if (o->Tag == tag && o->ActiveInHierarchy() && !o->_destroyPending) it->Found.push_back(o.get());
    it->Epoch = _objectsEpoch;
  }
  return it->Found;
}

void Engine::Destroy(GameObject& object) { MarkForDestroy(object); }

// Every component enters both call lists; those without a handler of their own are found out by
// the first call and pruned at the end of the frame.
void Engine::Register(Component& component) {
  _components.push_back(&component);
  _pendingStart.push_back(&component);
  _pendingStartAdded = true;
  _updateList.push_back(&component);
  _fixedList.push_back(&component);
  ++_callsEpoch;
}

template <class Call>
void Engine::CallEach(std::vector<Component*>& list, CallableEntries& callable, bool Component::*skip,
                      const Call& call) {
  auto ready = [skip](const Component* c) { return c && !(c->*skip) && c->_started && c->_activeNotified; };
  // Fixed at the start, so components attached by a handler are not visited in this walk. Entries
  // are reached by index because such an attach may move the vector's storage.
  const std::size_t n = list.size();
  if (callable.Activity != _activityEpoch || callable.Calls != _callsEpoch) {
    callable.Indices.clear();
    for (std::size_t i = 0; i < n; ++i)
      if (ready(list[i])) callable.Indices.push_back(static_cast<std::uint32_t>(i));
    callable.Activity = _activityEpoch;
    callable.Calls = _callsEpoch;
  }
  for (const std::uint32_t i : callable.Indices) {
    Component* c = list[i];
    call(*c);
    if (c->*skip) {  // it had no handler of its own after all
      _pruneCallLists = true;
      // Outdates the cached indices, so this walk finishes entry by entry and the next one
      // collects them afresh.
      ++_callsEpoch;
    }
    if (callable.Activity == _activityEpoch && callable.Calls == _callsEpoch) continue;
    // The handler changed what is callable: the rest of the list is looked at entry by entry.
    for (std::size_t j = i + 1; j < n; ++j) {
      // Say the cache holds entries 0, 2 and 4 and the handler of 2 activates 1 and 3, both
      // already started: 3 is still called in this walk, while 1 has been passed and waits for the
      // next.
      Component* d = list[j];
      if (!ready(d)) continue;
      call(*d);
      _pruneCallLists |= d->*skip;
    }
    return;
  }
}

// Drops removed components and those found to have no handler of that kind.
void Engine::PruneCallLists(std::vector<Component*>& list, bool Component::*skip) {
  list.erase(std::remove_if(list.begin(), list.end(), [skip](Component* c) { return c == nullptr || c->*skip; }),
             list.end());
}

void Engine::MarkForDestroy(GameObject& object) {
  // Keeps an object from being queued twice, for example when a child is destroyed before its
  // parent.
  if (object._destroyPending) return;
  object._destroyPending = true;
  ++_objectsEpoch;
  object.NotePhysicsChange();
  _destroyObjects.push_back(&object);
  for (GameObject* child : object._children) MarkForDestroy(*child);
}

void Engine::MarkForDestroy(Component& component) {
  if (std::find(_destroyComponents.begin(), _destroyComponents.end(), &component) == _destroyComponents.end())
    _destroyComponents.push_back(&component);
}

void Engine::DestroyNow(GameObject& object) {
  for (auto& c : object._components) {
    if (c->_destroyed) continue;
    c->_destroyed = true;
    ++_activityEpoch;
    ++object._componentsVersion;
    c->RefreshActive();  // OnDisable when it was active
    c->OnDestroyed();
    // Comes after OnDestroyed, so routines and delayed calls started by that handler are stopped
    // too.
    _routines->StopAll(*c);
    _delayed->CancelAll(*c);
  }
  // Tokens expire only once all components have been told, so during OnDestroyed the object and
  // its siblings still count as alive.
  object._token.Expire();
  for (auto& c : object._components) c->_token.Expire();
}

void Engine::FlushDestroys() {
  if (_destroyObjects.empty() && _destroyComponents.empty()) return;
  _pruneCallLists = true;
  // Entries are about to be nulled or erased, which makes cached indices into the call lists
  // wrong.
  ++_callsEpoch;
  // OnDestroyed handlers may destroy more; keep going until nothing is left.
  while (!_destroyObjects.empty() || !_destroyComponents.empty()) {
    // Moved out first, because a handler may append to the queue while this batch is walked.
    auto components = std::move(_destroyComponents);
    _destroyComponents.clear();
    for (Component* c : components) {
      GameObject& owner = c->Object();
      if (owner._destroyPending || c->_destroyed) continue;  // goes with its object
      c->_destroyed = true;
      ++_activityEpoch;
      ++owner._componentsVersion;
      c->RefreshActive();
      c->OnDestroyed();
      _routines->StopAll(*c);
      _delayed->CancelAll(*c);
      c->_token.Expire();
      // Nulled rather than erased, so the other entries keep their positions; this must precede
      // the erase from the owner's list, which frees the component.
      std::replace(_components.begin(), _components.end(), c, static_cast<Component*>(nullptr));
      std::replace(_pendingStart.begin(), _pendingStart.end(), c, static_cast<Component*>(nullptr));
      std::replace(_updateList.begin(), _updateList.end(), c, static_cast<Component*>(nullptr));
      std::replace(_fixedList.begin(), _fixedList.end(), c, static_cast<Component*>(nullptr));
      auto& list = owner._components;
      list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }), list.end());
      // Bumped a second time because the list itself has now shrunk, and a handler may have looked
      // at it since the first bump.
      ++owner._componentsVersion;
    }

    auto objects = std::move(_destroyObjects);
    _destroyObjects.clear();
    for (GameObject* o : objects) DestroyNow(*o);
    if (objects.empty()) continue;
    // Unlink from parents that stay, then free. Children were marked with their parent.
    for (GameObject* o : objects) {
      if (o->_parent && !o->_parent->_destroyPending) {
        auto& siblings = o->_parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), o), siblings.end());
      }
    }
    // Reads the component's object, so these sweeps must come before _objects is erased and the
    // memory is freed.
    auto dead = [](Component* c) { return c == nullptr || c->_object->_destroyPending; };
    _components.erase(std::remove_if(_components.begin(), _components.end(), dead), _components.end());
    _pendingStart.erase(std::remove_if(_pendingStart.begin(), _pendingStart.end(), dead), _pendingStart.end());
    _updateList.erase(std::remove_if(_updateList.begin(), _updateList.end(), dead), _updateList.end());
    _fixedList.erase(std::remove_if(_fixedList.begin(), _fixedList.end(), dead), _fixedList.end());
    _objects.erase(std::remove_if(_objects.begin(), _objects.end(), [](const auto& o) { return o->_destroyPending; }),
                   _objects.end());
  }
  _components.erase(std::remove(_components.begin(), _components.end(), nullptr), _components.end());
}

// Negative scales become 0, which stops game time and fixed steps while OnUpdate still runs, with
// a delta of 0.
void Engine::SetTimeScale(float scale) { _time.TimeScale = std::max(0.0f, scale); }

void Engine::SetApplicationPaused(bool paused) {
  if (_appPaused == paused) return;
  _appPaused = paused;
  // Components attached by a handler during this loop are not told of the change.
  const std::size_t n = _components.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = _components[i];
    if (c && c->IsActiveAndEnabled()) c->OnApplicationPause(paused);
  }
}

void Engine::Frame(float dt) {
  _inFrame = true;
  dt = std::max(0.0f, dt);
  // Computed once: a handler that changes the time scale affects the next frame, not the rest of
  // this one.
  const float scaled = dt * _time.TimeScale;
  _time.UnscaledDeltaTime = dt;
  _time.DeltaTime = scaled;
  _time.Time += scaled;
  _time.UnscaledTime += dt;

  // 1. input
  if (_beforeFrame) _beforeFrame(dt);

  // 2. fixed physics steps
  constexpr float step = GameTime::FixedDeltaTime;
  // Time left over carries to the next frame: with a step of 0.02, a frame of 0.05 runs two steps
  // and keeps 0.01. The small tolerance below stops rounding from delaying a step that is due.
  _physicsAccumulator += scaled;
  int steps = 0;
  while (_physicsAccumulator + 1e-6 >= step) {
    if (steps == _options.MaxPhysicsStepsPerFrame) {
      // With the default limit of 8, a frame of 0.5 s runs 0.16 s of physics and drops the other
      // 0.34 s, though game time has advanced by the full amount.
      _physicsAccumulator = 0.0;  // too far behind: drop the rest rather than freeze
      break;
    }
    CallEach(_fixedList, _fixedCallable, &Component::_skipFixedUpdate, [step](Component& c) { c.OnFixedUpdate(step); });
    _physics->Step(step);
    _physicsAccumulator -= step;
    ++steps;
  }

  // 3. first frame of new components (those created during it wait for the next frame);
  // those left waiting because they were inactive are looked at again once anything became
  // active or inactive, or a component was added
  if (_pendingStartAdded || _activityEpoch != _pendingStartEpoch) {
    _pendingStartAdded = false;
    // Recorded before any OnStart runs, so an activity change made by one triggers another look
    // next frame.
    _pendingStartEpoch = _activityEpoch;
    std::vector<Component*> starting = std::move(_starting);  // a buffer kept from frame to frame
    starting.clear();
    // Leaves _pendingStart empty, ready to collect inactive components and those created by
    // OnStart.
    starting.swap(_pendingStart);
    for (Component* c : starting) {
      if (!c || c->_destroyed || c->_started) continue;
      if (!c->IsActiveAndEnabled()) {
        _pendingStart.push_back(c);  // starts once it is active
        continue;
      }
      c->_started = true;
      // Makes the component callable in the update walk below, so its first OnUpdate follows
      // OnStart in the same frame.
      ++_callsEpoch;
      c->OnStart();
    }
    _starting = std::move(starting);
  }

  // 4. every frame, then routines, delayed calls and tweens
  CallEach(_updateList, _updateCallable, &Component::_skipUpdate, [scaled](Component& c) { c.OnUpdate(scaled); });
  _routines->Tick();
  _delayed->Tick();
  _tweens->Update(scaled, dt);

  // 5. deferred destroys and scene changes
  FlushDestroys();
  if (_pruneCallLists) {
    PruneCallLists(_updateList, &Component::_skipUpdate);
    PruneCallLists(_fixedList, &Component::_skipFixedUpdate);
    _pruneCallLists = false;
    // Pruning shifts the remaining entries, so the cached indices must be rebuilt.
    ++_callsEpoch;
  }
  // Passed as a copy, because DoLoadScene clears _pendingScene while still using the name.
  if (_hasPendingScene) DoLoadScene(std::string(_pendingScene));

  // 6. render
  if (_afterFrame) _afterFrame(dt);
  ++_time.FrameCount;
  // Reset only after the render hook, so a LoadScene made there waits for the end of the next
  // frame.
  _inFrame = false;
}

}  // namespace bw
