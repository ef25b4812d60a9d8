#pragma once
// The tab the store opens on; its value is the tab's index.

#include <cstdint>

namespace bw {

enum class StoreType : std::int32_t { Gold = 0, PaddleSets = 1 };

}  // namespace bw
