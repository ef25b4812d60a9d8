#include "game/level/InputDetect.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace bw {

void InputDetect::OnCreated() {
  _surface = _input.PlaySurface().Subscribe([this](const PointerEvent& e) { OnPointer(e); });
  _directions = _input.ClaimDirections();
}

void InputDetect::OnDestroyed() {
  _surface.Dispose();
  _directions.Dispose();
}

float InputDetect::KeyAxis() const {
  float axis = 0.0f;
  if (_input.KeyHeld(Key::Left) || _input.KeyHeld(Key::A) || _input.PadHeld(PadButton::DpadLeft)) axis -= 1.0f;
  if (_input.KeyHeld(Key::Right) || _input.KeyHeld(Key::D) || _input.PadHeld(PadButton::DpadRight)) axis += 1.0f;
  if (axis == 0.0f) axis = _input.PadStick().x;  // the stick steers as far as it is tilted
  return std::clamp(axis, -1.0f, 1.0f);
}

void InputDetect::OnUpdate(float /*dt*/) {
  // P and a gamepad's Start pause as the back key does in a level (and resume from the pause
  // screen, which the back key closes); the press goes the back key's way next frame.
  if (_input.KeyWentDown(Key::P) || _input.PadWentDown(PadButton::Start)) _input.QueueBack();
  if (!_input.KeyWentDown(Key::Space) && !_input.PadWentDown(PadButton::A)) return;
  InputUpActive = true;
  ClickButton.OnNext({PointerPhase::Up, _position, _source});
}

void InputDetect::OnPointer(const PointerEvent& e) {
  _position = e.Position;
  _source = e.Source;
  if (e.Source == PointerSource::Mouse && e.Phase == PointerPhase::Move) _mouseMoved = true;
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
      _mouseMoved = false;
      break;
  }
}

}  // namespace bw
