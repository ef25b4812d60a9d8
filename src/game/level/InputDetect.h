#pragma once
// The level's finger area: pointer events that no UI widget took (Input::PlaySurface). Tells
// whether a finger (or the mouse button) is held on the play area, which steers the paddle,
// and fires ClickButton on a release after a press on the surface, which launches the ball.
// One per level scene, bound in the scene's container (the rules and the paddle are handed it).
//
// The desktop's controls come here too: the mouse moving over the field (no press needed: the
// paddle follows it), the keys and the gamepad that steer (KeyAxis), Space or a gamepad's A,
// which launch like a click, and P or a gamepad's Start, which pause like the back key. While
// it lives the level claims the arrows, d-pad and stick from the UI's focus (a popup over the
// level takes them back).

#include <utility>

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Math.h"
#include "engine/Observable.h"
#include "engine/Subscription.h"
#include "engine/input/Input.h"

namespace bw {

class InputDetect final : public Component {
 public:
  using Dependencies = Deps<Input>;
  explicit InputDetect(Input& input) : _input(input) {}  // input must outlive the component

  bool InputActive = false;    // a pointer is down or dragging on the surface
  bool InputUpActive = false;  // the last surface event was a release
  // A click on the surface: a press then a release, both on the surface. Carries the
  // release (device-screen pixels). Flags are already updated when it fires.
  Subject<PointerEvent> ClickButton;

  // Where the pointer was at the last surface event, device-screen pixels (origin top-left).
  Vec2 PointerPosition() const { return _position; }
  // The last surface event came from the desktop mouse (it steers directly, a finger trails).
  bool MouseSteers() const { return _source == PointerSource::Mouse; }
  // True once after the mouse moved over the field (pressed or not).
  bool TakeMouseMove() { return std::exchange(_mouseMoved, false); }
  // The keys (Left or A, Right or D), the d-pad and the left stick: -1 (left) .. 1 (right).
  float KeyAxis() const;
  // The keyboard or a gamepad was used last (not the pointer).
  bool KeyboardMode() const { return _input.KeyboardMode(); }
  // Moves the pointer to `screenPx` (device pixels) as a mouse would: how the keys aim.
  void PointAt(Vec2 screenPx) { _input.QueuePointer(PointerPhase::Move, screenPx, PointerSource::Mouse); }

  // Feeds one surface event (what the Input subscription does).
  void OnPointer(const PointerEvent& e);

 protected:
  void OnCreated() override;
  void OnDestroyed() override;
  void OnUpdate(float dt) override;  // Space or A: a click; P or Start: the back key

 private:
  Input& _input;
  Subscription _surface;
  Subscription _directions;  // the arrows, d-pad and stick steer the paddle, not the focus
  Vec2 _position{};
  bool _pressedOnSurface = false;
  PointerSource _source = PointerSource::Touch;
  bool _mouseMoved = false;
};

}  // namespace bw
