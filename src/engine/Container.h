#pragma once
// The service container: one project-wide set of single-instance services, and a child set
// per scene that falls back to its parent. Services get their dependencies through their
// constructor; a type lists them in a `Dependencies` alias:
//
//   class GoldSystem final : public IGoldSystem {
//    public:
//     using Dependencies = bw::Deps<IKeyValueStore>;
//     explicit GoldSystem(IKeyValueStore& store);
//   };
//   container.BindSingle<IGoldSystem, GoldSystem>();
//   IGoldSystem& gold = container.Resolve<IGoldSystem>();   // created on first use
//
// No runtime reflection: everything is resolved from the types at compile time.

#include <cassert>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace bw {

template <class... T>
struct Deps {};

namespace detail {
using TypeKey = const void*;
template <class T>
TypeKey KeyOf() {
  static const char key = 0;
  return &key;
}
template <class T, class = void>
struct DependenciesOf {
  using Type = Deps<>;
};
template <class T>
struct DependenciesOf<T, std::void_t<typename T::Dependencies>> {
  using Type = typename T::Dependencies;
};
}  // namespace detail

class Container final {
 public:
  explicit Container(Container* parent = nullptr) : _parent(parent) {}
  ~Container();  // destroys what it created, newest first
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

  Container* Parent() const { return _parent; }

  // I resolves to one T, created on first Resolve (or by CreateNonLazy) with T's dependencies.
  template <class I, class T = I>
  void BindSingle(bool nonLazy = false) {
    static_assert(std::is_base_of_v<I, T>, "BindSingle<I, T>: T must implement I");
    Binding& b = NewBinding<I>();
    b.Name = typeid(I).name();
    b.NonLazy = nonLazy;
    b.Create = [this](Binding& self) {
      auto owned = Instantiate<T>();
      I* iface = owned.get();
      self.Instance = static_cast<void*>(iface);
      _owned.push_back(std::shared_ptr<void>(owned.release(), [](void* p) { delete static_cast<T*>(p); }));
    };
  }
  // I resolves to an object that lives elsewhere (not owned; must outlive the container).
  template <class I>
  void BindInstance(I& instance) {
    Binding& b = NewBinding<I>();
    b.Name = typeid(I).name();
    b.Instance = static_cast<void*>(&instance);
  }
  // I resolves to this object, which the container now owns.
  template <class I, class T>
  void BindInstance(std::unique_ptr<T> instance) {
    static_assert(std::is_base_of_v<I, T>, "BindInstance<I, T>: T must implement I");
    Binding& b = NewBinding<I>();
    b.Name = typeid(I).name();
    I* iface = instance.get();
    b.Instance = static_cast<void*>(iface);
    _owned.push_back(std::shared_ptr<void>(instance.release(), [](void* p) { delete static_cast<T*>(p); }));
  }
  // I resolves to whatever Target resolves to (one object under two interfaces).
  template <class I, class Target>
  void BindAlias() {
    static_assert(std::is_base_of_v<I, Target>, "BindAlias<I, Target>: Target must implement I");
    Binding& b = NewBinding<I>();
    b.Name = typeid(I).name();
    b.Create = [this](Binding& self) {
      I* iface = &Resolve<Target>();
      self.Instance = static_cast<void*>(iface);
    };
  }

  template <class I>
  bool HasBinding() const {
    return FindBinding(detail::KeyOf<I>()) != nullptr;
  }
  template <class I>
  I* TryResolve() {
    return static_cast<I*>(ResolveKey(detail::KeyOf<I>()));
  }
  template <class I>
  I& Resolve() {
    I* found = TryResolve<I>();
    if (!found) {
      std::fprintf(stderr, "Container: nothing is bound to %s. Bind it in the installer of the project or the scene.\n",
                   typeid(I).name());
      assert(false && "Container::Resolve: type not bound");
      std::abort();
    }
    return *found;
  }

  // A new T with its dependencies resolved from this container (not bound, caller owns it).
  template <class T>
  std::unique_ptr<T> Instantiate() {
    return InstantiateWith<T>(typename detail::DependenciesOf<T>::Type{});
  }
  // Constructs T in place with its dependencies followed by extra arguments (for components).
  template <class T, class... Extra>
  std::unique_ptr<T> InstantiateWithArgs(Extra&&... extra) {
    return InstantiateArgs<T>(typename detail::DependenciesOf<T>::Type{}, std::forward<Extra>(extra)...);
  }

  // Creates every single bound with nonLazy = true, in binding order.
  void CreateNonLazy();

 private:
  struct Binding {
    std::string Name;
    void* Instance = nullptr;
    bool NonLazy = false;
    bool Creating = false;
    std::function<void(Binding&)> Create;
  };

  template <class I>
  Binding& NewBinding() {
    auto key = detail::KeyOf<I>();
    if (_bindings.count(key)) {
      std::fprintf(stderr, "Container: %s is bound twice; the second binding replaces the first.\n", typeid(I).name());
    } else {
      _order.push_back(key);
    }
    return _bindings[key];
  }
  template <class T, class... D>
  std::unique_ptr<T> InstantiateWith(Deps<D...>) {
    return std::make_unique<T>(Resolve<D>()...);
  }
  template <class T, class... D, class... Extra>
  std::unique_ptr<T> InstantiateArgs(Deps<D...>, Extra&&... extra) {
    return std::make_unique<T>(Resolve<D>()..., std::forward<Extra>(extra)...);
  }
  const Binding* FindBinding(detail::TypeKey key) const;
  void* ResolveKey(detail::TypeKey key);

  Container* _parent;
  std::unordered_map<detail::TypeKey, Binding> _bindings;
  std::vector<detail::TypeKey> _order;
  std::vector<std::shared_ptr<void>> _owned;  // creation order
};

}  // namespace bw
