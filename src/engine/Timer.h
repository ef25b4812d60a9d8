#pragma once
// A wait on scaled game time that belongs to a component: a routine on it, so the wait is
// abandoned when the component's object is deactivated or destroyed first (the promise then
// stays pending and the task never runs).
//
//   Timer::Schedule(*this, 0.3f).Then([this] { SpawnNextRow(); });

#include <functional>

#include "engine/Promise.h"

namespace bw {

class Component;

class Timer final {
 public:
  Timer() = delete;

  // delaySeconds of scaled game time (a negative delay counts as 0).
  static Promise<> Schedule(Component& owner, float delaySeconds);
  static void Schedule(Component& owner, float delaySeconds, std::function<void()> task);
};

}  // namespace bw
