#pragma once
// Game controllers through SDL's game-controller API: each pad plugged in (at start or later) is
// opened, each one unplugged closed, and their buttons (A, B, Start, the d-pad) and left stick
// go into Input. A virtual pad (SDL's virtual joystick) stands in for a real one in scripts and
// tests: it is plugged in, pressed and unplugged through the same path.
//
// Poll takes only the controller events from SDL's queue, so the window's own event loop keeps
// the rest; call it before that loop (and each frame headless).

#include <memory>

#include "engine/input/Input.h"

namespace bw {

class SdlGamepads final {
 public:
  // Starts SDL's game-controller support; null (and a log line) when it cannot start.
  static std::unique_ptr<SdlGamepads> Start();
  ~SdlGamepads();
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  // Opens pads plugged in, closes pads unplugged (their held buttons are released) and queues
  // button and stick changes into `input`.
  void Poll(Input& input);
  int Connected() const;  // pads open now

  // The virtual pad: plugged in (false when SDL cannot make one), unplugged, and its controls.
  bool PlugVirtual();
  void UnplugVirtual();
  bool VirtualPlugged() const;
  bool SetVirtualButton(PadButton button, bool down);
  bool SetVirtualStick(Vec2 stick);  // each axis -1 .. 1

 private:
  struct State;
  SdlGamepads();
  std::unique_ptr<State> _state;
};

}  // namespace bw
