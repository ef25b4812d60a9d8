#pragma once
// A scene object: name, tag, layer, active flag, a 2D transform in a parent hierarchy, and
// components. Objects are created and owned by the Engine (Engine::CreateObject) and are
// destroyed at the end of the frame in which Destroy() was called.

#include <array>
#include <cassert>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Lifetime.h"
#include "engine/Math.h"

namespace bw {

class Engine;
class GameObject;

// An object's tag: a string that tells its object when it changes, so the engine's lookups by
// tag can keep what they found until something they depend on changes.
class ObjectTag final {
 public:
  explicit ObjectTag(GameObject& owner) : _owner(owner) {}
  ObjectTag(const ObjectTag&) = delete;
  ObjectTag& operator=(const ObjectTag& other) { return *this = std::string_view(other._text); }
  ObjectTag& operator=(std::string_view text);

  const std::string& Text() const { return _text; }
  operator const std::string&() const { return _text; }
  bool empty() const { return _text.empty(); }
  friend bool operator==(const ObjectTag& tag, std::string_view text) { return tag._text == text; }
  friend std::ostream& operator<<(std::ostream& out, const ObjectTag& tag) { return out << tag._text; }

 private:
  GameObject& _owner;
  std::string _text;
};

// An object's physics layer, 0..31: an int that tells its object when it changes (its body
// takes the new layer's collisions at the next step).
class ObjectLayer final {
 public:
  explicit ObjectLayer(GameObject& owner) : _owner(owner) {}
  ObjectLayer(const ObjectLayer&) = delete;
  ObjectLayer& operator=(const ObjectLayer& other) { return *this = other._value; }
  ObjectLayer& operator=(int layer);
  operator int() const { return _value; }

 private:
  GameObject& _owner;
  int _value = 0;
};

class GameObject final {
 public:
  GameObject(Engine& engine, std::string name);  // use Engine::CreateObject
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string Name;
  ObjectTag Tag{*this};      // "" = untagged
  ObjectLayer Layer{*this};  // physics layer, 0..31

  std::uint64_t Id() const { return _id; }
  Engine& GetEngine() const { return *_engine; }

  // Active flags. An object is active in the hierarchy when it and all its parents are.
  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);

  // Transform. Local values are relative to the parent; world values to the scene.
  Vec2 LocalPosition() const { return _localPosition; }
  float LocalRotation() const { return _localRotation; }  // degrees
  Vec2 LocalScale() const { return _localScale; }
  void SetLocalPosition(Vec2 p);
  void SetLocalRotation(float degrees);
  void SetLocalScale(Vec2 s);
  void SetLocalScale(float s) { SetLocalScale({s, s}); }

  Vec2 Position() const;    // world position
  float Rotation() const;   // world rotation, degrees
  Vec2 LossyScale() const;  // world scale (exact without rotated, non-uniform parents)
  void SetPosition(Vec2 world);
  void SetRotation(float worldDegrees);
  Vec2 TransformPoint(Vec2 local) const;                                // local point -> world
  Vec2 InverseTransformPoint(Vec2 world) const;                         // world point -> local
  std::uint64_t TransformVersion() const { return _transformVersion; }  // changes whenever the world pose may have

  GameObject* Parent() const { return _parent; }  // may be null (a root object)
  const std::vector<GameObject*>& Children() const { return _children; }
  // Re-parents (null = root). keepWorldPose keeps the world position, rotation and scale.
  void SetParent(GameObject* parent, bool keepWorldPose = true);
  GameObject* FindChild(std::string_view name) const;  // direct child by name, may be null

  // Components. Add returns a reference owned by the object.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must derive from bw::Component");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  // Adds a component whose dependencies come from the container (its `Dependencies` alias),
  // followed by the extra constructor arguments.
  template <class T, class... Extra>
  T& AddInjectedComponent(Container& container, Extra&&... extra) {
    static_assert(std::is_base_of_v<Component, T>, "AddInjectedComponent<T>: T must derive from bw::Component");
    auto owned = container.InstantiateWithArgs<T>(std::forward<Extra>(extra)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    // The same lookups come many times a frame (the rules and the bot ask a brick for its
    // block, a ball for its body): the last few answers are kept until a component is added,
    // destroyed or removed.
    const void* key = &LookupKey<T>;
    for (const Lookup& l : _lookups)
      if (l.Key == key && l.Version == _componentsVersion) return static_cast<T*>(const_cast<void*>(l.Found));
    T* found = nullptr;
    for (auto& c : _components)
      if (auto* t = As<T>(c.get()); t && !c->IsDestroyed()) {
        found = t;
        break;
      }
    Lookup& slot = _lookups[_nextLookup];
    _nextLookup = static_cast<std::uint8_t>((_nextLookup + 1) % _lookups.size());
    slot = {key, found, _componentsVersion};
    return found;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : _components)
      if (auto* t = As<T>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* child : _children)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->_parent)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
  // Changes whenever a component is added, destroyed or removed.
  std::uint64_t ComponentsVersion() const { return _componentsVersion; }
  // What the UI found among the components (kept with the object, rebuilt when
  // ComponentsVersion changes), so its walks each frame need no searching.
  struct UiAnnex {
    virtual ~UiAnnex() = default;
  };
  UiAnnex* GetUiAnnex() const { return _uiAnnex.get(); }
  void SetUiAnnex(std::unique_ptr<UiAnnex> annex) const { _uiAnnex = std::move(annex); }
  void DestroyComponent(Component& component);  // deferred to the end of the frame

  void Destroy();                                       // deferred to the end of the frame, children included
  bool IsDestroyed() const { return _destroyPending; }  // Destroy() was called
  void DontDestroyOnLoad();                             // keeps this root object (and its children) across scene loads
  bool SurvivesSceneLoad() const;

  const LifeToken& Token() const { return _token; }

 private:
  // GetComponent's last answers.
  template <class T>
  static constexpr char LookupKey = 0;  // its address stands for the type T
  struct Lookup {
    const void* Key = nullptr;
    const void* Found = nullptr;  // a T*
    std::uint64_t Version = 0;
  };

  // A component as a T, or null. A final class has no subclasses: its exact type decides,
  // which costs far less than a dynamic cast (components are looked up many times a frame).
  template <class T>
  static T* As(Component* c) {
    if constexpr (std::is_final_v<T>)
      return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    else
      return dynamic_cast<T*>(c);
  }

  friend class Engine;
  friend class ObjectTag;
  friend class ObjectLayer;
  friend class PhysicsWorld;

  void Attach(std::unique_ptr<Component> component);
  void UpdateActiveInHierarchy();
  void MarkTransformChanged();
  void MarkMoved();  // bumps the transform version here and below
  void NotePhysicsChange();
  void NoteTagChanged();
  void LocalMatrix(float m[6]) const;
  void WorldMatrix(float m[6]) const;
  void ComputeWorldMatrix(float m[6]) const;

  Engine* _engine;
  std::uint64_t _id;
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _destroyPending = false;
  bool _persistent = false;
  Vec2 _localPosition{};
  float _localRotation = 0.0f;
  Vec2 _localScale{1.0f, 1.0f};
  std::uint64_t _transformVersion = 0;
  void* _physicsRecord = nullptr;  // the physics world's record of this object's body, if any
  GameObject* _parent = nullptr;
  std::vector<GameObject*> _children;
  std::vector<std::unique_ptr<Component>> _components;
  std::uint64_t _componentsVersion = 0;
  mutable std::uint64_t _worldVersion = ~0ull;
  mutable float _world[6]{};  // the world matrix at _worldVersion
  mutable std::uint8_t _nextLookup = 0;
  mutable std::array<Lookup, 4> _lookups{};  // the last answers of GetComponent
  mutable std::unique_ptr<UiAnnex> _uiAnnex;
  LifeToken _token;
};

}  // namespace bw
