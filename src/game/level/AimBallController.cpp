#include "game/level/AimBallController.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Tweens.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace bw {

namespace {

// Degrees counter-clockwise that turn straight up into `up` (unit).
float AngleOfUp(Vec2 up) { return std::atan2(-up.x, up.y) * Rad2Deg; }

}  // namespace

void AimBallController::SetAim(GameObject& aim) { _aim = &aim; }

void AimBallController::SetDots(std::vector<GameObject*> dots) {
  _balls.clear();
  for (GameObject* d : dots) _balls.emplace_back(d);
}

void AimBallController::Pulse(bool on) {
  for (const Tween& t : _pulses) t.Kill();
  _pulses.clear();
  // The pulse runs up the line: each dot starts 0.12 s after the one below it. Hidden, the
  // dots rest (nothing runs for them all through a level played without the aim).
  for (std::size_t i = 0; i < _balls.size(); ++i) {
    GameObject* dot = _balls[i].Get();
    if (!dot) continue;
    dot->SetLocalScale(1.0f);
    if (!on) continue;
    _pulses.push_back(Tweens::Scale(*dot, ScaleToAnimation, 0.5f)
                          .SetDelay(0.12f * static_cast<float>(i))
                          .SetLoops(-1, LoopType::Yoyo)
                          .SetEase(CurveBallScale));
  }
}

void AimBallController::ActiveAim(bool active) {
  if (active != _aimActive) Pulse(active);
  _up = {0.0f, 1.0f};
  if (GameObject* aim = _aim.Get()) {
    aim->SetActive(active);
    aim->SetRotation(0.0f);
  }
  _aimActive = active;
}

void AimBallController::OnUpdate(float /*dt*/) {
  if (!_aimActive) return;
  AimAt(_camera.ScreenToWorld(_input.PointerPosition()));
}

void AimBallController::AimAt(Vec2 worldPoint) {
  GameObject* aim = _aim.Get();
  if (!aim) return;
  const Vec2 direction = (worldPoint - aim->Position()).Normalized();
  if (direction.SqrLength() == 0.0f) return;  // the pointer on the aim itself: keep the last direction
  const Vec2 previous = _up;
  _up = direction;
  // The rotation as a quaternion about z: z = sin(angle / 2), with the angle in (-180, 180].
  const float quaternionZ = std::sin(AngleOfUp(_up) * Deg2Rad * 0.5f);
  if (quaternionZ < -_limitEuler || quaternionZ > _limitEuler) _up = previous;
  aim->SetRotation(AngleOfUp(_up));
}

AimBallController& AimBallController::Create(Engine& engine, Container& container, GameObject& parent,
                                             Vec2 localOffset) {
  GameObject& holder = engine.CreateObject("AimBallController", &parent);
  holder.SetLocalPosition(localOffset);
  GameObject& aim = engine.CreateObject("Aim", &holder);

  std::vector<GameObject*> dots;
  for (int i = 0; i < DotCount; ++i) {
    GameObject& dot = engine.CreateObject("AimDot", &aim);
    dot.SetLocalPosition({0.0f, DotSpacing * static_cast<float>(i + 1)});
    // The dots shrink toward the tip so the line reads as pointing away from the paddle.
    const float size = DotSize * (1.0f - 0.07f * static_cast<float>(i));
    auto& sprite = dot.AddComponent<SpriteRenderer>(DotImage, Vec2{size, size});
    sprite.SetSortingOrder(SortingOrder);
    dots.push_back(&dot);
  }
  GameObject& arrow = engine.CreateObject("AimArrow", &aim);
  arrow.SetLocalPosition({0.0f, DotSpacing * static_cast<float>(DotCount + 1)});
  arrow.AddComponent<SpriteRenderer>(ArrowImage, Vec2{ArrowSize, ArrowSize}).SetSortingOrder(SortingOrder);
  aim.SetActive(false);

  auto& controller = holder.AddInjectedComponent<AimBallController>(container);
  controller.SetAim(aim);
  controller.SetDots(std::move(dots));
  return controller;
}

}  // namespace bw
