#pragma once
// The aim arrow of the aim booster: a line of pulsing dots with an arrow head, above the
// paddle, pointing from the paddle toward the pointer while aiming. It refuses to lean more
// than about 73.7 degrees from straight up (quaternion z outside [-0.6, 0.6]); the launch
// itself still goes toward the pointer.

#include <vector>

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Easing.h"
#include "engine/Lifetime.h"
#include "engine/Math.h"
#include "engine/Tween.h"

namespace bw {

class Camera;
class Container;
class Engine;
class GameObject;
class Input;

class AimBallController final : public Component {
 public:
  static constexpr int DotCount = 6;
  static constexpr float DotSpacing = 0.42f;  // world units between dots along the line
  static constexpr float DotSize = 0.16f;
  static constexpr float ArrowSize = 0.34f;
  static constexpr int SortingOrder = 28;
  static constexpr const char* DotImage = "art/level/aim_dot.svg";
  static constexpr const char* ArrowImage = "art/level/aim_arrow.svg";

  using Dependencies = Deps<Camera, Input>;
  AimBallController(Camera& camera, Input& input) : _camera(camera), _input(input) {}  // both outlive it

  // Set in the scene. aim: the object rotated (not owned); dots: the line's dots (not owned).
  void SetAim(GameObject& aim);
  void SetDots(std::vector<GameObject*> dots);
  float ScaleToAnimation = 1.35f;  // each dot pulses to this local scale
  Ease CurveBallScale = Ease::InOutSine;

  // Shows or hides the arrow, turns it back to straight up, sets AimActive.
  void ActiveAim(bool active);
  bool AimActive() const { return _aimActive; }
  Vec2 AimUp() const { return _up; }  // the arrow's up direction, unit

  // Points the arrow from the aim's position toward a world point, within the limit (what
  // each frame does with the pointer while aiming).
  void AimAt(Vec2 worldPoint);

  // The aim object (hidden) with its dots and arrow as a child of parent at localOffset, and
  // this component on it.
  static AimBallController& Create(Engine& engine, Container& container, GameObject& parent, Vec2 localOffset);

 protected:
  void OnUpdate(float dt) override;

 private:
  void Pulse(bool on);  // starts the dots' pulse from the bottom of the line, or stops it

  Camera& _camera;
  Input& _input;
  Ref<GameObject> _aim;
  std::vector<Ref<GameObject>> _balls;
  std::vector<Tween> _pulses;  // the dots' pulse, while the arrow is shown
  float _limitEuler = 0.6f;
  bool _aimActive = false;
  Vec2 _up{0.0f, 1.0f};
};

}  // namespace bw
