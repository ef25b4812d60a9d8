#pragma once
// The task slot (chain) a task belongs to.

#include <cstdint>

namespace bw {

enum class TaskNumberType : std::int32_t { Task1 = 0, Task2 = 1, Task3 = 2, Task4 = 3, Task5 = 4 };

}  // namespace bw
