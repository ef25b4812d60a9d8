#pragma once
// A promise: a result that arrives later (a tween ends, a timer fires, a store answers).
// It is settled once, resolved with a value or rejected with a reason; a second settle is
// ignored. Copies share one state, so hand them around freely.
//
//   Promise<> shown = ToPromise(panelTween);
//   shown.Then([] { return Timer::Schedule(hud, 0.5f); })   // waits for the inner promise
//        .Then([&] { hud.ShowHint(); })
//        .Catch([](const std::string& why) { Log::Warning("hint: {}", why); });
//
// Callbacks run on the thread that settles (the main thread), at once when the promise is
// already settled. Then/Catch/Finally return a new promise for chaining; a rejection skips
// the Then steps down to the next Catch. Callbacks must be copyable.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Log.h"

namespace bw {

template <class T = void>
class Promise;

namespace detail {

enum class PromiseStatus { Pending, Resolved, Rejected };

template <class T>
struct PromiseSlot {
  std::optional<T> Value;
};
template <>
struct PromiseSlot<void> {};

template <class T>
struct PromiseState : PromiseSlot<T> {
  PromiseStatus Status = PromiseStatus::Pending;
  std::string Reason;
  // They get the state by reference so that none of them holds its own promise (no cycles).
  std::vector<std::function<void(const PromiseState&)>> Handlers;
};

template <class X>
struct IsPromise : std::false_type {};
template <class U>
struct IsPromise<Promise<U>> : std::true_type {};

template <class T, class F>
struct ThenResult {
  using Type = std::invoke_result_t<F&, const T&>;
};
template <class F>
struct ThenResult<void, F> {
  using Type = std::invoke_result_t<F&>;
};

}  // namespace detail

template <class T>
class Promise final {
  using State = detail::PromiseState<T>;
  using Status = detail::PromiseStatus;

 public:
  using ValueType = T;

  Promise() : _state(std::make_shared<State>()) {}  // pending

  // Settling. Returns nothing: a late settle is logged at debug level and ignored.
  void Resolve() const requires std::is_void_v<T> {
    Settle(
        Status::Resolved, {}, [](State&) {}, false);
  }
  template <class V = T>
  requires(!std::is_void_v<V>) void Resolve(std::type_identity_t<V> value) const {
    Settle(
        Status::Resolved, {}, [&](State& s) { s.Value.emplace(std::move(value)); }, false);
  }
  void Reject(std::string reason) const {
    Settle(
        Status::Rejected, std::move(reason), [](State&) {}, false);
  }

  bool IsPending() const { return _state->Status == Status::Pending; }
  bool IsResolved() const { return _state->Status == Status::Resolved; }
  bool IsRejected() const { return _state->Status == Status::Rejected; }
  const std::string& Reason() const { return _state->Reason; }  // "" unless rejected
  // The value once resolved, else null.
  template <class V = T>
  requires(!std::is_void_v<V>) const V* Value() const { return _state->Value ? &*_state->Value : nullptr; }

  // fn(value) (fn() for Promise<>) once resolved. Returns a promise of fn's result; when fn
  // returns a promise, the returned one settles with it.
  template <class F>
  auto Then(F fn) const {
    using R = typename detail::ThenResult<T, F>::Type;
    if constexpr (detail::IsPromise<R>::value) {
      Promise<typename R::ValueType> next;
      Listen([next, fn = std::move(fn)](const State& s) mutable {
        if (s.Status == Status::Rejected)
          return next.Settle(
              Status::Rejected, s.Reason, [](auto&) {}, true);
        Call(fn, s).ForwardTo(next);
      });
      return next;
    } else {
      Promise<R> next;
      Listen([next, fn = std::move(fn)](const State& s) mutable {
        if (s.Status == Status::Rejected)
          return next.Settle(
              Status::Rejected, s.Reason, [](auto&) {}, true);
        if constexpr (std::is_void_v<R>) {
          Call(fn, s);
          next.Resolve();
        } else {
          next.Resolve(Call(fn, s));
        }
      });
      return next;
    }
  }

  // fn(reason) once rejected. When fn returns nothing, the returned Promise<> resolves either
  // way (the failure is handled); when it returns a T, that value recovers a Promise<T>.
  template <class F>
  auto Catch(F fn) const {
    using R = std::invoke_result_t<F&, const std::string&>;
    if constexpr (std::is_void_v<R>) {
      Promise<> next;
      Listen([next, fn = std::move(fn)](const State& s) mutable {
        if (s.Status == Status::Rejected) fn(s.Reason);
        next.Resolve();
      });
      return next;
    } else {
      static_assert(!std::is_void_v<T> && std::is_convertible_v<R, T>,
                    "Promise::Catch: the handler returns nothing or a value of the promise's type");
      Promise<T> next;
      Listen([next, fn = std::move(fn)](const State& s) mutable {
        if (s.Status == Status::Rejected) {
          next.Resolve(fn(s.Reason));
        } else {
          next.Resolve(*s.Value);
        }
      });
      return next;
    }
  }

  // fn() on either outcome; the returned promise then settles like this one.
  template <class F>
  Promise Finally(F fn) const {
    Promise next;
    Listen([next, fn = std::move(fn)](const State& s) mutable {
      fn();
      next.CopyFrom(s);
    });
    return next;
  }

  // The end of a chain. A rejection nobody handles is logged as a warning.
  template <class F>
  void Done(F onResolved) const {
    Listen([fn = std::move(onResolved)](const State& s) mutable {
      if (s.Status == Status::Resolved) {
        Call(fn, s);
      } else {
        Log::Warning("A promise was rejected and nothing handled it: {}", s.Reason);
      }
    });
  }
  template <class F, class G>
  void Done(F onResolved, G onRejected) const {
    Listen([fn = std::move(onResolved), fail = std::move(onRejected)](const State& s) mutable {
      if (s.Status == Status::Resolved) {
        Call(fn, s);
      } else {
        fail(s.Reason);
      }
    });
  }

  // Resolves once every promise has (with their values in order, for a value type), rejects
  // with the first rejection. An empty list resolves at once.
  static auto All(std::vector<Promise> promises) {
    if constexpr (std::is_void_v<T>) {
      Promise<> all;
      auto left = std::make_shared<std::size_t>(promises.size());
      if (promises.empty()) all.Resolve();
      for (const Promise& p : promises) {
        p.Listen([all, left](const State& s) {
          if (s.Status == Status::Rejected)
            return all.Settle(
                Status::Rejected, s.Reason, [](auto&) {}, true);
          if (--*left == 0) all.Resolve();
        });
      }
      return all;
    } else {
      Promise<std::vector<T>> all;
      struct Tally {
        std::size_t Left;
        std::vector<std::optional<T>> Values;
      };
      auto tally = std::make_shared<Tally>(Tally{promises.size(), std::vector<std::optional<T>>(promises.size())});
      if (promises.empty()) all.Resolve({});
      for (std::size_t i = 0; i < promises.size(); ++i) {
        promises[i].Listen([all, tally, i](const State& s) {
          if (s.Status == Status::Rejected)
            return all.Settle(
                Status::Rejected, s.Reason, [](auto&) {}, true);
          tally->Values[i] = *s.Value;
          if (--tally->Left > 0) return;
          std::vector<T> values;
          values.reserve(tally->Values.size());
          for (auto& v : tally->Values) values.push_back(std::move(*v));
          all.Resolve(std::move(values));
        });
      }
      return all;
    }
  }

  // Settles like the first of the promises to settle. An empty list stays pending.
  static Promise Race(std::vector<Promise> promises) {
    Promise first;
    for (const Promise& p : promises) p.ForwardTo(first);
    return first;
  }

 private:
  template <class>
  friend class Promise;

  template <class Store>
  void Settle(Status status, std::string reason, Store&& store, bool quiet) const {
    auto keep = _state;  // a handler may drop the last other copy of this promise
    State& s = *keep;
    if (s.Status != Status::Pending) {
      if (!quiet)
        Log::Debug("Promise: already settled; a late {} is ignored.",
                   status == Status::Resolved ? "resolve" : "reject");
      return;
    }
    store(s);
    s.Reason = std::move(reason);
    s.Status = status;
    auto handlers = std::move(s.Handlers);
    s.Handlers.clear();
    for (auto& handler : handlers) handler(s);
  }

  void Listen(std::function<void(const State&)> handler) const {
    if (_state->Status == Status::Pending) {
      _state->Handlers.push_back(std::move(handler));
    } else {
      auto keep = _state;
      handler(*keep);
    }
  }

  void CopyFrom(const State& s) const {  // quietly: for forwarding, where a late settle is normal
    if constexpr (std::is_void_v<T>) {
      Settle(
          s.Status, s.Reason, [](State&) {}, true);
    } else {
      Settle(
          s.Status, s.Reason, [&](State& mine) { mine.Value = s.Value; }, true);
    }
  }

  void ForwardTo(const Promise& other) const {
    Listen([other](const State& s) { other.CopyFrom(s); });
  }

  template <class F>
  static decltype(auto) Call(F& fn, const State& s) {
    if constexpr (std::is_void_v<T>) {
      return fn();
    } else {
      return fn(*s.Value);
    }
  }

  std::shared_ptr<State> _state;
};

}  // namespace bw
