#pragma once
// Routines: work spread over several frames, written as C++20 coroutines.
//
//   Routine Blink(Sprite& s) {
//     for (int i = 0; i < 3; ++i) { s.Alpha = 0; co_await WaitSeconds{0.2f}; s.Alpha = 1; co_await NextFrame{}; }
//   }
//   component.StartRoutine(Blink(sprite));
//
// A started routine runs at once up to its first wait, then is resumed by the engine after
// the frame's OnUpdate handlers whenever its wait is over. A routine may co_await another
// Routine, which then runs to its end before the outer one goes on.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>
#include <variant>

namespace bw {

using RoutineId = std::uint64_t;  // 0 = none

struct WaitSeconds {
  float Seconds = 0.0f;
};  // scaled game time
struct WaitRealSeconds {
  float Seconds = 0.0f;
};                    // real time, ignores the time scale
struct NextFrame {};  // resumes in the next frame
struct WaitUntil {
  std::function<bool()> Condition;
};  // checked once a frame
struct WaitWhile {
  std::function<bool()> Condition;
};

class Routine;

namespace detail {
struct RoutinePromise;
using RoutineHandle = std::coroutine_handle<RoutinePromise>;

// What a suspended routine waits for. The runner fills in times when it suspends.
struct WaitState {
  enum class Kind { None, GameTime, RealTime, Frame, Until, While, Child };
  Kind What = Kind::None;
  double WakeAt = 0.0;           // GameTime/RealTime: absolute time to resume at
  float Delay = 0.0f;            // seconds asked for (resolved into WakeAt by the runner)
  std::uint64_t ReadyFrame = 0;  // Frame: resume in the frame with this count or later
  std::function<bool()> Condition;
  RoutineHandle Child;  // Child: the inner routine, owned by the promise
};

struct RoutinePromise {
  WaitState Wait;
  bool Resolved = false;  // Wait's times already filled in by the runner

  Routine get_return_object();
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception();

  template <class W>
  struct Awaiter {
    RoutinePromise* Promise;
    W WaitFor;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) noexcept;
    void await_resume() const noexcept {}
  };
  Awaiter<WaitSeconds> await_transform(WaitSeconds w) { return {this, w}; }
  Awaiter<WaitRealSeconds> await_transform(WaitRealSeconds w) { return {this, w}; }
  Awaiter<NextFrame> await_transform(NextFrame w) { return {this, w}; }
  Awaiter<WaitUntil> await_transform(WaitUntil w) { return {this, std::move(w)}; }
  Awaiter<WaitWhile> await_transform(WaitWhile w) { return {this, std::move(w)}; }
  Awaiter<Routine> await_transform(Routine&& child);
};
}  // namespace detail

// A routine that has not been started yet, or has been moved into the runner.
class Routine final {
 public:
  using promise_type = detail::RoutinePromise;

  Routine() = default;
  explicit Routine(detail::RoutineHandle h) : _handle(h) {}
  Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Destroy();
      _handle = std::exchange(o._handle, {});
    }
    return *this;
  }
  ~Routine() { Destroy(); }

  bool Valid() const { return static_cast<bool>(_handle); }
  detail::RoutineHandle Release() { return std::exchange(_handle, {}); }

 private:
  void Destroy() {
    if (_handle) _handle.destroy();
    _handle = {};
  }
  detail::RoutineHandle _handle;
};

}  // namespace bw
