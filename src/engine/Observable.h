#pragma once
// Observable values and event streams.
//
// Observable<T>: a value that views follow. Subscribe delivers the current value at once,
// then every change (setting an equal value is not a change).
// Subject<T>: a stream of events with no current value (clicks, "offers ready").

#include <memory>
#include <utility>

#include "engine/Listeners.h"

namespace bw {

template <class T>
class Observable final {
 public:
  Observable() : Observable(T{}) {}
  explicit Observable(T initial) : _value(std::move(initial)), _listeners(std::make_shared<List>()) {}
  Observable(const Observable&) = delete;
  Observable& operator=(const Observable&) = delete;

  const T& Value() const { return _value; }
  operator const T&() const { return _value; }  // NOLINT: reads like the value it holds

  void SetValue(T value) {
    if (value == _value) return;
    _value = std::move(value);
    Notify();
  }
  void SetValueAndForceNotify(T value) {
    _value = std::move(value);
    Notify();
  }
  Observable& operator=(T value) {
    SetValue(std::move(value));
    return *this;
  }

  // Called with the current value now, then with every change.
  Subscription Subscribe(std::function<void(const T&)> onValue) {
    auto sub = List::Add(_listeners, onValue);
    onValue(_value);
    return sub;
  }
  // Called with every change from now on, not with the current value.
  Subscription SubscribeChanges(std::function<void(const T&)> onValue) {
    return List::Add(_listeners, std::move(onValue));
  }
  std::size_t SubscriberCount() const { return _listeners->Count(); }

 private:
  using List = detail::Listeners<const T&>;
  void Notify() {
    auto keep = _listeners;  // a subscriber may destroy this observable's owner
    T copy = _value;
    keep->Call(copy);
  }
  T _value;
  std::shared_ptr<List> _listeners;
};

template <class T>
class Subject final {
 public:
  Subject() : _listeners(std::make_shared<List>()) {}
  Subject(const Subject&) = delete;
  Subject& operator=(const Subject&) = delete;

  void OnNext(const T& value) {
    auto keep = _listeners;
    keep->Call(value);
  }
  Subscription Subscribe(std::function<void(const T&)> onValue) { return List::Add(_listeners, std::move(onValue)); }
  std::size_t SubscriberCount() const { return _listeners->Count(); }

 private:
  using List = detail::Listeners<const T&>;
  std::shared_ptr<List> _listeners;
};

}  // namespace bw
