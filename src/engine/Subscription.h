#pragma once
// A subscription to an observable, a stream or a signal. It ends when disposed or destroyed,
// so a member Subscription (or SubscriptionBag) ends with the component that holds it.

#include <functional>
#include <utility>
#include <vector>

namespace bw {

class [[nodiscard]] Subscription final {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> dispose) : _dispose(std::move(dispose)) {}
  Subscription(Subscription&& o) noexcept : _dispose(std::exchange(o._dispose, nullptr)) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Dispose();
      _dispose = std::exchange(o._dispose, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Dispose(); }

  void Dispose() {
    if (auto d = std::exchange(_dispose, nullptr)) d();
  }
  bool Active() const { return static_cast<bool>(_dispose); }

 private:
  std::function<void()> _dispose;
};

// Many subscriptions that end together.
class SubscriptionBag final {
 public:
  void Add(Subscription s) { _items.push_back(std::move(s)); }
  SubscriptionBag& operator+=(Subscription s) {
    Add(std::move(s));
    return *this;
  }
  void Clear() { _items.clear(); }
  std::size_t Size() const { return _items.size(); }

 private:
  std::vector<Subscription> _items;
};

}  // namespace bw
