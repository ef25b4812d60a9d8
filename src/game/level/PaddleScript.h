#pragma once
// The paddle: follows a held finger horizontally between two limits (trailing it a little), the
// desktop mouse directly (pressed or not) and the keys, d-pad and stick at a steady speed,
// changes between its three sizes, centres and locks itself while aiming, and hands every
// object it touches (the ball, falling bonuses) to the level's rules (GameManager::PaddleCollider).
//
// The object carries the tag "Paddle", a kinematic body and the box collider whose size the
// size changes set; its child "Paddle" is the visible paddle whose scale they animate (with a
// shadow under it); its child "BallPosition" is where a waiting ball rests.
//
// Units: world units, seconds of game time.

#include <string>

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Lifetime.h"
#include "engine/Math.h"
#include "engine/Subscription.h"
#include "engine/Tween.h"

namespace bw {

class AimBallController;
class BoxCollider;
class Camera;
class Engine;
class GameManager;
class GameObject;
class InputDetect;
class SpriteRenderer;

class PaddleScript final : public Component {
 public:
  static constexpr const char* Tag = "Paddle";
  static constexpr const char* VisualName = "Paddle";
  static constexpr const char* ShadowName = "Shadow";
  static constexpr const char* BallPositionName = "BallPosition";
  // The visible paddle's picture size before its scale: (2.2, 0.1) x (0.55, 2.6) = 1.21 x 0.26.
  static constexpr Vec2 VisualBaseSize{2.2f, 0.1f};
  static constexpr Vec2 ShadowOffset{0.0f, -0.07f};  // world units, under the paddle
  static constexpr float BallRestHeight = 0.27f;     // ball centre above the paddle's centre: resting on it
  static constexpr int SortingOrder = 20;
  static constexpr Vec2 AimOffset{0.0f, 0.3f};
  // Keys, d-pad and a fully tilted stick move the paddle across the field in this time.
  static constexpr float KeysCrossingSeconds = 0.6f;
  // While aiming, the keys move the aim point along a line this high above the paddle, this
  // fast and this far to either side (world units): up to about 53 degrees from straight up.
  static constexpr float KeysAimHeight = 3.0f;
  static constexpr float KeysAimSweep = 4.0f;  // per second
  static constexpr float KeysAimReach = 4.0f;

  using Dependencies = Deps<Camera>;
  // camera must outlive the component. rules and input: the level's rules and its launch area
  // (not owned; either may be null: a bare paddle steers as in play, without input it stays).
  PaddleScript(Camera& camera, GameManager* rules, InputDetect* input);

  // Set in the scene (not owned). Limits: their x bound the paddle's collider.
  void SetLimits(GameObject& leftLimit, GameObject& rightLimit);
  void SetVisual(GameObject& paddle, SpriteRenderer* sprite, SpriteRenderer* shadow);
  void SetAimController(AimBallController* aim);  // may be null (no aim arrow)
  void SetBallPosition(GameObject& anchor);

  // Visible scales and collider sizes (width, height) of the three sizes.
  Vec2 paddleXLargeSize{1.2f, 3.5f};
  Vec2 paddleLargeSize{0.8f, 3.0f};
  Vec2 paddleRegularSize{0.55f, 2.6f};
  Vec2 colliderXLargeSize{2.6f, 0.2f};
  Vec2 colliderLargeSize{1.75f, 0.1f};
  Vec2 colliderRegularSize{1.2f, 0.1f};

  bool AimIsActive = false;

  // Regular -> large over `time` seconds (at once for 0); when already enlarged (visible x
  // scale not exactly the regular one) it logs "PaddleLarge xxxxx" and goes extra large.
  void PaddleLarge(float time);
  void PaddleExtraLarge();  // over 0.8 s
  void PaddleRegular();     // over 0.6 s
  // Aiming on: paddle at x = 0 and locked, arrow shown; off: unlocked, arrow hidden.
  void ActiveAimBall(bool aimActive);

  GameObject* BallPosition() const { return _ballPosition.Get(); }  // the anchor; null until set
  GameObject* Visual() const { return _paddle.Get(); }
  BoxCollider* PaddleCollider() const { return _collider.Get(); }  // null before OnStart unless set
  AimBallController* AimController() const { return _aimBallController.Get(); }
  bool LockCenterPosition() const { return _lockCenterPosition; }
  float LerpPosition() const { return _lerpPosition; }

  // The paddle set's look: the picture of the paddle and of its shadow.
  void SetLook(const std::string& paddleImage);

  // The whole paddle at world position `position` (its height stays there), limited by the
  // two limit objects, with its aim arrow; looks like `paddleImage`. Handed the container's
  // level rules and launch area when it has them.
  static PaddleScript& Create(Engine& engine, Container& container, Vec2 position, GameObject& leftLimit,
                              GameObject& rightLimit, const std::string& paddleImage);

 protected:
  void OnStart() override;
  void OnUpdate(float dt) override;
  void OnContact(const Contact& contact) override;
  void OnTriggerEnter(const Contact& contact) override;

 private:
  // Each takes the paddle's local position and gives the new one; the paddle is moved once a
  // frame, with the same numbers as moving it at every step.
  Vec2 SteerToPointer(Vec2 local) const;
  Vec2 SteerWithKeys(Vec2 local, float axis, float dt) const;  // axis -1 .. 1
  Vec2 FollowMouse(Vec2 local) const;
  Vec2 Clamped(Vec2 local);
  Vec2 WorldOf(Vec2 local) const;  // as GameObject::Position would be with it
  Vec2 LocalOf(Vec2 world) const;  // as GameObject::SetPosition would set it
  void AimWithKeys(float axis, float dt);
  void AnimateSize(Vec2 visibleScale, Vec2 colliderSize, float seconds, bool easeIn);

  Camera& _camera;
  Ref<GameManager> _rules;
  Ref<InputDetect> _input;
  Ref<GameObject> _leftBlockTransform;
  Ref<GameObject> _rightBLockTransform;
  Ref<GameObject> _paddle;
  Ref<SpriteRenderer> _sprite;
  Ref<SpriteRenderer> _shadow;
  Ref<AimBallController> _aimBallController;
  Ref<GameObject> _ballPosition;
  Ref<BoxCollider> _collider;
  float _lerpPosition = 0.35f;
  float _scaleX = 0.0f;
  Vec2 _startPos{};
  bool _lockCenterPosition = false;
  Tween _sizeTween;
  Subscription _stateSubscription;
};

}  // namespace bw
