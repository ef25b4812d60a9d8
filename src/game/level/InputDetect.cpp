#include "game/level/InputDetect.h"

#include "engine/GameObject.h"

namespace bw {

void InputDetect::OnCreated() {
  _surface = _input.PlaySurface().Subscribe([this](const PointerEvent& e) { OnPointer(e); });
}

void InputDetect::OnDestroyed() { _surface.Dispose(); }

void InputDetect::OnPointer(const PointerEvent& e) {
  _position = e.Position;
  switch (e.Phase) {
    case PointerPhase::Down:
      InputActive = true;
      InputUpActive = false;
      _pressedOnSurface = true;
      break;
    case PointerPhase::Move:
      // The surface sees moves only while the pointer is held (a drag) or hovering with the
      // mouse; a hover is not a finger on the play area.
      if (_pressedOnSurface) InputActive = true;
      break;
    case PointerPhase::Up: {
      InputActive = false;
      InputUpActive = true;
      const bool click = _pressedOnSurface;
      _pressedOnSurface = false;
      if (click) ClickButton.OnNext(e);
      break;
    }
    case PointerPhase::Exit:
      InputActive = false;
      InputUpActive = false;
      _pressedOnSurface = false;
      break;
  }
}

}  // namespace bw
