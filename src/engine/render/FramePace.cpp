/*
 * Picks the frame rate from two counters of frames, one since the last ordinary change or input,
 * one since the last ambient change. AfterFrame advances or resets both, and Current ranks the
 * first above the second.
 */
#include "engine/render/FramePace.h"

#include <algorithm>

namespace bw {

void FramePace::AfterFrame(bool drawn, bool ambientOnly) {
  if (drawn && !ambientOnly) {
    _sinceChange = 0;
  } else if (_sinceChange < FullFramesAfterChange) {
    ++_sinceChange;
  }
  if (drawn && ambientOnly) {
    _sinceAmbient = 0;
  } else if (_sinceAmbient <= AmbientHoldFrames) {
    // Stops at 7, one past the hold, which already reads as Still.
    ++_sinceAmbient;
  }
}

void FramePace::Input() { _sinceChange = 0; }

FramePace::Mode FramePace::Current() const {
  if (_sinceChange < FullFramesAfterChange) return Mode::Full;
  return _sinceAmbient <= AmbientHoldFrames ? Mode::Ambient : Mode::Still;
}

double FramePace::FrameSeconds(int displayRate) const {
  const double full = 1.0 / static_cast<double>(std::max(1, displayRate));
  switch (Current()) {
    case Mode::Full:
      return full;
    case Mode::Ambient:
      // At 10 Hz the display's own 0.1 s wins over 1/15 s.
      return std::max(full, AmbientSeconds);
    case Mode::Still:
      return std::max(full, StillSeconds);
  }
  return full;
}

}  // namespace bw
