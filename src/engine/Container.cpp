/*
 * Looks services up by type key, first in this container and then up the parent chain, creating
 * each on first request and destroying the owned ones in reverse order.
 */
#include "engine/Container.h"

namespace bw {

Container::~Container() {
  while (!_owned.empty()) _owned.pop_back();  // newest first: a service outlives those built on it
}

const Container::Binding* Container::FindBinding(detail::TypeKey key) const {
  for (const Container* c = this; c; c = c->_parent) {
    auto it = c->_bindings.find(key);
    if (it != c->_bindings.end()) return &it->second;
  }
  return nullptr;
}

// A binding found in a parent is created and kept by that parent, so the child containers below it
// share one instance.
void* Container::ResolveKey(detail::TypeKey key) {
  auto it = _bindings.find(key);
  if (it == _bindings.end()) return _parent ? _parent->ResolveKey(key) : nullptr;
  Binding& b = it->second;
  if (!b.Instance && b.Create) {
    if (b.Creating) {
      std::fprintf(stderr, "Container: %s depends on itself through its dependencies.\n", b.Name.c_str());
      assert(false && "Container: circular dependency");
      std::abort();
    }
    // Create resolves dependencies through this same function, so meeting the flag again means a
    // cycle.
    b.Creating = true;
    b.Create(b);
    b.Creating = false;
  }
  return b.Instance;
}

void Container::CreateNonLazy() {
  for (auto key : _order) {
    auto it = _bindings.find(key);
    if (it != _bindings.end() && it->second.NonLazy) ResolveKey(key);
  }
}

}  // namespace bw
