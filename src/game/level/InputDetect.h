#pragma once
// The level's finger area: pointer events that no UI widget took (Input::PlaySurface). Tells
// whether a finger (or the mouse button) is held on the play area, which steers the paddle,
// and fires ClickButton on a release after a press on the surface, which launches the ball.
// One per level scene, bound in the scene's container (the rules and the paddle are handed it).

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

  // Feeds one surface event (what the Input subscription does).
  void OnPointer(const PointerEvent& e);

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  Input& _input;
  Subscription _surface;
  Vec2 _position{};
  bool _pressedOnSurface = false;
};

}  // namespace bw
