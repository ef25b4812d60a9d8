#pragma once
// How a paddle set is unlocked.

#include <cstdint>

namespace bw {

enum class PaddleSetUnlockType : std::int32_t { Free = 0, Level = 1, RewardedVideo = 2, Gold = 3, Purchase = 4 };

}  // namespace bw
