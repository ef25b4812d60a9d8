#pragma once
// Named delayed calls ("call ReturnPaddleScale in 30 s"), owned by a component and run on
// scaled game time after the frame's routines. They keep running while the owner's object
// is inactive, and end with the owner or when cancelled by name.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

class Engine;
class Component;

class DelayedCalls final {
 public:
  explicit DelayedCalls(Engine& engine) : _engine(engine) {}

  // interval < 0: once; otherwise repeats every interval seconds after the first call.
  void Add(const Component& owner, std::string name, float delay, float interval, std::function<void()> call);
  void Cancel(const Component& owner, std::string_view name);
  void CancelAll(const Component& owner);
  bool IsPending(const Component& owner, std::string_view name) const;
  void Tick();  // runs the calls that are due, earliest first
  std::size_t Count() const { return _calls.size(); }

 private:
  struct Call {
    const Component* Owner;
    std::weak_ptr<char> OwnerAlive;
    std::string Name;
    double DueAt;
    float Interval;
    std::uint64_t Seq;  // keeps calls due at the same moment in the order they were made
    std::function<void()> Fn;
    bool Cancelled = false;
  };
  Engine& _engine;
  std::vector<Call> _calls;
  std::uint64_t _nextSeq = 0;
};

}  // namespace bw
