#include "game/level/PaddleScript.h"

#include <algorithm>
#include <cmath>

#include "engine/BoxCollider.h"
#include "engine/Contact.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Rigidbody.h"
#include "engine/SpriteRenderer.h"
#include "engine/Tweens.h"
#include "engine/render/Camera.h"
#include "game/level/AimBallController.h"
#include "game/level/BallFactory.h"
#include "game/level/GameManager.h"
#include "game/level/InputDetect.h"

namespace bw {

PaddleScript::PaddleScript(Camera& camera, GameManager* rules, InputDetect* input)
    : _camera(camera), _rules(rules), _input(input) {}

void PaddleScript::SetLimits(GameObject& leftLimit, GameObject& rightLimit) {
  _leftBlockTransform = &leftLimit;
  _rightBLockTransform = &rightLimit;
}

void PaddleScript::SetVisual(GameObject& paddle, SpriteRenderer* sprite, SpriteRenderer* shadow) {
  _paddle = &paddle;
  _sprite = sprite;
  _shadow = shadow;
}

void PaddleScript::SetAimController(AimBallController* aim) { _aimBallController = aim; }

void PaddleScript::SetBallPosition(GameObject& anchor) { _ballPosition = &anchor; }

void PaddleScript::SetLook(const std::string& paddleImage) {
  if (SpriteRenderer* s = _sprite.Get()) s->Image = paddleImage;
  if (SpriteRenderer* s = _shadow.Get()) s->Image = paddleImage;
}

void PaddleScript::OnStart() {
  _startPos = Object().LocalPosition();
  if (!_collider) _collider = Object().GetComponent<BoxCollider>();
  if (GameManager* gm = _rules.Get()) {
    _stateSubscription = gm->CurrentGameState.Subscribe([this](const GameState& state) {
      // The arrow goes once the ball is launched; the paddle stays locked until the level
      // switches aiming off.
      if (state == GameState::Playing && AimIsActive)
        if (AimBallController* aim = _aimBallController.Get()) aim->ActiveAim(false);
    });
  }
}

void PaddleScript::OnUpdate(float dt) {
  InputDetect* input = _input.Get();
  if (!input) return;
  // The desktop's controls: keys, d-pad and stick at a steady speed, a moving mouse directly.
  const float axis = input->KeyAxis();
  const bool mouseMoved = input->TakeMouseMove();
  if (!input->InputActive && axis == 0.0f && !mouseMoved) return;

  // Without level rules (a bare paddle) it steers as in play.
  const GameManager* gm = _rules.Get();
  const GameState state = gm ? gm->CurrentGameState.Value() : GameState::Playing;
  Vec2 local = Object().LocalPosition();
  if (state == GameState::Start || state == GameState::Playing || state == GameState::PreWin) {
    if (_lockCenterPosition) {
      if (axis != 0.0f) AimWithKeys(axis, dt);  // aiming: the keys turn the aim, the paddle stays
      return;
    }
    if (axis != 0.0f)
      local = SteerWithKeys(local, axis, dt);
    else if (input->MouseSteers())
      local = FollowMouse(local);
    else
      local = SteerToPointer(local);
  }
  // Moved once: every move marks the paddle and all its children as changed.
  Object().SetLocalPosition(Clamped(local));
}

Vec2 PaddleScript::WorldOf(Vec2 local) const {
  const GameObject* parent = Object().Parent();
  return parent ? parent->TransformPoint(local) : local;
}

Vec2 PaddleScript::LocalOf(Vec2 world) const {
  const GameObject* parent = Object().Parent();
  return parent ? parent->InverseTransformPoint(world) : world;
}

Vec2 PaddleScript::SteerWithKeys(Vec2 local, float axis, float dt) const {
  const GameObject* left = _leftBlockTransform.Get();
  const GameObject* right = _rightBLockTransform.Get();
  const float field = left && right ? right->Position().x - left->Position().x : 6.0f;
  Vec2 p = WorldOf(local);
  p.x += axis * field / KeysCrossingSeconds * dt;
  return LocalOf(p);
}

Vec2 PaddleScript::FollowMouse(Vec2 local) const {
  const InputDetect* input = _input.Get();
  if (!input) return local;
  // The mouse is held by a hand on a desk, not a finger over the paddle: no trailing.
  Vec2 p = WorldOf(local);
  p.x = _camera.ScreenToWorld(input->PointerPosition()).x;
  return LocalOf(p);
}

Vec2 PaddleScript::SteerToPointer(Vec2 local) const {
  const InputDetect* input = _input.Get();
  if (!input) return local;
  // A fixed share of the way each frame: the paddle trails a fast finger a little.
  const float worldX = _camera.ScreenToWorld(input->PointerPosition()).x;
  const Vec2 from = WorldOf(local);
  return LocalOf(Vec2::Lerp(from, {worldX, 0.0f}, _lerpPosition));
}

Vec2 PaddleScript::Clamped(Vec2 local) {
  if (BoxCollider* box = _collider.Get()) _scaleX = box->Size().x * std::fabs(Object().LossyScale().x);
  Vec2 p = WorldOf(local);
  const GameObject* left = _leftBlockTransform.Get();
  const GameObject* right = _rightBLockTransform.Get();
  if (left && right) {
    const float lo = left->Position().x + _scaleX * 0.5f;
    const float hi = right->Position().x - _scaleX * 0.5f;
    p.x = lo <= hi ? std::clamp(p.x, lo, hi) : (lo + hi) * 0.5f;  // wider than the field: centred
  }
  local = LocalOf(p);
  local.y = _startPos.y;
  return local;
}

// ---- sizes --------------------------------------------------------------------------------

void PaddleScript::PaddleLarge(float time) {
  const GameObject* visual = _paddle.Get();
  const float scaleX = visual ? visual->LocalScale().x : paddleRegularSize.x;
  // Exact on purpose: any enlarged or growing paddle takes the next step up.
  if (scaleX == paddleRegularSize.x) {
    AnimateSize(paddleLargeSize, colliderLargeSize, time, false);
  } else {
    Log::Info("PaddleLarge xxxxx");
    PaddleExtraLarge();
  }
}

void PaddleScript::PaddleExtraLarge() { AnimateSize(paddleXLargeSize, colliderXLargeSize, 0.8f, false); }

void PaddleScript::PaddleRegular() { AnimateSize(paddleRegularSize, colliderRegularSize, 0.6f, true); }

void PaddleScript::AnimateSize(Vec2 visibleScale, Vec2 colliderSize, float seconds, bool easeIn) {
  if (!_collider) _collider = Object().GetComponent<BoxCollider>();
  if (BoxCollider* box = _collider.Get()) box->SetSize(colliderSize);
  _sizeTween.Kill();  // a newer size wins over one still animating
  GameObject* visual = _paddle.Get();
  if (!visual) return;
  if (seconds <= 0.0f) {
    visual->SetLocalScale(visibleScale);
    return;
  }
  _sizeTween = Tweens::Scale(*visual, visibleScale, seconds).SetEase(easeIn ? Ease::InBounce : Ease::OutBounce);
}

// ---- aiming and contacts ------------------------------------------------------------------

void PaddleScript::ActiveAimBall(bool aimActive) {
  AimIsActive = aimActive;
  _lockCenterPosition = aimActive;
  Object().SetPosition({0.0f, Object().Position().y});
  if (AimBallController* aim = _aimBallController.Get()) aim->ActiveAim(aimActive);
  // A keyboard or gamepad player has no pointer to aim with: the aim starts straight up.
  if (InputDetect* input = _input.Get(); aimActive && input && input->KeyboardMode())
    input->PointAt(_camera.WorldToScreen(Object().Position() + Vec2{0.0f, KeysAimHeight}));
}

void PaddleScript::AimWithKeys(float axis, float dt) {
  InputDetect* input = _input.Get();
  if (!input) return;
  const Vec2 paddle = Object().Position();
  Vec2 aim = _camera.ScreenToWorld(input->PointerPosition());
  aim.y = paddle.y + KeysAimHeight;
  aim.x = std::clamp(aim.x + axis * KeysAimSweep * dt, paddle.x - KeysAimReach, paddle.x + KeysAimReach);
  input->PointAt(_camera.WorldToScreen(aim));
}

void PaddleScript::OnContact(const Contact& contact) {
  if (GameManager* gm = _rules.Get()) gm->PaddleCollider(*contact.Other);
}

void PaddleScript::OnTriggerEnter(const Contact& contact) {
  if (GameManager* gm = _rules.Get()) gm->PaddleCollider(*contact.Other);
}

// ---- building -----------------------------------------------------------------------------

PaddleScript& PaddleScript::Create(Engine& engine, Container& container, Vec2 position, GameObject& leftLimit,
                                   GameObject& rightLimit, const std::string& paddleImage) {
  GameObject& root = engine.CreateObject("Paddle");
  root.Tag = Tag;
  root.SetPosition(position);
  root.AddComponent<Rigidbody>(Rigidbody::BodyType::Kinematic);  // moved by its transform
  auto& box = root.AddComponent<BoxCollider>(Vec2{1.2f, 0.1f});
  box.SetFriction(0.0f);

  GameObject& visual = engine.CreateObject(VisualName, &root);
  auto& sprite = visual.AddComponent<SpriteRenderer>(paddleImage, VisualBaseSize);
  sprite.SetSortingOrder(SortingOrder);

  // The shadow sits under the paddle, a little lower, in the paddle's own picture.
  GameObject& shadowObject = engine.CreateObject(ShadowName, &visual);
  auto& shadow = shadowObject.AddComponent<SpriteRenderer>(paddleImage, VisualBaseSize);
  shadow.Tint = Color{0.03f, 0.02f, 0.12f, 0.45f};
  shadow.SetSortingOrder(SortingOrder - 1);

  // The level lifts a waiting ball 1.25 x its scale above this anchor.
  GameObject& anchor = engine.CreateObject(BallPositionName, &root);
  anchor.SetLocalPosition({0.0f, BallRestHeight - 1.25f * BallFactory::Diameter});

  auto& script = root.AddInjectedComponent<PaddleScript>(container, container.TryResolve<GameManager>(),
                                                         container.TryResolve<InputDetect>());
  visual.SetLocalScale(script.paddleRegularSize);
  shadowObject.SetLocalPosition(
      {ShadowOffset.x / script.paddleRegularSize.x, ShadowOffset.y / script.paddleRegularSize.y});
  box.SetSize(script.colliderRegularSize);
  script.SetLimits(leftLimit, rightLimit);
  script.SetVisual(visual, &sprite, &shadow);
  script.SetBallPosition(anchor);
  script.SetAimController(&AimBallController::Create(engine, container, root, AimOffset));
  return script;
}

}  // namespace bw
