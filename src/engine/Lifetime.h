#pragma once
// Weak references to engine-owned things (objects, components) that may be destroyed.
// A Ref<T> turns null once its target has been destroyed, so game code can keep
// "the current ball" and ask later whether it still exists.

#include <memory>

namespace bw {

// Owned by the thing whose lifetime it tracks; Expire() is called when it is destroyed.
class LifeToken final {
 public:
  LifeToken() : _token(std::make_shared<char>(0)) {}
  LifeToken(const LifeToken&) = delete;
  LifeToken& operator=(const LifeToken&) = delete;
  void Expire() { _token.reset(); }
  bool Alive() const { return static_cast<bool>(_token); }
  std::weak_ptr<char> Weak() const { return _token; }

 private:
  std::shared_ptr<char> _token;
};

template <class T>
class Ref final {
 public:
  Ref() = default;
  Ref(T* target) { Reset(target); }  // NOLINT: implicit from a pointer (may be null)
  Ref& operator=(T* target) {
    Reset(target);
    return *this;
  }

  T* Get() const { return _token.expired() ? nullptr : _ptr; }  // null once destroyed
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const T* other) const { return Get() == other; }

 private:
  void Reset(T* target) {
    _ptr = target;
    _token = target ? target->Token().Weak() : std::weak_ptr<char>{};
  }
  T* _ptr = nullptr;
  std::weak_ptr<char> _token;
};

}  // namespace bw
