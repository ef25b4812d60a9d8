#pragma once
// Runs the routines started on components (see Routine.h). Owned by the Engine and ticked
// once a frame after the OnUpdate handlers.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/Routine.h"

namespace bw {

class Engine;
class Component;

class RoutineRunner final {
 public:
  explicit RoutineRunner(Engine& engine) : _engine(engine) {}
  ~RoutineRunner();
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;

  // Runs the routine up to its first wait; returns 0 when it already ended (or could not start).
  RoutineId Start(Component& owner, Routine routine);
  void Stop(RoutineId id);
  void StopAll(const Component& owner);
  bool IsRunning(RoutineId id) const;
  void Tick();  // resumes every routine whose wait is over
  std::size_t Count() const;

 private:
  struct Entry {
    RoutineId Id = 0;
    const Component* Owner = nullptr;
    std::weak_ptr<char> OwnerAlive;
    std::vector<detail::RoutineHandle> Stack;  // outermost first; back() is running or waiting
    bool Running = false;                      // inside resume(): its frames must not be destroyed now
    bool StopRequested = false;                // stopped; destroyed as soon as it is not running
  };

  bool Ready(detail::RoutineHandle h) const;
  void Arm(detail::RoutineHandle h);  // turns a fresh wait's delay into an absolute time
  // Resumes the innermost routine, unwinding finished children; false once the whole routine ended.
  bool Advance(Entry& e);
  void DestroyEntry(Entry& e);
  void Compact();

  Engine& _engine;
  std::vector<std::unique_ptr<Entry>> _entries;  // stable addresses while routines start routines
  RoutineId _nextId = 1;
  int _ticking = 0;
};

}  // namespace bw
