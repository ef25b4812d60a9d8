#pragma once
// Game time: advanced by the engine once per frame by the frame's duration. Pausing a level
// does not stop it (a paused level is only a game state). Physics runs on fixed steps of it.

#include <cstdint>

namespace bw {

struct GameTime {
  static constexpr float FixedDeltaTime = 0.02f;  // seconds per physics step

  double Time = 0.0;          // scaled game seconds since the engine started
  double UnscaledTime = 0.0;  // game seconds ignoring TimeScale
  float DeltaTime = 0.0f;     // scaled seconds of the current frame
  float UnscaledDeltaTime = 0.0f;
  float TimeScale = 1.0f;        // 0 freezes scaled time (physics, routines, delayed calls, tweens)
  std::uint64_t FrameCount = 0;  // frames completed before the current one
};

}  // namespace bw
