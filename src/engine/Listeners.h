#pragma once
// The list of callbacks behind observables, streams and signals. Safe against callbacks
// that subscribe or unsubscribe while a value is being delivered: new callbacks first hear
// the next value, removed ones hear nothing more.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Subscription.h"

namespace bw::detail {

template <class... Args>
class Listeners final {
 public:
  using Fn = std::function<void(Args...)>;

  // The subscription holds only a weak link: it may outlive the list.
  static Subscription Add(const std::shared_ptr<Listeners>& self, Fn fn) {
    const std::uint64_t id = self->_nextId++;
    self->_items.push_back({id, std::move(fn)});
    std::weak_ptr<Listeners> weak = self;
    return Subscription([weak, id] {
      if (auto list = weak.lock()) list->Remove(id);
    });
  }

  void Call(Args... args) {
    ++_depth;
    const std::size_t n = _items.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (!_items[i].Callback) continue;
      Fn fn = _items[i].Callback;  // the list may grow while it runs
      fn(args...);
    }
    if (--_depth == 0 && _dirty) Compact();
  }

  std::size_t Count() const {
    std::size_t c = 0;
    for (auto& i : _items) c += i.Callback ? 1 : 0;
    return c;
  }

 private:
  struct Item {
    std::uint64_t Id;
    Fn Callback;
  };
  void Remove(std::uint64_t id) {
    for (auto& i : _items)
      if (i.Id == id) i.Callback = nullptr;
    _dirty = true;
    if (_depth == 0) Compact();
  }
  void Compact() {
    std::erase_if(_items, [](const Item& i) { return !i.Callback; });
    _dirty = false;
  }

  std::vector<Item> _items;
  std::uint64_t _nextId = 1;
  int _depth = 0;
  bool _dirty = false;
};

}  // namespace bw::detail
