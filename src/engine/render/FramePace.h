#pragma once
// How long a window waits before its next frame. While anything moves, or the player has just
// acted, frames come at the display's rate. Once the screen has stayed still for half a second
// a frame every StillSeconds is enough, waiting for input in between (input wakes it at once).
// Between the two: when the only thing that moves is an ambient loop (a reward's glow breathing,
// ImageDraw::Ambient), frames come every AmbientSeconds: a slow swell still moves about a window
// pixel a frame, at a quarter of the display's frames.
//
//   FramePace pace;
//   ... after each frame: pace.AfterFrame(renderer.ShowFrame(), renderer.LastFrameAmbient());
//   wait pace.FrameSeconds(displayRate), or for input when pace.WaitsForInput()

namespace bw {

class FramePace {
 public:
  // Frames at full rate after the last change that was not ambient (or input).
  static constexpr long FullFramesAfterChange = 30;
  static constexpr double StillSeconds = 1.0 / 12.0;
  static constexpr double AmbientSeconds = 1.0 / 15.0;
  // An ambient loop between two of its changes (a swell turning back) keeps its rate for this
  // many frames (0.4 s at its rate).
  static constexpr long AmbientHoldFrames = 6;

  enum class Mode { Full, Ambient, Still };

  // After a frame: whether it drew anything, and whether only ambient images changed.
  void AfterFrame(bool drawn, bool ambientOnly);
  // The player acted (input woke a waiting frame): full rate again.
  void Input();

  Mode Current() const;
  // The frame's length at this pace, for a display of `displayRate` frames per second.
  double FrameSeconds(int displayRate) const;
  // A slower frame waits for input rather than sleeping, so input is answered at once.
  bool WaitsForInput() const { return Current() != Mode::Full; }

 private:
  long _sinceChange = 0;                       // frames since something but an ambient loop changed
  long _sinceAmbient = AmbientHoldFrames + 1;  // frames since an ambient loop last changed
};

}  // namespace bw
