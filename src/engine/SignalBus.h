#pragma once
// The signal bus: typed signals delivered synchronously to every subscriber, in the order
// they subscribed. A signal type must be declared (by the installer) before it is fired;
// firing an undeclared signal is a setup mistake, logged and dropped.
//
//   bus.DeclareSignal<LevelCompleteSignal>();
//   auto sub = bus.Subscribe<LevelCompleteSignal>([](const LevelCompleteSignal& s) { ... });
//   bus.Fire(LevelCompleteSignal{...});

#include <memory>
#include <typeinfo>
#include <unordered_map>

#include "engine/Container.h"
#include "engine/Listeners.h"
#include "engine/Log.h"

namespace bw {

class SignalBus final {
 public:
  template <class S>
  void DeclareSignal() {
    auto& slot = _signals[detail::KeyOf<S>()];
    if (!slot) slot = std::make_shared<detail::Listeners<const S&>>();
  }
  template <class S>
  bool IsDeclared() const {
    return _signals.count(detail::KeyOf<S>()) > 0;
  }
  template <class S>
  Subscription Subscribe(std::function<void(const S&)> handler) {
    auto list = Find<S>();
    if (!list) {
      Log::Error("Signal {} is not declared; the subscription is ignored.", typeid(S).name());
      return {};
    }
    return detail::Listeners<const S&>::Add(list, std::move(handler));
  }
  template <class S>
  void Fire(const S& signal) {
    auto list = Find<S>();  // held: a handler may unsubscribe everyone
    if (!list) {
      Log::Error("Signal {} is not declared; it is dropped.", typeid(S).name());
      return;
    }
    list->Call(signal);
  }
  template <class S>
  std::size_t SubscriberCount() const {
    auto it = _signals.find(detail::KeyOf<S>());
    return it == _signals.end() ? 0 : std::static_pointer_cast<detail::Listeners<const S&>>(it->second)->Count();
  }

 private:
  template <class S>
  std::shared_ptr<detail::Listeners<const S&>> Find() const {
    auto it = _signals.find(detail::KeyOf<S>());
    if (it == _signals.end()) return nullptr;
    return std::static_pointer_cast<detail::Listeners<const S&>>(it->second);
  }
  std::unordered_map<detail::TypeKey, std::shared_ptr<void>> _signals;
};

}  // namespace bw
